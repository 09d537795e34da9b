#pragma once

#include "common/event_bus/event_bus_util.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The state of the me tab: who is logged in (read from the session store at every change) and
// the login sheet for a logged-out user.
class QZMePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)

public:
    explicit QZMePageState(QObject *parent = nullptr);

    bool loggedIn() const;
    QString nickname() const;
    QString avatar() const;

    // Opens the login sheet unless someone is logged in; the page does not wait for it.
    Q_INVOKABLE void showLoginDialog(QObject *context);

Q_SIGNALS:
    void changed();

private:
    EventSubscription _loginEvent;
};
