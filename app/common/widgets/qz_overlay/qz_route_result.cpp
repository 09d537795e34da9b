#include "qz_route_result.h"

#include <QCoreApplication>
#include <coroutine>

QZRouteResult::QZRouteResult(QObject *parent)
    : QObject(parent)
{
}

QZRouteResult::~QZRouteResult()
{
    // The view went with its window (a page or window closed under it) without an answer: it was
    // dismissed. Whoever awaits the result hears so, instead of waiting for ever.
    if (!_done) {
        _done = true;
        emit finished(_result);
    }
}

void QZRouteResult::complete(const QVariant &value, const std::function<void()> &after)
{
    if (_done) {
        return;
    }
    _done = true;
    _result = value;
    emit closeRequested();
    emit finished(_result);
    if (after) {
        after();
    }
}

namespace {

struct RouteAwaiter {
    QZRouteResult *route;
    QVariant result;
    QMetaObject::Connection connection;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> resume)
    {
        // Not the route as context: the route also finishes from its destructor, where its own
        // connections are about to go.
        connection = QObject::connect(route, &QZRouteResult::finished, QCoreApplication::instance(),
            [this, resume](const QVariant &value) {
                QObject::disconnect(connection);
                result = value;
                QMetaObject::invokeMethod(QCoreApplication::instance(), [resume] { resume.resume(); },
                    Qt::QueuedConnection);
            });
    }
    QVariant await_resume() { return result; }
};

} // namespace

QCoro::Task<QVariant> awaitRouteResult(QZRouteResult *route)
{
    if (!route) {
        co_return QVariant();
    }
    if (route->done()) {
        co_return route->result();
    }
    // A named local: GCC 12 can destroy a temporary awaiter twice (see coro_utils.h).
    RouteAwaiter awaiter { route, {}, {} };
    const QVariant result = co_await awaiter;
    co_return result;
}
