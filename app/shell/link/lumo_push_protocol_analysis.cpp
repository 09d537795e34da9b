/*
 * Turns a link of the application's own scheme into navigation. openUrl checks the scheme and
 * host, reads the parameters once with parseParameters and awaits the goto method chosen by the
 * path. Most of those methods build a page argument, obtain the navigator through getNav and push
 * a named route; others fire an event on the common bus or call a routing function. A link that
 * does not fit gives false, while a malformed address or parameter is thrown as LinkError, which
 * openUrlDetached logs for callers that do not await.
 */
#include "shell/link/lumo_push_protocol_analysis.h"

#include "common/base/tab_page.h"
#include "common/config/build_settings.h"
#include "common/config/web_domain.h"
#include "common/event_bus/event_bus_util.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/comment/comment_list_page.h"
#include "model/discover/discover_lists.h"
#include "shell/cid/cid_manager.h"
#include "shell/link/link_events.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"

#include <QQuickItem>
#include <QStringDecoder>
#include <QUrl>
#include <chrono>
#include <qcorotimer.h>

namespace {

// Milliseconds. getNav uses the first for its single retry, gotoDiscoverPage the second after
// firing its event. Both are read when a wait starts, so a change does not affect a wait already
// running.
int g_navigatorWaitMs = 500;
int g_discoverWaitMs = 100;

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - '0';
    }
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) {
        return c.unicode() - 'a' + 10;
    }
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) {
        return c.unicode() - 'A' + 10;
    }
    // Marks a character that is no hex digit. Real digits give 0 to 15, so callers test for a
    // negative value.
    return -1;
}

// Decodes a query component: "+" is a blank and "%XX" a byte of UTF-8. Strict: a malformed escape
// or bytes that are not UTF-8 fail (the error text in `error`); lenient: a malformed escape stays.
std::optional<QString> decodeQueryComponent(const QString &text, bool strict, QString *error = nullptr)
{
    // The text is gathered as bytes first and decoded at the end, because one character can be
    // spread over several escapes: "%C3%A9" is two bytes but a single letter.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('+')) {
            bytes.append(' ');
        } else if (c == QLatin1Char('%')) {
            // An escape cut off by the end of the text gets -1 for the digit that is not there,
            // and so counts as malformed instead of reading past the end.
            const int h = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            const int l = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (h < 0 || l < 0) {
                if (strict) {
                    if (error) {
                        *error = QStringLiteral("Illegal percent encoding in URI");
                    }
                    return std::nullopt;
                }
                // Only the percent sign is consumed here. The characters after it go through the
                // loop as ordinary text, so "%zz" comes out unchanged.
                bytes.append('%');
                continue;
            }
            // For "%41" the digits are 4 and 1, giving 4 * 16 + 1 = 65, the letter A. The index
            // then skips both digits, and the loop's own step moves past the percent sign's
            // position.
            bytes.append(char(h * 16 + l));
            i += 2;
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString out = decoder.decode(bytes);
    if (decoder.hasError()) {
        // In lenient mode execution falls through, and bytes that are not UTF-8 stay in the result
        // as replacement characters.
        if (strict) {
            if (error) {
                *error = QStringLiteral("Invalid UTF-8 in URI component");
            }
            return std::nullopt;
        }
    }
    return out;
}

// Gives no value for empty text, for text that is not a decimal number and for a number outside
// the 64-bit range, so callers can tell these from a real 0.
std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Throws LinkError both when the key is absent and when its value does not parse. "id=" therefore
// reports a value that is not an integer, not a missing parameter.
qint64 requireInt(const LinkParams &params, const QString &key)
{
    if (!params.contains(key)) {
        throw LinkError { QStringLiteral("required parameter \"%1\" is missing").arg(key) };
    }
    const auto value = parseInteger(params.value(key));
    if (!value) {
        throw LinkError { QStringLiteral("parameter \"%1\" is not an integer: %2").arg(key, params.value(key)) };
    }
    return *value;
}

// Keeps an absent parameter apart from an empty one: "title=" gives an empty text, no "title" at
// all gives no value.
std::optional<QString> optionalText(const LinkParams &params, const QString &key)
{
    return params.contains(key) ? std::optional<QString>(params.value(key)) : std::nullopt;
}

