#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>

#include "common/widgets/navigation/navigation.h"

// The shell's side of the navigation object: what features and widgets ask of Navigation is done
// here, on the navigator (each route's argument built from what the feature handed over), the
// main tabs, the link handler or the web-view window. With no navigator yet nothing is pushed; a
// route whose page is not built refuses the push (logged by the navigator).
class QZRouter : public QObject
{
    Q_OBJECT

public:
    static QZRouter &instance();
    // Connects Navigation's requests to the router, once (start-up, and tests that stand for it).
    static void connectNavigation();
    static void disconnectNavigationForTest();

    // "SubjectDetailPageRouter" for `topic` (a TopicBeanData). `page` is a TrackPage number, -1 for
    // none; empty `columnId` or `referId` are left out.
    bool openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
        const QString &columnId = {}, const QString &referId = {});
    // "SubjectManagerPage" for a loaded topic (a TopicBeanData), from its topic page.
    bool openSubjectManager(const QVariant &topic);
    // "SubjectManagerPage" for one of the user's topics (a TopicManagerBean), in place of the
    // creation form(s) when `justCreated`; `opened` tells whether it was pushed.
    void openTopicManager(const QVariant &topic, bool justCreated, bool *opened);
    // "sourceManagerPageRouter" for a managed topic with the manager page's flags object (an
    // AddSourceTip); `onReturn` (may be undefined) is called once, when that page is closed.
    bool openSourceManager(const QString &topicId, QObject *tip, const QJSValue &onReturn = {});
    // A link of the app's own scheme, handled without waiting (an unknown path is only logged).
    // With `discoverClickPage` (a TrackPage number) a link to the discover page reports an event
    // click on that page.
    void openUrl(const QString &link, int discoverClickPage = -1);
    // A feed item (a FeedBeanData) through goDetail; `page` is a TrackPage number, -1 for none;
    // empty `referId` is left out; `pageChangedBack` (may be undefined) is called with the detail
    // page's changed flag when the in-app page closes; `clickPlace` goes with the click report.
    void openFeed(const QVariant &feed, int page, const QString &referId = {}, const QJSValue &pageChangedBack = {},
        const QString &clickPlace = {});
    // The discover main tab on its inner tab `tabBarType` (0 discover, 1 events, 2 topics).
    void openDiscover(int tabBarType);
    // A named route; false when nothing was pushed.
    bool pushNamed(const QString &name, const QVariant &argument = {});
    // Closes the page holding `item`: its nearest stack pops its top page, unless that is its first.
    // False when `item` is not on a stack.
    bool back(QObject *item);
    // The fixed web pages: the campaign page and the three agreements.
    void openFixedPage(Navigation::FixedPage page);
    // The complaint page, about the feed item `feedId` (text) unless empty.
    void openComplaint(const QString &feedId);
    // The "me" main tab with nothing above the main tab page.
    void openMeTab();
    // The update check the user asked for (ignored while one runs).
    void checkUpgradeByUser();
    // The generic web page on `url` titled `title` (on the desktop: the web-view window).
    void goToWebView(const QString &url, const QString &title);
    // "WindowsWebViewPageRouter" on `url` titled `title`; false when nothing was pushed.
    bool openWindowsWebView(const QString &url, const QString &title);

private:
    QZRouter() = default;
};
