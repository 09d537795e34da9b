/*
 * Defines plain string constants, shared through inline so that each has one definition across the
 * program. They are const char pointers: convert them to QString, as the navigation object does
 * with fromLatin1, before comparing them, since == on two pointers compares addresses. A new route
 * that features push by enumerator also needs an entry in Navigation::Route and one at the same
 * position in kRouteNames.
 */
#pragma once

// The names of the navigator's routes. The shell's route table builds a page for each; the
// navigation object names them for the features (Navigation::Route).
namespace RouteNames {
// Has no Navigation::Route value, so push can't name it.
inline constexpr auto root = "/";
// The text often differs from the constant's name in ending or capitals, so use the constant
// rather than typing the string.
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
// openGallery pushes this with a map of images and index as its argument.
inline constexpr auto photoViewGallery = "PhotoViewGalleryScreenFadeRoute";
// The developer pages, in a test build only.
inline constexpr auto testPage = "testPage";
inline constexpr auto testLogPage = "testLogPage";
inline constexpr auto testWebJsPage = "testWebJsPage";
inline constexpr auto testListPage = "testListPage";
inline constexpr auto newDiscoverTest = "newDiscoverTest";
} // namespace RouteNames
