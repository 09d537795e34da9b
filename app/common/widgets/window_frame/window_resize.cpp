#include "common/widgets/window_frame/window_resize.h"

#include <QQmlEngine>
#include <QWindow>

WindowResize *WindowResize::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new WindowResize;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

bool WindowResize::startSystemResize(QWindow *window, int edges)
{
    if (!window || edges == 0) {
        return false;
    }
    return window->startSystemResize(Qt::Edges(edges));
}
