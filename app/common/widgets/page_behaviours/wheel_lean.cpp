#include "common/widgets/page_behaviours/wheel_lean.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QWheelEvent>
#include <cmath>

WheelLean *WheelLean::create(QQmlEngine *, QJSEngine *)
{
    auto *lean = new WheelLean;
    QQmlEngine::setObjectOwnership(lean, QQmlEngine::JavaScriptOwnership);
    return lean;
}

int WheelLean::of(QPointF angleDelta, QPointF pixelDelta)
{
    const QPointF step = pixelDelta.isNull() ? angleDelta : pixelDelta;
    if (step.isNull()) {
        return 0;
    }
    return std::abs(step.x()) > std::abs(step.y()) ? Qt::Horizontal : Qt::Vertical;
}

WheelLeanGate::WheelLeanGate(QObject *parent)
    : QObject(parent)
{
}

WheelLeanGate::~WheelLeanGate()
{
    if (m_target) {
        m_target->removeEventFilter(this);
    }
}

void WheelLeanGate::setTarget(QQuickItem *target)
{
    if (m_target == target) {
        return;
    }
    if (m_target) {
        m_target->removeEventFilter(this);
    }
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
    }
    emit targetChanged();
}

bool WheelLeanGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || event->type() != QEvent::Wheel || m_forwarding) {
        return QObject::eventFilter(watched, event);
    }
    auto *wheel = static_cast<QWheelEvent *>(event);
    const int lean = WheelLean::of(wheel->angleDelta(), wheel->pixelDelta());
    if (lean == Qt::Horizontal) {
        if (m_takesSideways) {
            wheel->accept();
            emit sideways(wheel->angleDelta(), wheel->pixelDelta());
            return true;
        }
        if (!m_keepsSideways) {
            return false;
        }
        // The list's own wheel moves it as far as it goes; a step it leaves (at its end) is kept
        // all the same rather than going on to the pager under it.
        m_forwarding = true;
        QCoreApplication::sendEvent(m_target, wheel);
        m_forwarding = false;
        wheel->accept();
        return true;
    }
    // A list using its own wheel keeps seeing a trackpad's start and end of a scroll, which its
    // motion may follow; a step that moves nothing stops nothing there.
    if (lean == 0 && !m_takesSideways) {
        return false;
    }
    // Not handled here: the items under the list have it next.
    wheel->ignore();
    return true;
}
