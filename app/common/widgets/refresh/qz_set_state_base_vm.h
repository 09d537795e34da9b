#pragma once

#include "common/base/disposable.h"

#include <QObject>
#include <QPointer>
#include <functional>

class EasyRefreshController;

// Base of list view models that drive a pull-to-refresh list. The page sets its rebuild callback
// and its context item; subclasses create `controller` and call `rebuild()` after each change.
// After dispose() a rebuild reaches no page, as for every view model.
class QZSetStateBaseVM : public QObject, public Disposable
{
    Q_OBJECT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(EasyRefreshController *controller READ controller CONSTANT)
public:
    explicit QZSetStateBaseVM(QObject *parent = nullptr);
    ~QZSetStateBaseVM() override;

    EasyRefreshController *controller() const { return m_controller; }

    void setRebuildCallback(std::function<void()> callback) { m_rebuild = std::move(callback); }
    // The page item the toasts of this view model show over; kept weakly.
    Q_INVOKABLE void setContext(QObject *context) { m_context = context; }
    QObject *context() const { return m_context.data(); }

    // Runs the page's rebuild callback (and emits rebuilt() for QML pages); nothing once disposed.
    void rebuild();

    Q_INVOKABLE void showToast(const QString &message);
    Q_INVOKABLE virtual void dispose();

Q_SIGNALS:
    void rebuilt();

protected:
    // Subclasses create their list's controller in their constructor with this.
    EasyRefreshController *createController();

private:
    EasyRefreshController *m_controller = nullptr;
    std::function<void()> m_rebuild;
    QPointer<QObject> m_context;
};
