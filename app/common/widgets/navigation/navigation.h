#pragma once

#include "common/track/track_enums.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;
class QZRouteResult;

struct LoginSheetOptions {
    // The analytics page of the feature that asks for the login.
    TrackPage eventPage = TrackPage::other;
    // Whether a subscribe button asked (analytics only).
    bool isFromSubscribeBtn = false;
    // A user without a bound phone number binds one before the sheet closes.
    bool needBindingPhone = false;
};

// One request for the login sheet (or the phone-binding sheet alone). Whoever opens the sheet sets
// `sheet` to its result; it stays null when no sheet could be shown.
struct LoginSheetAsk {
    QPointer<QObject> context;
    LoginSheetOptions options;
    bool bindingOnly = false;
    QZRouteResult *sheet = nullptr;
};

// How features and widgets open pages and sheets and go back. It only asks: each call emits a
// signal, and the shell, which owns the navigator, connects to them at start-up and pushes. With
// nothing connected (a test without the shell, a call before start-up) a request opens nothing and
// is logged. Numbers named `page` are TrackPage values, -1 for none.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The routes a feature may push by name (RouteNames holds their names).
    enum Route {
        WebViewPage,
        WindowsWebViewPage,
        SubjectDetailPage,
        MySubscribeListPage,
        MyCollectionPage,
        SettingPage,
        FeedBackPage,
        SearchPage,
        AboutPage,
        UnregisterPage,
        PushSettingPage,
        MyRecentReadListPage,
        DetailPage,
        SharePicPage,
        PreviewImgPage,
        SpecialDetailPage,
        CreateTopicHomePage,
        CreateSubjectListPage,
        SubjectApplyListPage,
        MessageListPage,
        SubjectManagerPage,
        SourceManagerPage,
        DiscoverBreakingNewsPage,
        PhotoViewGallery,
        TestPage,
        TestLogPage,
        TestWebJsPage,
        TestListPage,
        NewDiscoverTest,
    };
    Q_ENUM(Route)

    // The fixed web pages, whose addresses come from the remote settings.
    enum FixedPage {
        UserServiceAgreement,
        UserPrivacyAgreement,
        UserDeregisterAgreement,
        UserExperience,
    };
    Q_ENUM(FixedPage)

    static Navigation &instance();
    static Navigation *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QString routeName(Navigation::Route route);

    // A route without an argument.
    Q_INVOKABLE void push(Navigation::Route route);
    // A route by its name (as view models hand them to their pages), with an optional argument.
    Q_INVOKABLE void pushNamed(const QString &name, const QVariant &argument = {});
    // The page that holds `item` closes (the nearest stack above it pops); nothing on the first page.
    Q_INVOKABLE void back(QObject *item);
    // Every page above the main tab page closes.
    Q_INVOKABLE void popToRoot();

    // The topic page for `topic` (a TopicBeanData); empty `columnId` or `referId` are left out.
    Q_INVOKABLE void openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
        const QString &columnId = {}, const QString &referId = {});
    // The management page of a loaded topic (a TopicBeanData), from its topic page.
    Q_INVOKABLE void openSubjectManager(const QVariant &topic);
    // The management page of one of the user's topics (`topic` holds a TopicManagerBean); with
    // `justCreated` it takes the place of the creation form(s) under it. False when it did not open.
    bool openTopicManager(const QVariant &topic, bool justCreated);
    // The content-source page of a managed topic with the manager page's flags object; `onReturn`
    // (may be undefined) is called once, when that page closes.
    Q_INVOKABLE void openSourceManager(const QString &topicId, QObject *tip, const QJSValue &onReturn = {});
    // A feed item (a FeedBeanData or its live instance) in its detail page or web-view window;
    // `pageChangedBack` (may be undefined) hears the detail page's changed flag when it closes.
    Q_INVOKABLE void openFeed(const QVariant &feed, int page, const QString &referId = {},
        const QJSValue &pageChangedBack = {}, const QString &clickPlace = {});
    // A link of the app's own scheme. With `discoverClickPage` a link to the discover page reports
    // an event click on that page.
    Q_INVOKABLE void openUrl(const QString &link, int discoverClickPage = -1);
    // The discover main tab on its inner tab `tabBarType` (0 discover, 1 events, 2 topics).
    Q_INVOKABLE void openDiscover(int tabBarType);
    // The "me" main tab with nothing above the main tab page.
    Q_INVOKABLE void openMeTab();
    // The search page, told which page the user came from.
    Q_INVOKABLE void openSearch(int page);
    // The full-screen picture viewer on `images` (maps with "url", "width", "height") at `index`.
    Q_INVOKABLE void openGallery(const QVariantList &images, int index = 0);
    Q_INVOKABLE void openFixedPage(Navigation::FixedPage page);
    // The complaint page, about a feed item when `feedId` is given (its id as text).
    Q_INVOKABLE void openComplaint(const QString &feedId = {});
    // The links of the agreement texts: "service" and "privacy".
    Q_INVOKABLE void openAgreementLink(const QString &link);
    // A web page (on the desktop: the web-view window).
    Q_INVOKABLE void openWebPage(const QString &url, const QString &title);
    // A web page on the in-app web-view route.
    Q_INVOKABLE void openWindowsWebView(const QString &url, const QString &title);
    // The update check the user asked for; its dialogue opens when there is an update.
    Q_INVOKABLE void checkUpgrade();
    // The one login sheet, over the window of `context` (the main window when null). Its result
    // finishes with true once a login (and a binding it asked for) succeeded; null when no sheet
    // could be shown.
    QZRouteResult *showLoginSheet(QObject *context, const LoginSheetOptions &options = {});
    // The phone-binding sheet alone: true only when it closed after a successful binding.
    QZRouteResult *showBindingSheet(QObject *context);
    // The same, awaited: false when the user closed the sheet or none could be shown.
    QCoro::Task<bool> login(QObject *context, LoginSheetOptions options = {});
    QCoro::Task<bool> bindPhone(QObject *context);
    // For QML. options: eventPage (a TrackPage number), isFromSubscribeBtn, needBindingPhone.
    Q_INVOKABLE QZRouteResult *showLogin(QObject *context, const QJSValue &options = {});
    Q_INVOKABLE QZRouteResult *showBinding(QObject *context);

    // Closes the detail route with this route id: at once when it is on top, otherwise once it is on
    // top again. Nothing when no such route is open.
    void closeDetailRoute(const QString &routeId);

    // A sheet or dialogue that is not a page of the navigator is shown under a route name (`entry`,
    // its overlay view, just made), so its page view is reported like a page's; once the entry is
    // gone the page under it is reported again. Nothing for an empty name or a null entry.
    void trackNamedSheet(QObject *entry, const QString &name);

