#include "qz_route_result.h"

QZRouteResult::QZRouteResult(QObject *parent)
    : QObject(parent)
{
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
