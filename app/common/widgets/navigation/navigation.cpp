/*
 * Turns calls from features into signals that a connected navigator acts on, and opens nothing
 * itself. Apart from the sheet tracking, a request first asks heard() whether its signal has a
 * receiver and emits only then. Route pushes, the search page and the gallery funnel through
 * pushNamed, the agreement links through openFixedPage. Two requests need an answer,
 * openTopicManager and askForLogin: they pass a pointer to a local that the receiver fills in
 * while the emit runs. The login and binding calls for C++ and QML all end in askForLogin and
 * differ only in how they hand the sheet's result on.
 */
#include "common/widgets/navigation/navigation.h"

#include "common/track/track_enums.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/route_names.h"
#include "common/widgets/qz_overlay/qz_route_result.h"

#include <QMetaMethod>
#include <QQmlEngine>
#include <iterator>

namespace {

// Indexed by Navigation::Route, so the entries must stand in the order of the enumerators:
// SearchPage is 7 and its name is the eighth entry.
constexpr const char *kRouteNames[] = {
    RouteNames::webViewPage,
    RouteNames::windowsWebViewPage,
    RouteNames::subjectDetailPage,
    RouteNames::mySubscribeListPage,
    RouteNames::myCollectionPage,
    RouteNames::settingPage,
    RouteNames::feedBackPage,
    RouteNames::searchPage,
    RouteNames::aboutPage,
    RouteNames::unregisterPage,
    RouteNames::pushSettingPage,
    RouteNames::myRecentReadListPage,
    RouteNames::detailPage,
    RouteNames::sharePicPage,
    RouteNames::previewImgPage,
    RouteNames::specialDetailPage,
    RouteNames::createTopicHomePage,
    RouteNames::createSubjectListPage,
    RouteNames::subjectApplyListPage,
    RouteNames::messageListPage,
    RouteNames::subjectManagerPage,
    RouteNames::sourceManagerPage,
    RouteNames::discoverBreakingNewsPage,
    RouteNames::photoViewGallery,
    RouteNames::testPage,
    RouteNames::testLogPage,
    RouteNames::testWebJsPage,
    RouteNames::testListPage,
    RouteNames::newDiscoverTest,
};
// Compares the number of entries with the last enumerator (28 + 1 = 29). It can't notice two names
// that are swapped, and a route added at the end of the enum has to replace NewDiscoverTest here.
static_assert(std::size(kRouteNames) == Navigation::NewDiscoverTest + 1, "one name per route");

} // namespace

Navigation &Navigation::instance()
{
    // Allocated once and never deleted, so it isn't destroyed among the statics at exit.
    static Navigation *navigation = new Navigation;
    return *navigation;
}

Navigation *Navigation::create(QQmlEngine *, QJSEngine *)
{
    Navigation *navigation = &instance();
    // Without this the QML engine would own the object its factory returned and delete it along
    // with itself, while C++ callers still hold instance().
    QQmlEngine::setObjectOwnership(navigation, QQmlEngine::CppOwnership);
    return navigation;
}

QString Navigation::routeName(Route route)
{
    // Script can pass a number outside the enum. 29, for example, gives an empty name, which push
    // hands to pushNamed to be reported and dropped.
    if (route < 0 || route >= int(std::size(kRouteNames))) {
        return {};
    }
    return QString::fromLatin1(kRouteNames[route]);
}

// The request text serves the log line only. A true result means that some receiver is connected,
// not that it will open anything.
template <typename Signal> bool Navigation::heard(Signal signal, const QString &request) const
{
    if (isSignalConnected(QMetaMethod::fromSignal(signal))) {
        return true;
    }
    qCInfo(lcApp).noquote() << "navigation: nothing opens" << request << "(no navigator connected)";
    return false;
}

void Navigation::push(Route route)
{
    pushNamed(routeName(route));
}

void Navigation::pushNamed(const QString &name, const QVariant &argument)
{
    if (name.isEmpty()) {
        qCWarning(lcApp) << "navigation: push without a route name";
        return;
    }
    // The empty name is ruled out first, so a caller's mistake is logged as a warning and a
    // missing navigator only as information.
    if (heard(&Navigation::pushRequested, name)) {
        emit pushRequested(name, argument);
    }
}

