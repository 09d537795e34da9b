#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The router's entries for QML pages of the features: the topic page, the app's own links and the
// search page, each built into its route's argument here. With no navigator yet nothing is pushed;
// a route whose page is not built refuses the push (logged by the navigator).
class QZRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QZRouter *create(QQmlEngine *, QJSEngine *);

    // "SubjectDetailPageRouter" for `topic` (a TopicBeanData). `page` is a TrackPage number, -1 for
    // none; empty `columnId` or `referId` are left out.
    Q_INVOKABLE bool openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
        const QString &columnId = {}, const QString &referId = {});
    // "SubjectManagerPage" for a loaded topic (a TopicBeanData), from its topic page.
    Q_INVOKABLE bool openSubjectManager(const QVariant &topic);
    // "sourceManagerPageRouter" for a managed topic with the manager page's flags object (an
    // AddSourceTip); `onReturn` (may be undefined) is called once, when that page is closed.
    Q_INVOKABLE bool openSourceManager(const QString &topicId, QObject *tip, const QJSValue &onReturn = {});
    // A link of the app's own scheme, handled without waiting (an unknown path is only logged).
    // With `discoverClickPage` (a TrackPage number) a link to the discover page reports an event
    // click on that page.
    Q_INVOKABLE void openUrl(const QString &link, int discoverClickPage = -1);
    // A feed item (a FeedBeanData) through goDetail; `page` is a TrackPage number, -1 for none;
    // empty `referId` is left out; `pageChangedBack` (may be undefined) is called with the detail
    // page's changed flag when the in-app page closes; `clickPlace` goes with the click report.
    Q_INVOKABLE void openFeed(const QVariant &feed, int page, const QString &referId = {},
        const QJSValue &pageChangedBack = {}, const QString &clickPlace = {});
    // The discover main tab on its inner tab `tabBarType` (0 discover, 1 events, 2 topics).
    Q_INVOKABLE void openDiscover(int tabBarType);
    // "discoverBreakingNewsPageRouter", the past breaking news of the events tab.
    Q_INVOKABLE bool openBreakingNews();
    // "searchPage" with the page the user came from (a TrackPage number); -1 pushes no argument.
    Q_INVOKABLE bool openSearch(int page);
    // The full-screen picture viewer on `images` (maps or lists of maps with "url", "width",
    // "height") at `index`.
    Q_INVOKABLE bool openGallery(const QVariantList &images, int index = 0);
    // A named route without an argument (the personal pages); false when nothing was pushed.
    Q_INVOKABLE bool pushNamed(const QString &name);
    // The fixed web pages: the campaign page and the three agreements.
    Q_INVOKABLE void openUserExperience();
    Q_INVOKABLE void openUserServiceAgreement();
    Q_INVOKABLE void openUserPrivacyAgreement();
    Q_INVOKABLE void openUserDeregisterAgreement();
    // The "me" main tab with nothing above the main tab page.
    Q_INVOKABLE void openMeTab();
    // The update check the user asked for (ignored while one runs).
    Q_INVOKABLE void checkUpgradeByUser();
    // The generic web page on `url` titled `title` (on the desktop: the web-view window).
    Q_INVOKABLE void goToWebView(const QString &url, const QString &title);
    // "WindowsWebViewPageRouter" on `url` titled `title`; false when nothing was pushed.
    Q_INVOKABLE bool openWindowsWebView(const QString &url, const QString &title);

private:
    QZRouter() = default;
};
