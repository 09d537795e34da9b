#pragma once

#include "common/config/app_link_scheme.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcorotask.h>

#include "shell/router/qz_navigator.h"

// A link of the app's own scheme that could not be handled: the text could not be parsed, or a
// required integer parameter is absent or not an integer.
struct LinkError {
    QString message;
};

using LinkParams = QMap<QString, QString>;
using MatchPath = std::function<void(const QString &path, const LinkParams &params)>;

// The app's own links: "zorvanlu://" + the link host + a path naming an in-app destination, with
// its parameters in the query. They come from push taps, the message list, discover columns and
// web pages. Parsing decodes each value twice (values arrive encoded once or twice); the path picks
// one of seven actions. All members are static; nothing is kept between links.
class LumoPushProtocolAnalysis
{
public:
    static constexpr auto kScheme = kAppLinkScheme;
    static constexpr auto kUnsupportedToast = "暂不支持该功能，请升级app";

    // True when the text begins with "zorvanlu:" (exact, case-sensitive).
    static bool isLumoScheme(const QString &text);

    // Handles a link: true when its path was known and the action completed; false for an empty
    // link, another scheme or host, or an unknown path (which shows a toast at `notSupportContext`
    // when given). `matchPath` is called before the action for every link of the right scheme and
    // host. Fails with LinkError as described above.
    static QCoro::Task<bool> openUrl(QString link, MatchPath matchPath = {}, QPointer<QObject> notSupportContext = {});
    // The same without waiting; a failure is logged.
    static void openUrlDetached(QString link, MatchPath matchPath = {}, QPointer<QObject> notSupportContext = {});
    // A link a web page navigated to: as openUrlDetached, except that a page outside the service
    // may not open a screen that edits the user's topics (isEditingPath); such a link is logged
    // and dropped. Gives whether the link was handed on.
    static bool openUrlFromWebPage(const QString &link, bool fromServicePage);
    // "/editSubject" and "/subjectManager".
    static bool isEditingPath(const QString &path);

    // The app navigator: at once when it exists, else whatever exists after one short wait.
    static QCoro::Task<QPointer<QZNavigator>> getNav();

    // The query of `link` as parameters, each value decoded twice.
    static LinkParams parseParameters(const QString &link);
    // A feed address of the service's own web host (https, that host or a subdomain) gets the user
    // and client ids; any other address is returned unchanged.
    static QString completeFeedUrl(const QString &url);
    static bool isServiceWebAddress(const QString &url);
    // The host of the app's links (setting "link/host").
    static QString linkHost();

    static QCoro::Task<void> gotoSubject(LinkParams params);
    static QCoro::Task<void> gotoFeedDetail(LinkParams params);
    static QCoro::Task<void> gotoEditSubject(LinkParams params);
    static QCoro::Task<void> gotoBrowser(LinkParams params);
    static QCoro::Task<void> gotoSubjectManager(LinkParams params);
    static QCoro::Task<void> gotoDiscoverPage(LinkParams params);
    static QCoro::Task<void> gotoSubjectCommentPage(LinkParams params);
    // "/special": "id" (integer, required), "name", "icon", "brief".
    static QCoro::Task<void> gotoSpecial(LinkParams params);

    static void setDelaysForTest(int navigatorWaitMs, int discoverWaitMs);
};