// The topic page of a link's "title", "id", "icon" and "kind"; the comment link also opens the
// comments and reports the topic click.
SubjectPageArgument topicPageArgument(const LinkParams &params, bool showComments)
{
    // "id" and "kind" are mandatory and throw when missing or malformed; "title" and "icon" may be
    // absent.
    TopicBeanData topic;
    topic.title = optionalText(params, QStringLiteral("title"));
    topic.id = requireInt(params, QStringLiteral("id"));
    topic.icon = optionalText(params, QStringLiteral("icon"));
    topic.kind = requireInt(params, QStringLiteral("kind"));
    SubjectPageArgument argument;
    argument.topic = topic;
    argument.autoShowComments = showComments;
    argument.trackClick = showComments;
    return argument;
}

// The pointer is empty when getNav found no navigator, or when the navigator has since been
// destroyed. The push is then dropped silently.
void pushIfNavigator(const QPointer<QZNavigator> &navigator, const char *route, const QVariant &argument = {})
{
    if (navigator) {
        navigator->pushNamed(QString::fromLatin1(route), argument);
    }
}

} // namespace

bool LumoPushProtocolAnalysis::isLumoScheme(const QString &text)
{
    // The colon belongs to the prefix, so a longer scheme that merely begins with the same letters
    // does not match.
    return text.startsWith(QLatin1String(kScheme) + QLatin1Char(':'));
}

QString LumoPushProtocolAnalysis::linkHost()
{
    // Lower-cased because openUrl compares it with the lower-cased host of the link.
    return BuildSettings::string(QString::fromLatin1(SettingKeys::linkHost)).toLower();
}

void LumoPushProtocolAnalysis::setDelaysForTest(int navigatorWaitMs, int discoverWaitMs)
{
    g_navigatorWaitMs = navigatorWaitMs;
    g_discoverWaitMs = discoverWaitMs;
}

LinkParams LumoPushProtocolAnalysis::parseParameters(const QString &link)
{
    LinkParams params;
    const qsizetype mark = link.indexOf(QLatin1Char('?'));
    if (mark < 0) {
        return params;
    }
    QString query = link.mid(mark + 1);
    const qsizetype hash = query.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        query.truncate(hash);
    }
    // Empty parts are skipped, so "a=1&&b=2" yields two pairs and no parameter with an empty name.
    const auto pairs = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString rawKey = eq < 0 ? pair : pair.left(eq);
        const QString rawValue = eq < 0 ? QString() : pair.mid(eq + 1);
        // Lenient decoding has no failing path, so the result can be dereferenced unchecked.
        const QString key = *decodeQueryComponent(rawKey, false);
        const QString once = *decodeQueryComponent(rawValue, false);
        QString error;
        // Values are decoded twice, names once: "%2541" becomes "%41" and then "A". A literal plus
        // sign must therefore arrive as "%252B", since "%2B" turns into "+" and then into a blank.
        // When the second pass fails, the first result is kept: "100%25" gives "100%", which is no
        // valid escape, and stays "100%".
        const auto twice = decodeQueryComponent(once, true, &error);
        if (twice) {
            params.insert(key, *twice);
        } else {
            qCCritical(lcApp).noquote() << error << "====" << link;
            params.insert(key, once);
        }
    }
    return params;
}

bool LumoPushProtocolAnalysis::isServiceWebAddress(const QString &url)
{
    // Exact host comparison over https only: a look-alike such as "m.lumozol.example.evil.com" or
    // "evilm.lumozol.example", or the domain in the user-info part, never receives the ids.
    return WebDomain::isServiceWebAddress(url);
}

QString LumoPushProtocolAnalysis::completeFeedUrl(const QString &url)
{
    // Other addresses go back untouched, so the user id and the client id are added to service
    // addresses alone.
    if (!isServiceWebAddress(url)) {
        return url;
    }
    QString out = url;
    // The ids belong to the query, before any fragment, where the server reads them.
    const qsizetype hash = out.indexOf(QLatin1Char('#'));
    const QString fragment = hash >= 0 ? out.mid(hash) : QString();
    if (hash >= 0) {
        out.truncate(hash);
    }
    // Percent-encoding leaves pure ASCII, so the Latin-1 conversion loses nothing.
    const QString cid = QString::fromLatin1(QUrl::toPercentEncoding(CidManager::_getInstance().cid()));
    if (!out.contains(QLatin1Char('?'))) {
        out += QLatin1Char('?');
    }
    const auto user = UserModel::get().getUserData();
    // Without user data or a uid, the address gets the client id alone. An id already in the
    // address is left as it is.
    if (user && !out.contains(QLatin1String("uid=")) && user->uid) {
        out += QStringLiteral("&uid=") + QString::number(*user->uid);
    }
    if (!out.contains(QLatin1String("cid="))) {
        out += QStringLiteral("&cid=") + cid;
    }
    return out + fragment;
}

