#include "common/widgets/window_frame/window_drag.h"

#include "common/platform/platform_services.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

WindowDrag::WindowDrag(QObject *parent)
    : QObject(parent)
{
}

WindowDrag::~WindowDrag()
{
    if (m_watched) {
        m_watched->removeEventFilter(this);
    }
}

void WindowDrag::setWindow(QQuickWindow *window)
{
    if (m_window == window) {
        return;
    }
    if (m_watched) {
        m_watched->removeEventFilter(this);
    }
    m_window = window;
    m_watched = window;
    m_state = State::None;
    if (m_window) {
        m_window->installEventFilter(this);
    }
    Q_EMIT windowChanged();
}

WindowFrameService *WindowDrag::frameOf(QWindow *window)
{
    auto *service = PlatformServices::get<WindowFrameService>(PlatformServiceKey::windowFrame);
    return service && window ? service->frameOf(window) : nullptr;
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Compared as objects: the window's events go on while it is being destroyed, when it is no
    // longer a QQuickWindow.
    if (watched == static_cast<QObject *>(m_watched)
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        m_pointerGlobal = static_cast<QMouseEvent *>(event)->globalPosition();
    }
    return QObject::eventFilter(watched, event);
}

void WindowDrag::pressed()
{
    m_state = State::Pressed;
    m_pressedAt = m_pointerGlobal;
    m_windowStart = m_window ? m_window->position() : QPoint();
}

bool WindowDrag::startSystemMove()
{
    if (WindowFrameService *frame = frameOf(m_window)) {
        return frame->startSystemMove(m_pressedAt.toPoint());
    }
    // No frame service (a window of a test without the host): the window system's own move.
    return m_window->startSystemMove();
}

void WindowDrag::moved()
{
    if (!m_window) {
        return;
    }
    if (m_state == State::Pressed) {
        const QPointF moved = m_pointerGlobal - m_pressedAt;
        if (moved.manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
            return;
        }
        if (m_window->visibility() != QWindow::Windowed) {
            m_state = State::None;
        } else {
            m_state = startSystemMove() ? State::BySystem : State::Following;
        }
    }
    if (m_state == State::Following) {
        m_window->setPosition(m_windowStart + (m_pointerGlobal - m_pressedAt).toPoint());
    }
}

void WindowDrag::released(bool canceled)
{
    // The button came up at the window while the window system was to move it: it had not taken
    // the pointer yet (it sends the window nothing once it has). It starts no move now, and the
    // window goes where the drag ended.
    if (m_state == State::BySystem && !canceled && m_window) {
        if (WindowFrameService *frame = frameOf(m_window)) {
            frame->cancelSystemMoveResize();
        }
        m_window->setPosition(m_windowStart + (m_pointerGlobal - m_pressedAt).toPoint());
    }
    m_state = State::None;
}

void WindowDrag::toggleMaximize()
{
    if (!m_window) {
        return;
    }
    if (WindowFrameService *frame = frameOf(m_window)) {
        frame->toggleMaximize();
    } else if (m_window->visibility() == QWindow::Maximized) {
        m_window->showNormal();
    } else {
        m_window->showMaximized();
    }
}