void Navigation::back(QObject *item)
{
    if (heard(&Navigation::backRequested, QStringLiteral("back"))) {
        emit backRequested(item);
    }
}

void Navigation::popToRoot()
{
    if (heard(&Navigation::popToRootRequested, QStringLiteral("the main tab page"))) {
        emit popToRootRequested();
    }
}

void Navigation::openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
    const QString &columnId, const QString &referId)
{
    if (heard(&Navigation::subjectRequested, QString::fromLatin1(RouteNames::subjectDetailPage))) {
        emit subjectRequested(topic, autoShowComments, trackClick, page, columnId, referId);
    }
}

void Navigation::openSubjectManager(const QVariant &topic)
{
    // openTopicManager logs under this same route name, so a dropped request in the log can come
    // from either method.
    if (heard(&Navigation::subjectManagerRequested, QString::fromLatin1(RouteNames::subjectManagerPage))) {
        emit subjectManagerRequested(topic);
    }
}

bool Navigation::openTopicManager(const QVariant &topic, bool justCreated)
{
    // Stays false when nobody listens or when the receiver leaves it untouched.
    bool opened = false;
    if (heard(&Navigation::topicManagerRequested, QString::fromLatin1(RouteNames::subjectManagerPage))) {
        // The receiver writes through the pointer to this local, so it must be connected directly;
        // a queued slot would run after the variable is gone.
        emit topicManagerRequested(topic, justCreated, &opened);
    }
    return opened;
}

void Navigation::openSourceManager(const QString &topicId, QObject *tip, const QJSValue &onReturn)
{
    if (heard(&Navigation::sourceManagerRequested, QString::fromLatin1(RouteNames::sourceManagerPage))) {
        emit sourceManagerRequested(topicId, tip, onReturn);
    }
}

void Navigation::openFeed(
    const QVariant &feed, int page, const QString &referId, const QJSValue &pageChangedBack, const QString &clickPlace)
{
    if (heard(&Navigation::feedRequested, QStringLiteral("a feed item"))) {
        emit feedRequested(feed, page, referId, pageChangedBack, clickPlace);
    }
}

void Navigation::openUrl(const QString &link, int discoverClickPage)
{
    if (heard(&Navigation::urlRequested, QStringLiteral("a link"))) {
        emit urlRequested(link, discoverClickPage);
    }
}

void Navigation::openDiscover(int tabBarType)
{
    if (heard(&Navigation::discoverRequested, QStringLiteral("the discover tab"))) {
        emit discoverRequested(tabBarType);
    }
}

void Navigation::openMeTab()
{
    if (heard(&Navigation::meTabRequested, QStringLiteral("the me tab"))) {
        emit meTabRequested();
    }
}

void Navigation::openSearch(int page)
{
    // A negative page becomes an invalid QVariant, meaning no argument; 0 is a real page and is
    // sent as a TrackPage.
    pushNamed(
        QString::fromLatin1(RouteNames::searchPage), page >= 0 ? QVariant::fromValue(TrackPage(page)) : QVariant());
}

void Navigation::openGallery(const QVariantList &images, int index)
{
    // A pushed route carries a single argument, so the pictures and the start index travel
    // together in one map under these keys.
    pushNamed(QString::fromLatin1(RouteNames::photoViewGallery),
        QVariantMap { { QStringLiteral("images"), images }, { QStringLiteral("index"), index } });
}

void Navigation::openFixedPage(FixedPage page)
{
    if (heard(&Navigation::fixedPageRequested, QStringLiteral("a fixed web page"))) {
        emit fixedPageRequested(page);
    }
}

void Navigation::openComplaint(const QString &feedId)
{
    if (heard(&Navigation::complaintRequested, QStringLiteral("the complaint page"))) {
        emit complaintRequested(feedId);
    }
}

void Navigation::openAgreementLink(const QString &link)
{
    // The match is exact and case-sensitive: "service" opens a page, "Service" is only logged.
    if (link == QLatin1String("service")) {
        openFixedPage(UserServiceAgreement);
    } else if (link == QLatin1String("privacy")) {
        openFixedPage(UserPrivacyAgreement);
    } else {
        qCInfo(lcApp).noquote() << "navigation: unknown agreement link" << link;
    }
}

