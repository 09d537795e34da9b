#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One named route: the page it builds, the type of its argument and whether the page can be closed
// by dragging it sideways.
struct RouteEntry {
    QString name;
    // The page: a QML type of the App module ("QZMainTabPage"), or a QML file address (qrc:/,
    // file:). A type that does not exist yet makes the route refuse to push, with a logged error.
    QString page;
    // The metatype name of the argument ("WebViewArguments", "QVariantMap", ...); empty: none.
    QByteArray argumentType;
    // The argument may be left out.
    bool argumentOptional = false;
    bool backSwipe = false;
};

// The route names the application uses.
namespace RouteNames {
inline constexpr auto root = "/";
inline constexpr auto webViewPage = "WebViewPageRouter";
inline constexpr auto windowsWebViewPage = "WindowsWebViewPageRouter";
inline constexpr auto subjectDetailPage = "SubjectDetailPageRouter";
inline constexpr auto mySubscribeListPage = "mySubscribeListPage";
inline constexpr auto myCollectionPage = "myCollectionPage";
inline constexpr auto settingPage = "settingPage";
inline constexpr auto feedBackPage = "feedBackPage";
inline constexpr auto searchPage = "searchPage";
inline constexpr auto aboutPage = "aboutPage";
inline constexpr auto unregisterPage = "unregisterPage";
inline constexpr auto pushSettingPage = "pushSettingPage";
inline constexpr auto myRecentReadListPage = "MyRecentReadListPage";
inline constexpr auto detailPage = "detailPageRouter";
inline constexpr auto sharePicPage = "sharePicPage";
inline constexpr auto previewImgPage = "previewImgPage";
inline constexpr auto specialDetailPage = "specialDetailPage";
inline constexpr auto createTopicHomePage = "createTopicHomePage";
inline constexpr auto createSubjectListPage = "CreateSubjectListPage";
inline constexpr auto subjectApplyListPage = "SubjectApplyListPage";
inline constexpr auto messageListPage = "MessageListPage";
inline constexpr auto subjectManagerPage = "SubjectManagerPage";
inline constexpr auto sourceManagerPage = "sourceManagerPageRouter";
inline constexpr auto discoverBreakingNewsPage = "discoverBreakingNewsPageRouter";
inline constexpr auto photoViewGallery = "PhotoViewGalleryScreenFadeRoute";
// The developer pages, in a test build only.
inline constexpr auto testPage = "testPage";
inline constexpr auto testLogPage = "testLogPage";
inline constexpr auto testWebJsPage = "testWebJsPage";
inline constexpr auto testListPage = "testListPage";
inline constexpr auto newDiscoverTest = "newDiscoverTest";
} // namespace RouteNames

// The route table, in its fixed order: 25 entries, and the five developer pages after them in a
// test build (TestBuildSwitch). A new list on each call.
QList<RouteEntry> qzConfigureRoutes();
