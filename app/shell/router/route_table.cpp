/*
 * Builds the list that ties each route name to its page, its argument type and its flags. Pages
 * and argument types are given as strings and nothing is resolved here, so a misspelt one compiles
 * and shows up only when the route is pushed. The developer pages are appended when the test build
 * switch is on.
 */
#include "shell/router/route_table.h"

#include "common/config/test_build_switch.h"

// Entries are filled by position: name, page, argument type, argument optional, back swipe, fade.
// The last three are all bools, so changing the member order in RouteEntry would shift their
// meaning without a compile error. An omitted fade is false, and `{}` as the type means no
// argument. The topic creation form, for example, has `true, true`: it may be pushed without its
// map and can be swiped away. The photo gallery alone sets fade, with swiping off.
QList<RouteEntry> qzConfigureRoutes()
{
    using namespace RouteNames;
    // The argument types are metatype names, so a route can name the record of a page that is not
    // built yet; the check happens when something is pushed.
    QList<RouteEntry> routes {
        { root, QStringLiteral("QZMainTabPage"), {}, false, false },
        { webViewPage, QStringLiteral("QZWebViewPage"), "WebViewArguments", false, false },
        { windowsWebViewPage, QStringLiteral("WindowsWebViewPage"), "WebViewArguments", false, false },
        { subjectDetailPage, QStringLiteral("SubjectDetailPage"), "SubjectPageArgument", false, true },
        { mySubscribeListPage, QStringLiteral("MySubscribeListPage"), {}, false, true },
        { myCollectionPage, QStringLiteral("MyCollectionPage"), {}, false, true },
        { settingPage, QStringLiteral("SettingPage"), {}, false, true },
        { feedBackPage, QStringLiteral("FeedBackPage"), {}, false, true },
        { searchPage, QStringLiteral("SearchPage"), "TrackEnums::Pages::TrackPage", false, false },
        { aboutPage, QStringLiteral("AboutPage"), {}, false, true },
        { unregisterPage, QStringLiteral("UnregisterPage"), {}, false, true },
        { pushSettingPage, QStringLiteral("PushSettingPage"), {}, false, true },
        { myRecentReadListPage, QStringLiteral("MyRecentReadListPage"), {}, false, true },
        { detailPage, QStringLiteral("FeedDetailPage"), "FeedDetailArguments", false, false },
        { sharePicPage, QStringLiteral("TestSharePicPage"), {}, false, true },
        { previewImgPage, QStringLiteral("PreviewImgPage"), "QString", false, true },
        { specialDetailPage, QStringLiteral("SpecialPage"), "SpecialData", false, true },
        { createTopicHomePage, QStringLiteral("CreatTopicHomePage"), "QVariantMap", true, true },
        { createSubjectListPage, QStringLiteral("CreateSubjectListPage"), {}, false, true },
        { subjectApplyListPage, QStringLiteral("SubjectApplyListPage"), {}, false, true },
        { messageListPage, QStringLiteral("MessageListPage"), {}, false, true },
        { subjectManagerPage, QStringLiteral("SubjectManagerPage"), "SubjectManagerPageArgument", false, true },
        { sourceManagerPage, QStringLiteral("SourceManagePage"), "SourceManagerPageArgument", false, true },
        { discoverBreakingNewsPage, QStringLiteral("QZDiscoverBreakingNewsPage"), {}, false, true },
        { photoViewGallery, QStringLiteral("PhotoViewGalleryScreen"), "QVariantMap", false, false, true },
    };
    // The developer tools are not in a shipped build at all, not only hidden behind its entrances.
    if (TestBuildSwitch::on()) {
        // Appended at the end, so the entries above keep the same positions in both kinds of
        // build.
        routes += {
            { testPage, QStringLiteral("TestPage"), {}, false, true },
            { testLogPage, QStringLiteral("QZTestLogPage"), {}, false, true },
            { testWebJsPage, QStringLiteral("TestWebJsPage"), {}, false, true },
            { testListPage, QStringLiteral("TestListPage"), {}, false, true },
            { newDiscoverTest, QStringLiteral("NewDiscoverTest"), {}, false, true },
        };
    }
    return routes;
}
