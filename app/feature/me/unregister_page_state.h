#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The account-cancellation page: the confirmation dialogue and the cancellation request. A
// confirmation while a request runs does nothing (a second request would race the first one's
// logout).
class UnregisterPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr auto kConfirmText = "确认注销";

    explicit UnregisterPageState(QObject *parent = nullptr);

    bool busy() const { return _busy; }

    // A tap on "注销账户": the analytics, then the confirmation dialogue over `context`.
    Q_INVOKABLE void tapUnregister(QObject *context);
    // The dialogue's body text (two lines).
    static QString confirmBody();
    // The dialogue's buttons.
    void cancelTapped();
    QCoro::Task<void> confirmTapped(QPointer<QObject> context);

Q_SIGNALS:
    void busyChanged();
    // The account is gone and the session cleared: the client returns to the me tab.
    void unregistered();

private:
    void setBusy(bool busy);

    bool _busy = false;
};
