#pragma once

#include "common/event_bus/event_bus_util.h"
#include "common/theme/base_theme_state.h"
#include "feature/me/me_item.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The state of the me tab: who is logged in (read from the session store at every change), the two
// groups of rows with the unread badge, and the login sheet for a logged-out user. Rows that open
// a page ask for it through `routeRequested` (the page pushes it on the navigator); the count comes
// from the main tab page, which follows the message service.
class QZMePageState : public BaseThemeState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QVariantList firstGroup READ firstGroup NOTIFY changed)
    Q_PROPERTY(QVariantList secondGroup READ secondGroup NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount WRITE setUnreadCount NOTIFY changed)
    Q_PROPERTY(bool showDeveloperButton READ showDeveloperButton CONSTANT)

public:
    explicit QZMePageState(QObject *parent = nullptr);

    bool loggedIn() const;
    QString nickname() const;
    QString avatar() const;
    int unreadCount() const { return _unreadCount; }
    void setUnreadCount(int count);
    bool showDeveloperButton() const;

    // The rows as they are drawn now (icons of the current theme, the badge of the current count).
    QList<MeItem> firstGroupItems();
    QList<MeItem> secondGroupItems();
    QVariantList firstGroup() { return meItemsToVariant(firstGroupItems()); }
    QVariantList secondGroup() { return meItemsToVariant(secondGroupItems()); }

    // A tap on the row with that key; `context` is the page (for the login sheet).
    Q_INVOKABLE void tapItem(const QString &key, QObject *context);
    // Opens the login sheet unless someone is logged in; the page does not wait for it.
    Q_INVOKABLE void showLoginDialog(QObject *context);

Q_SIGNALS:
    void changed();
    // A row asks for its named route.
    void routeRequested(const QString &name);
    // The campaign row asks for its web page.
    void userExperienceRequested();

protected:
    void themeDidUpdate() override;

private:
    // A row that needs an account: the login sheet instead of the route while nobody is logged in.
    std::function<void()> gated(const QString &route);
    std::function<void()> open(const QString &route);

    EventSubscription _loginEvent;
    QPointer<QObject> _context;
    int _unreadCount = 0;
};
