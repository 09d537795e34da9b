/*
 * Gives subclasses one refresh controller, made on first request, and passes rebuilds and toasts
 * on only while the view model and its page can still take them.
 */
#include "common/widgets/refresh/qz_set_state_base_vm.h"

#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"

QZSetStateBaseVM::QZSetStateBaseVM(QObject *parent)
    : QObject(parent)
{
}

QZSetStateBaseVM::~QZSetStateBaseVM() = default;

EasyRefreshController *QZSetStateBaseVM::createController()
{
    if (!m_controller) {
        // Parented to the view model, which therefore owns and deletes it.
        m_controller = new EasyRefreshController(this);
    }
    return m_controller;
}

void QZSetStateBaseVM::rebuild()
{
    if (!mayNotify(this)) {
        return;
    }
    if (m_rebuild) {
        m_rebuild();
    }
    Q_EMIT rebuilt();
}

void QZSetStateBaseVM::showToast(const QString &message)
{
    if (m_context) {
        QZToastUtils::showToast(m_context, message);
    }
}

void QZSetStateBaseVM::dispose()
{
    // Marked before the controller is disposed, so a rebuild() set off by that teardown already
    // stops at its guard.
    markDisposed();
    m_context.clear();
    if (m_controller) {
        m_controller->dispose();
    }
}
