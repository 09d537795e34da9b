#pragma once

#include "common/event_bus/event_bus_util.h"
#include "common/theme/base_theme_state.h"
#include "feature/me/me_item.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The settings page: its rows for the current login state and the logout. It rebuilds on every
// login change, so "注销账号" and "退出登录" follow the session while the page is open.
class SettingPageState : public BaseThemeState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)

public:
    explicit SettingPageState(QObject *parent = nullptr);

    bool loggedIn() const;
    bool busy() const { return _busy; }
    QList<MeItem> _getContents();
    QVariantList items() { return meItemsToVariant(_getContents()); }

    // A tap on the row with that key; `context` is the page.
    Q_INVOKABLE void tapItem(const QString &key, QObject *context);
    // A tap on "退出登录": nothing while logged out or while a logout runs.
    Q_INVOKABLE void tapLogout(QObject *context);
    QCoro::Task<void> _logout(QPointer<QObject> context);
    Q_INVOKABLE void showLoginDialog(QObject *context);

Q_SIGNALS:
    void changed();
    void routeRequested(const QString &name);
    void serviceAgreementRequested();
    void privacyAgreementRequested();
    // The logout succeeded: the page closes.
    void closeRequested();

protected:
    void themeDidUpdate() override;

private:
    EventSubscription _loginEvent;
    QPointer<QObject> _context;
    bool _busy = false;
};
