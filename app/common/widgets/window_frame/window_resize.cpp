/*
 * Starts and cancels edge resizes through the window's frame service, with Qt's own system resize
 * as the fallback for starting.
 */
#include "common/widgets/window_frame/window_resize.h"

#include "common/platform/platform_services.h"
#include "common/widgets/window_frame/window_drag.h"

#include <QQmlEngine>
#include <QWindow>

WindowResize *WindowResize::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new WindowResize;
    // JavaScript ownership leaves deleting the helper to the engine.
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

bool WindowResize::startSystemResize(QWindow *window, int edges, QPointF pressedAt)
{
    if (!window || edges == 0) {
        return false;
    }
    if (WindowFrameService *frame = WindowDrag::frameOf(window)) {
        return frame->startSystemResize(Qt::Edges(edges), pressedAt.toPoint());
    }
    // Qt's call takes no start point, so pressedAt has no effect on this path.
    return window->startSystemResize(Qt::Edges(edges));
}

void WindowResize::cancelSystemResize(QWindow *window)
{
    if (WindowFrameService *frame = WindowDrag::frameOf(window)) {
        frame->cancelSystemMoveResize();
    }
}
