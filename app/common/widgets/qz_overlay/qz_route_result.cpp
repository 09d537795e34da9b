#include "qz_route_result.h"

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
