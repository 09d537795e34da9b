#include "common/base/base_view_model.h"

#include "common/utils/log.h"

#include <exception>

BaseViewModel::BaseViewModel(QObject *parent)
    : QObject(parent)
{
}

void BaseViewModel::notifyListeners()
{
    if (!mayNotify(this)) {
        return;
    }
    try {
        Q_EMIT changed();
    } catch (const std::exception &e) {
        // A listener's failure never reaches whoever notified.
        qCCritical(lcApp) << "listener failed:" << e.what();
    } catch (...) {
        qCCritical(lcApp) << "listener failed";
    }
}

void BaseViewModel::dispose()
{
    markDisposed();
}