Q_SIGNALS:
    void pushRequested(const QString &name, const QVariant &argument);
    void backRequested(QObject *item);
    void popToRootRequested();
    void subjectRequested(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
        const QString &columnId, const QString &referId);
    void subjectManagerRequested(const QVariant &topic);
    void topicManagerRequested(const QVariant &topic, bool justCreated, bool *opened);
    void sourceManagerRequested(const QString &topicId, QObject *tip, const QJSValue &onReturn);
    void feedRequested(const QVariant &feed, int page, const QString &referId, const QJSValue &pageChangedBack,
        const QString &clickPlace);
    void urlRequested(const QString &link, int discoverClickPage);
    void discoverRequested(int tabBarType);
    void meTabRequested();
    void fixedPageRequested(Navigation::FixedPage page);
    void complaintRequested(const QString &feedId);
    void webPageRequested(const QString &url, const QString &title);
    void windowsWebViewRequested(const QString &url, const QString &title);
    void upgradeCheckRequested();
    void sheetWasShown(const QString &name);
    void sheetWasClosed(const QString &name);
    void loginRequested(LoginSheetAsk *ask);
    void detailRouteCloseRequested(const QString &routeId);

private:
    Navigation() = default;
    QZRouteResult *askForLogin(LoginSheetAsk ask);
    // Whether the shell hears `signal`; logs the request it drops when not.
    template <typename Signal> bool heard(Signal signal, const QString &request) const;
};
