#include "common/widgets/window_frame/window_resize.h"

#include <QQmlEngine>
#include <QWindow>

QZWindowResize *QZWindowResize::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new QZWindowResize;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

bool QZWindowResize::startSystemResize(QWindow *window, int edges)
{
    if (!window || edges == 0) {
        return false;
    }
    return window->startSystemResize(Qt::Edges(edges));
}