// Looks up the navigator at once and, if there is none, a second time after g_navigatorWaitMs. The
// result can still be null, so callers must check it. It is a QPointer because the navigator may
// be destroyed while a coroutine is suspended.
QCoro::Task<QPointer<QZNavigator>> LumoPushProtocolAnalysis::getNav()
{
    QPointer<QZNavigator> navigator = QZNavigatorObserver::getInstance().navigator();
    if (navigator) {
        co_return navigator;
    }
    const std::chrono::milliseconds wait(g_navigatorWaitMs);
    co_await QCoro::sleepFor(wait);
    QPointer<QZNavigator> later = QZNavigatorObserver::getInstance().navigator();
    co_return later;
}

// True means that a known path was handled without an error, even if no navigator was there to
// push on. False means an empty link, another scheme or host, or an unknown path. A malformed
// address or parameter throws LinkError.
QCoro::Task<bool> LumoPushProtocolAnalysis::openUrl(
    QString link, MatchPath matchPath, QPointer<QObject> notSupportContext)
{
    if (link.isEmpty()) {
        co_return false;
    }
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid()) {
        throw LinkError { url.errorString() };
    }
    // Read from the link's raw text rather than from the QUrl, since parseParameters does its own
    // decoding.
    const LinkParams params = parseParameters(link);
    if (url.scheme() != QLatin1String(kScheme) || url.host().toLower() != linkHost()) {
        co_return false;
    }
    const QString path = url.path();
    // Called before the path is dispatched, so the callback also sees paths that turn out to be
    // unsupported, but not links of another scheme or host.
    if (matchPath) {
        matchPath(path, params);
    }
    if (path == QLatin1String("/subject")) {
        co_await gotoSubject(params);
    } else if (path == QLatin1String("/feedDetail")) {
        co_await gotoFeedDetail(params);
    } else if (path == QLatin1String("/editSubject")) {
        co_await gotoEditSubject(params);
    } else if (path == QLatin1String("/browser")) {
        co_await gotoBrowser(params);
    } else if (path == QLatin1String("/subjectManager")) {
        co_await gotoSubjectManager(params);
    } else if (path == QLatin1String("/discoverPage")) {
        co_await gotoDiscoverPage(params);
    } else if (path == QLatin1String("/subjectCommentPage")) {
        co_await gotoSubjectCommentPage(params);
    } else if (path == QLatin1String("/special")) {
        co_await gotoSpecial(params);
    } else {
        if (notSupportContext) {
            QZToastUtils::showToast(notSupportContext, QString::fromUtf8(kUnsupportedToast));
        }
        co_return false;
    }
    co_return true;
}

namespace {
// Takes its arguments by value: the coroutine outlives the caller's scope and needs its own
// copies. Errors are caught here because nobody awaits the task and could receive them.
QCoro::Task<void> openDetached(QString link, MatchPath matchPath, QPointer<QObject> context)
{
    try {
        // The link is copied into the call, not moved, because the handlers below still log it.
        bool handled = co_await LumoPushProtocolAnalysis::openUrl(link, matchPath, context);
        Q_UNUSED(handled)
    } catch (const LinkError &e) {
        qCCritical(lcApp).noquote() << "link failed:" << e.message << "====" << link;
    } catch (const std::exception &e) {
        qCCritical(lcApp).noquote() << "link failed:" << e.what() << "====" << link;
    }
}
} // namespace

void LumoPushProtocolAnalysis::openUrlDetached(QString link, MatchPath matchPath, QPointer<QObject> notSupportContext)
{
    // The returned task is dropped; the coroutine has already started and runs on by itself.
    openDetached(std::move(link), std::move(matchPath), std::move(notSupportContext));
}

