/*
 * Keeps the timestamp of the latest pointer event by watching the whole application through an
 * event filter, and hands it out as the current time. The filter goes in once, when instance()
 * builds the single object, so its first call must come after the application object exists.
 */
#include "common/widgets/page_behaviours/pointer_clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointerEvent>
#include <QQmlEngine>

PointerClock::PointerClock()
{
    // In front of every object: the time is known before the event reaches any item or handler.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

PointerClock *PointerClock::instance()
{
    static PointerClock *clock = new PointerClock;
    return clock;
}

PointerClock *PointerClock::create(QQmlEngine *, QJSEngine *)
{
    // The object lives in a C++ static and is shared with C++ callers, so the QML engine must not
    // delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

double PointerClock::now() const
{
    return m_last ? double(*m_last) : double(QDateTime::currentMSecsSinceEpoch());
}

bool PointerClock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->isPointerEvent()) {
        m_last = static_cast<QPointerEvent *>(event)->timestamp();
    }
    return QObject::eventFilter(watched, event);
}
