#include "shell/first_frame.h"

#include <QTimer>
#include <memory>

namespace FirstFrame {

void after(QQuickWindow *window, QObject *context, std::function<void()> fn, int boundMs)
{
    if (!window) {
        fn();
        return;
    }
    // Lives on this thread, so the render thread's signal is delivered here; goes with the first of
    // the frame, the bound, the window or the context.
    auto *waiter = new QObject;
    auto run = [waiter, fn = std::move(fn), done = std::make_shared<bool>(false)] {
        if (*done) {
            return;
        }
        *done = true;
        waiter->deleteLater();
        fn();
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, waiter, run, Qt::QueuedConnection);
    QObject::connect(window, &QObject::destroyed, waiter, run);
    QTimer::singleShot(boundMs, waiter, run);
    if (context) {
        QObject::connect(context, &QObject::destroyed, waiter, [waiter] { delete waiter; });
    }
}

} // namespace FirstFrame
