/*
 * Watches mouse and touch events on their way to the child items and turns them into pressed,
 * moved and released signals. Each event first passes isNew(), which drops repeat deliveries, and
 * m_down then ties the signals into one sequence: moves and releases count only after a press. The
 * filter's answer is always false, so the children get the events as usual.
 */
#include "common/widgets/page_behaviours/pointer_observer.h"

#include <QMouseEvent>
#include <QTouchEvent>

PointerObserver::PointerObserver(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls childMouseEventFilter().
    setFiltersChildMouseEvents(true);
}

bool PointerObserver::isNew(const QEvent *event)
{
    const auto *pointerEvent = static_cast<const QPointerEvent *>(event);
    // The address alone does not identify an event, since a later one can be built at the same
    // place in memory; the timestamp and type tell them apart. The stored pointer is only
    // compared, never dereferenced.
    if (event == m_lastEvent && pointerEvent->timestamp() == m_lastTimestamp && event->type() == m_lastType) {
        return false;
    }
    m_lastEvent = event;
    m_lastTimestamp = pointerEvent->timestamp();
    m_lastType = event->type();
    return true;
}

bool PointerObserver::childMouseEventFilter(QQuickItem *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!isNew(event)) {
            break;
        }
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_down = true;
            Q_EMIT pressed(mouse->scenePosition());
        } else if (event->type() == QEvent::MouseMove && m_down && (mouse->buttons() & Qt::LeftButton)) {
            Q_EMIT moved(mouse->scenePosition());
        } else if (event->type() == QEvent::MouseButtonRelease && m_down && mouse->button() == Qt::LeftButton) {
            m_down = false;
            Q_EMIT released();
        }
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!isNew(event) || touch->points().isEmpty()) {
            break;
        }
        // Only the first listed point is followed; further fingers send no signals of their own.
        const QPointF position = touch->points().constFirst().scenePosition();
        if (event->type() == QEvent::TouchBegin) {
            m_down = true;
            Q_EMIT pressed(position);
        } else if (event->type() == QEvent::TouchUpdate && m_down) {
            Q_EMIT moved(position);
        } else if (m_down) {
            m_down = false;
            Q_EMIT released();
        }
        break;
    }
    default:
        break;
    }
    return false;
}