// The exact paths that openUrlFromWebPage keeps from outside pages. They must match the spelling
// used in openUrl, and a new path that edits something has to be added here too.
bool LumoPushProtocolAnalysis::isEditingPath(const QString &path)
{
    return path == QLatin1String("/editSubject") || path == QLatin1String("/subjectManager");
}

// False means refused. True means the link was started, not that a page opened: a later failure
// goes to the log alone.
bool LumoPushProtocolAnalysis::openUrlFromWebPage(const QString &link, bool fromServicePage)
{
    if (!fromServicePage) {
        // Parsed in the same mode as in openUrl, so that the path tested here is the path
        // dispatched there.
        const QString path = QUrl(link, QUrl::TolerantMode).path();
        if (isEditingPath(path)) {
            qCCritical(lcApp).noquote() << "link refused: a page outside the service may not open" << path;
            return false;
        }
    }
    openUrlDetached(link);
    return true;
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoSubject(LinkParams params)
{
    // With "from=0" the list of created topics is brought up first and the topic's page is pushed
    // over it. Without a login token the "me" tab is shown instead, and the rest of the link is
    // dropped.
    if (params.value(QStringLiteral("from")) == QLatin1String("0")) {
        if (UserModel::get().isTokenEmpty()) {
            EventBusUtil::fire(ToMeEvent {});
            co_return;
        }
        QPointer<QZNavigator> navigator = co_await getNav();
        if (navigator) {
            const QString listRoute = QString::fromLatin1(RouteNames::createSubjectListPage);
            if (QQuickItem *listPage = navigator->pageOf(listRoute)) {
                // The live list of created topics reloads and comes back on top.
                auto *list = qobject_cast<ReloadableList *>(listPage->property("viewModel").value<QObject *>());
                if (list) {
                    list->reloadList();
                } else {
                    qCCritical(lcApp) << "link: page" << listRoute << "has no list to reload";
                }
                // Returning to the existing page avoids a second copy of the list on the stack.
                navigator->popUntil(listRoute);
            } else {
                navigator->pushNamed(listRoute);
            }
        }
    }
    // Parsed before waiting for the navigator, so a bad link fails at once.
    const SubjectPageArgument argument = topicPageArgument(params, /*showComments=*/false);
    // Looked up afresh, as the earlier pointer is confined to its block. When no navigator turns
    // up, a "from=0" link waits twice, 2 * 500 ms with the default delay.
    QPointer<QZNavigator> navigator = co_await getNav();
    pushIfNavigator(navigator, RouteNames::subjectDetailPage, QVariant::fromValue(argument));
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoFeedDetail(LinkParams params)
{
    FeedBeanData feed;
    feed.url = optionalText(params, QStringLiteral("url"));
    if (feed.url) {
        feed.url = completeFeedUrl(*feed.url);
    }
    feed.id = requireInt(params, QStringLiteral("feedId"));
    if (params.contains(QStringLiteral("renders"))) {
        IntList styles;
        // Empty pieces are kept, so "1,3" gives the styles 1 and 3, while "1,,3" or an empty
        // "renders=" throws.
        const auto pieces = params.value(QStringLiteral("renders")).split(QLatin1Char(','));
        for (const QString &piece : pieces) {
            const auto value = parseInteger(piece);
            if (!value) {
                throw LinkError { QStringLiteral("render style is not an integer: %1").arg(piece) };
            }
            styles.append(*value);
        }
        feed.renderStyles = styles;
    }
    // A topic is attached only when both its id and its kind are given; with just one of them the
    // feed opens without a topic.
    if (params.contains(QStringLiteral("topicId")) && params.contains(QStringLiteral("kind"))) {
        FeedBeanDataTopic topic;
        topic.id = requireInt(params, QStringLiteral("topicId"));
        topic.title = optionalText(params, QStringLiteral("topicTitle"));
        topic.icon = optionalText(params, QStringLiteral("icon"));
        topic.kind = requireInt(params, QStringLiteral("kind"));
        // Anything but "1", a missing parameter included, counts as not subscribed. Both flags
        // start out equal.
        const bool subscribed = params.value(QStringLiteral("subscribed")) == QLatin1String("1");
        topic.isSubscribedOld = subscribed;
        topic.isSubscribedNew = subscribed;
        feed.topic = topic;
    }
    QPointer<QZNavigator> navigator = co_await getNav();
    // requireInt has filled the id above, so it can be dereferenced.
    const qint64 feedId = *feed.id;
    goDetail(feed);
    if (navigator && params.contains(QStringLiteral("commentId"))) {
        // The value is checked to be an integer but not passed on: the comment list is opened for
        // the feed as a whole. A bad value throws after goDetail has already run.
        requireInt(params, QStringLiteral("commentId"));
        showCommentListPage(navigator->stackView(), feedId);
    }
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoEditSubject(LinkParams params)
{
    // Stays an invalid QVariant when the link has no "id". The "topicId" key is in the argument
    // either way.
    QVariant topicId;
    if (params.contains(QStringLiteral("id"))) {
        topicId = requireInt(params, QStringLiteral("id"));
    }
    QPointer<QZNavigator> navigator = co_await getNav();
    QVariantMap argument;
    argument.insert(QStringLiteral("topicId"), topicId);
    pushIfNavigator(navigator, RouteNames::createTopicHomePage, argument);
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoBrowser(LinkParams params)
{
    // Awaited just to give a starting application time to create its navigator; goToWebView is
    // called whether or not one was found.
    QPointer<QZNavigator> navigator = co_await getNav();
    Q_UNUSED(navigator)
    goToWebView(WebViewArguments { params.value(QStringLiteral("url")), params.value(QStringLiteral("title")) });
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoSubjectManager(LinkParams params)
{
    // Tested before the parameters are read, so a signed-out user lands on the "me" tab even when
    // the link's "id" is missing or malformed.
    if (UserModel::get().isTokenEmpty()) {
        EventBusUtil::fire(ToMeEvent {});
        co_return;
    }
    TopicBeanData topic;
    topic.title = optionalText(params, QStringLiteral("title"));
    topic.id = requireInt(params, QStringLiteral("id"));
    topic.icon = optionalText(params, QStringLiteral("icon"));
    topic.status = -1;
    QPointer<QZNavigator> navigator = co_await getNav();
    SubjectManagerPageArgument argument;
    argument.topic = topic;
    argument.justCreated = false;
    pushIfNavigator(navigator, RouteNames::subjectManagerPage, QVariant::fromValue(argument));
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoDiscoverPage(LinkParams params)
{
    const QString tab = params.value(QStringLiteral("tab"));
    // Stays the choice when "tab" is missing or is neither "1" nor "2".
    DiscoverTabBarType type = DiscoverTabBarType::discover;
    if (tab == QLatin1String("1")) {
        type = DiscoverTabBarType::event;
    } else if (tab == QLatin1String("2")) {
        type = DiscoverTabBarType::topics;
    }
    EventBusUtil::fire(ToDiscoverEvent { type });
    const std::chrono::milliseconds wait(g_discoverWaitMs);
    // Holds back completion, so whoever awaits openUrl continues g_discoverWaitMs after the event
    // was fired.
    co_await QCoro::sleepFor(wait);
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoSpecial(LinkParams params)
{
    // Discover columns link their featured collection this way; the page loads the rest itself.
    SpecialData special;
    // The one mandatory parameter; the texts below may be absent.
    special.id = requireInt(params, QStringLiteral("id"));
    special.name = optionalText(params, QStringLiteral("name"));
    special.icon = optionalText(params, QStringLiteral("icon"));
    special.brief = optionalText(params, QStringLiteral("brief"));
    QPointer<QZNavigator> navigator = co_await getNav();
    pushIfNavigator(navigator, RouteNames::specialDetailPage, QVariant::fromValue(special));
}

QCoro::Task<void> LumoPushProtocolAnalysis::gotoSubjectCommentPage(LinkParams params)
{
    // Opens the same route as gotoSubject but ignores "from": no login check and no list page
    // underneath. The parameters are read before the wait, so a bad link throws without delay.
    const SubjectPageArgument argument = topicPageArgument(params, /*showComments=*/true);
    QPointer<QZNavigator> navigator = co_await getNav();
    pushIfNavigator(navigator, RouteNames::subjectDetailPage, QVariant::fromValue(argument));
}
