/*
 * Keeps one process-wide loading overlay and the flag that says it is up. A show creates the
 * overlay through QZOverlay and may start a timer; the timer and an explicit dismiss both end in
 * dismissLoading, which removes it.
 */
#include "qz_loading.h"

#include "common/utils/log.h"
#include "common/widgets/qz_overlay/qz_overlay.h"

#include <QQmlEngine>
#include <QTimer>

QZLoading *QZLoading::instance()
{
    static QZLoading *self = new QZLoading();
    return self;
}

QZLoading *QZLoading::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void QZLoading::show(QObject *context, int loadingWidget, int milliseconds)
{
    // Any int from QML other than Number falls back to Spinner.
    showLoading(context, loadingWidget == Number ? Number : Spinner, milliseconds);
}

void QZLoading::showLoading(QObject *context, LoadingKind loadingWidget, int milliseconds)
{
    QZLoading *self = instance();
    qCDebug(lcApp) << "Loading context  : " << context;
    if (!self->_showing) {
        self->_showing = true;
        self->_kind = loadingWidget;
        self->_overlayEntry
            = QZOverlay::createEntry(context, QStringLiteral("common/widgets/qz_loading/LoadingOverlay.qml"),
                { { QStringLiteral("kind"), int(loadingWidget) } });
        emit self->loadingChanged();
    }
    // Outside the check above, so a timed show also ends an indicator that was already up.
    if (milliseconds != -1) {
        QTimer::singleShot(milliseconds, self, [] { dismissLoading(); });
    }
}

void QZLoading::dismissLoading()
{
    QZLoading *self = instance();
    if (!self->_showing) {
        return;
    }
    QZOverlay::removeEntry(self->_overlayEntry.data());
    self->_overlayEntry.clear();
    self->_showing = false;
    emit self->loadingChanged();
}