void Navigation::openWebPage(const QString &url, const QString &title)
{
    if (heard(&Navigation::webPageRequested, QStringLiteral("a web page"))) {
        emit webPageRequested(url, title);
    }
}

void Navigation::openWindowsWebView(const QString &url, const QString &title)
{
    if (heard(&Navigation::windowsWebViewRequested, QString::fromLatin1(RouteNames::windowsWebViewPage))) {
        emit windowsWebViewRequested(url, title);
    }
}

void Navigation::checkUpgrade()
{
    if (heard(&Navigation::upgradeCheckRequested, QStringLiteral("the update check"))) {
        emit upgradeCheckRequested();
    }
}

void Navigation::closeDetailRoute(const QString &routeId)
{
    if (heard(&Navigation::detailRouteCloseRequested, QStringLiteral("closing a detail route"))) {
        emit detailRouteCloseRequested(routeId);
    }
}

void Navigation::trackNamedSheet(QObject *entry, const QString &name)
{
    if (!entry || name.isEmpty()) {
        return;
    }
    // Only analytics listen: a sheet nobody reports is no fault worth a log line.
    emit sheetWasShown(name);
    // The name is captured by value because the entry is already being destroyed when this runs.
    // Each call adds its own connection, so tracking one entry twice would report its closing
    // twice.
    connect(entry, &QObject::destroyed, this, [this, name] { emit sheetWasClosed(name); });
}

// Takes the request by value, so the receiver fills in this function's own copy and the caller
// reads the outcome from the return value alone.
QZRouteResult *Navigation::askForLogin(LoginSheetAsk ask)
{
    if (!heard(&Navigation::loginRequested,
            ask.bindingOnly ? QStringLiteral("the binding sheet") : QStringLiteral("the login sheet"))) {
        return nullptr;
    }
    // The pointer is valid only during the emit: a receiver has to set the sheet before it returns
    // and must not keep the address.
    emit loginRequested(&ask);
    return ask.sheet;
}

QZRouteResult *Navigation::showLoginSheet(QObject *context, const LoginSheetOptions &options)
{
    return askForLogin(LoginSheetAsk { context, options, false, nullptr });
}

QZRouteResult *Navigation::showBindingSheet(QObject *context)
{
    return askForLogin(LoginSheetAsk { context, {}, true, nullptr });
}

namespace {
// Reduces a sheet's result to yes or no. A null sheet gives false without waiting, and a sheet
// closed without a value gives false as well.
QCoro::Task<bool> awaitYes(QZRouteResult *sheet)
{
    if (!sheet) {
        co_return false;
    }
    const QVariant result = co_await awaitRouteResult(sheet);
    co_return result.isValid() && result.toBool();
}
} // namespace

QCoro::Task<bool> Navigation::login(QObject *context, LoginSheetOptions options)
{
    // Not a coroutine itself: the sheet is requested during this call, before the task is
    // returned, so the context and options needn't outlive it.
    return awaitYes(showLoginSheet(context, options));
}

QCoro::Task<bool> Navigation::bindPhone(QObject *context)
{
    return awaitYes(showBindingSheet(context));
}

QZRouteResult *Navigation::showLogin(QObject *context, const QJSValue &options)
{
    LoginSheetOptions o;
    // With options left undefined, each property reads as undefined too: the page keeps its
    // default and both flags become false.
    const QJSValue page = options.property(QStringLiteral("eventPage"));
    if (page.isNumber()) {
        o.eventPage = TrackPage(page.toInt());
    }
    o.isFromSubscribeBtn = options.property(QStringLiteral("isFromSubscribeBtn")).toBool();
    o.needBindingPhone = options.property(QStringLiteral("needBindingPhone")).toBool();
    QZRouteResult *sheet = showLoginSheet(context, o);
    // The mark is set before script receives the result. The C++ calls login and bindPhone use
    // showLoginSheet and showBindingSheet directly and leave it unset.
    if (sheet) {
        sheet->setHandedToQml(true);
    }
    return sheet;
}

QZRouteResult *Navigation::showBinding(QObject *context)
{
    QZRouteResult *sheet = showBindingSheet(context);
    if (sheet) {
        sheet->setHandedToQml(true);
    }
    return sheet;
}
