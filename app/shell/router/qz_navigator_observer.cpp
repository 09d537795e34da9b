/*
 * Turns the navigator's pushed and popped signals, and the sheet names announced by hand, into
 * analytics reports, a stop of the inline video and upkeep of the open-detail-route stack.
 * attach() makes the navigator as a child of the StackView and connects its signals to didPush and
 * didPop. Sheets kept in m_openSheets enter the same two methods through didPushNamed and
 * didPopNamed. Both paths end in trackRoutePage, which chooses the page view from the route's name
 * and arguments and sends it through ShellHooks.
 */
#include "shell/router/qz_navigator_observer.h"

#include "common/event_bus/event_bus_util.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/feed_detail_route_stack.h"
#include "shell/main_tab/qz_main_tab_page_state.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/report_event.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/shell_hooks.h"

#include <QHash>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

// Content values for topic reports: kind 1 selects this one, any other kind or an unset kind
// selects the one below.
const QString kTopicEvent = QStringLiteral("TOPIC_DETAIL_EVENT");
const QString kTopicInterest = QStringLiteral("TOPIC_DETAIL_INTREST");

// Route names (pages, and the names dialogues and sheets are pushed under) with a page of their own.
const QHash<QString, TrackPage> &pageViewTable()
{
    // Built on the first call and then shared. Two names may map to one page, as
    // hlfDialogCreTopicPlatform and hlfDialogSelectPlatform do.
    static const QHash<QString, TrackPage> table = {
        { QStringLiteral("mySubscribeListPage"), TrackPage::mySubscribed },
        { QStringLiteral("myCollectionPage"), TrackPage::favorites },
        { QStringLiteral("settingPage"), TrackPage::setPage },
        { QStringLiteral("feedBackPage"), TrackPage::feedBack },
        { QStringLiteral("searchPage"), TrackPage::search },
        { QStringLiteral("aboutPage"), TrackPage::version },
        { QStringLiteral("unregisterPage"), TrackPage::logoutAccount },
        { QStringLiteral("MyRecentReadListPage"), TrackPage::footPrint },
        { QStringLiteral("dialogCreTopicGuide"), TrackPage::dialogCreTopicGuide },
        { QStringLiteral("hlfDialogCreTopicClassification"), TrackPage::hlfDialogCreTopicClassification },
        { QStringLiteral("hlfDialogCreTopicPlatform"), TrackPage::hlfDialogCreTopicPlatform },
        { QStringLiteral("hlfDialogCreTopicUrl"), TrackPage::hlfDialogCreTopicUrl },
        { QStringLiteral("hlfDialogCreTopicOperate"), TrackPage::hlfDialogCreTopicOperate },
        { QStringLiteral("createTopicHomePage"), TrackPage::creTopicTable },
        { QStringLiteral("CreateSubjectListPage"), TrackPage::myCreTopics },
        { QStringLiteral("SubjectApplyListPage"), TrackPage::mySubmitHistory },
        { QStringLiteral("MessageListPage"), TrackPage::message },
        { QStringLiteral("halfScreenCommentListPage"), TrackPage::hlfDialogAllComment },
        { QStringLiteral("hlfDialogDeleteComment"), TrackPage::hlfDialogDeleteComment },
        { QStringLiteral("SubjectManagerPage"), TrackPage::topicManagement },
        { QStringLiteral("sourceManagerPageRouter"), TrackPage::creTopicSourceTable },
        { QStringLiteral("hlfDialogSelectPlatform"), TrackPage::hlfDialogCreTopicPlatform },
        { QStringLiteral("_createTopicDonePage"), TrackPage::createTopicDone },
        { QStringLiteral("hlfDialogAddLink"), TrackPage::addLink },
        { QStringLiteral("hlfDialogMediaView"), TrackPage::mediaView },
    };
    return table;
}

// Keeps a missing id apart from id 0: none stays none, while 0 becomes "0".
std::optional<QString> idText(const std::optional<qint64> &id)
{
    return id ? std::optional<QString>(QString::number(*id)) : std::nullopt;
}

// The "id" of a record handed over as a QVariant (a gadget with an "id" property); none when the
// value has no such property or it is unset.
std::optional<qint64> gadgetId(const QVariant &value)
{
    // Null for values without a meta-object, such as a plain string, a number or an invalid
    // QVariant.
    const QMetaObject *meta = value.metaType().metaObject();
    if (!meta) {
        return std::nullopt;
    }
    const int index = meta->indexOfProperty("id");
    if (index < 0) {
        return std::nullopt;
    }
    const QVariant id = meta->property(index).readOnGadget(value.constData());
    bool ok = false;
    // `ok` separates a real 0 from a value that does not convert, which gives none.
    const qint64 number = id.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The route's arguments as T, only when they hold exactly that type. Without the check, value<T>()
// would hand back a converted or default-built T for other arguments, and callers could not tell
// it from a real one.
template <typename T> std::optional<T> argumentAs(const RouteInfo &route)
{
    if (route.arguments.metaType() == QMetaType::fromType<T>()) {
        return route.arguments.value<T>();
    }
    return std::nullopt;
}

} // namespace

QZNavigatorObserver &QZNavigatorObserver::getInstance()
{
    // Created on first use and never deleted, so it is not torn down with the other statics at
    // exit.
    static QZNavigatorObserver *instance = new QZNavigatorObserver;
    return *instance;
}

QZNavigatorObserver *QZNavigatorObserver::create(QQmlEngine *, QJSEngine *)
{
    QZNavigatorObserver *instance = &getInstance();
    // Without this the QML engine would own the object its singleton factory returns and delete it
    // along with itself, although C++ code still holds it through getInstance().
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QZNavigator *QZNavigatorObserver::navigator()
{
    // The root object attaches while the signal is being emitted, so m_navigator is read again
    // afterwards; it stays null when nobody answered.
    if (!m_navigator) {
        Q_EMIT stackWanted();
    }
    return m_navigator.data();
}

void QZNavigatorObserver::popToRoot()
{
    // Reads the member instead of calling navigator(), which would emit stackWanted and have a
    // stack built just to go back on it.
    if (m_navigator) {
        m_navigator->popToRoot();
    }
}

QZNavigator *QZNavigatorObserver::attach(QQuickItem *stackView)
{
    if (!stackView) {
        qCCritical(lcApp) << "navigator: no StackView to attach to";
        return nullptr;
    }
    // Attaching the same StackView again keeps the navigator with its routes, and avoids
    // connecting the signals twice.
    if (m_navigator && m_navigator->stackView() == stackView) {
        return m_navigator;
    }
    if (m_navigator) {
        // Deleted from the event loop rather than here, since the old navigator may still be in
        // use further up the call.
        m_navigator->deleteLater();
    }
    // The navigator lives with its StackView.
    m_navigator = new QZNavigator(stackView, stackView);
    QQmlEngine::setObjectOwnership(m_navigator, QQmlEngine::CppOwnership);
    connect(m_navigator.data(), &QZNavigator::pushed, this, &QZNavigatorObserver::didPush);
    connect(m_navigator.data(), &QZNavigator::popped, this, &QZNavigatorObserver::didPop);
    connect(m_navigator.data(), &QZNavigator::userGestureStarted, this, &QZNavigatorObserver::didStartUserGesture);
    Q_EMIT navigatorChanged();
    // Comes after the connections, so that signals raised while taking over the items reach this
    // observer.
    m_navigator->adoptExistingItems();
    return m_navigator;
}

QZNavigator *QZNavigatorObserver::attachToRootStack(QObject *root)
{
    if (!root) {
        return nullptr;
    }
    // findChild searches below `root` but does not test `root` itself, hence the second check. If
    // neither matches, attach() gets null, logs it and returns null.
    auto *stack = root->findChild<QQuickItem *>(QStringLiteral("rootStack"));
    if (!stack && root->objectName() == QLatin1String("rootStack")) {
        stack = qobject_cast<QQuickItem *>(root);
    }
    return attach(stack);
}

void QZNavigatorObserver::detachForTest()
{
    // Only forgets the navigator; it still belongs to its StackView.
    m_navigator = nullptr;
    Q_EMIT navigatorChanged();
}

void QZNavigatorObserver::didPush(const RouteInfo &route, const std::optional<RouteInfo> &previous)
{
    Q_UNUSED(previous)
    if (route.name == QLatin1String(RouteNames::root)) {
        // The first page coming in reports nothing here; its view is sent when a pop uncovers it.
        return;
    }
    // Runs before the topic branch, whose early return would otherwise leave the video playing.
    // Unnamed routes do not stop it.
    if (route.isNamed() && ShellHooks::stopInlineVideo) {
        ShellHooks::stopInlineVideo();
    }
    if (route.name == QLatin1String(RouteNames::subjectDetailPage)) {
        const auto argument = argumentAs<SubjectPageArgument>(route);
        // A topic opened without a source page or with trackClick off leaves here, so neither the
        // click nor the page view below is sent for this push.
        if (!argument || !argument->page || !argument->trackClick) {
            return;
        }
        TrackManager::ClickArgs click;
        click.topicId = idText(argument->topic.id).value_or(QString());
        click.page = argument->page;
        click.content = argument->topic.kind.value_or(0) == 1 ? kTopicEvent : kTopicInterest;
        click.referId = argument->referId;
        click.columnId = argument->columnId;
        if (ShellHooks::trackClick) {
            ShellHooks::trackClick(TrackClick::topic, click);
        }
    }
    trackRoutePage(route);
    if (route.name == QLatin1String(RouteNames::detailPage)) {
        if (const auto argument = argumentAs<FeedDetailArguments>(route)) {
            // Entered by route id here and taken off in didPop when a detail route closes.
            GlobalDetailRoute::feedDetailStack().push(argument->routeId);
        }
    }
}

void QZNavigatorObserver::didPop(const RouteInfo &route, const std::optional<RouteInfo> &previous)
{
    // Closing an unnamed route (a dialogue or sheet) reports nothing; the Android navigation-bar
    // colour it would restore does not exist on the desktop.
    if (!route.isNamed()) {
        return;
    }
    // Routes removed on the way to another have no `previous`. Popping three named routes at once
    // therefore sends one page view, for the route finally shown, while the detail stack below is
    // still popped for each detail route among them.
    if (previous) {
        trackRoutePage(*previous);
    }
    if (route.name == QLatin1String(RouteNames::detailPage)) {
        GlobalDetailRoute::feedDetailStack().pop();
    }
}

// The start of a swipe changes no page, so nothing is reported until a pop is announced.
void QZNavigatorObserver::didStartUserGesture(const RouteInfo &, const std::optional<RouteInfo> &) { }

void QZNavigatorObserver::didPushNamed(const QString &name, const QVariant &arguments)
{
    m_openSheets.append(name);
    didPush(RouteInfo { name, arguments }, std::nullopt);
}

void QZNavigatorObserver::didPopNamed(const QString &name)
{
    // With the same name open twice, the most recent one is taken; a name that is not open is
    // ignored.
    const qsizetype at = m_openSheets.lastIndexOf(name);
    if (at < 0) {
        return;
    }
    // Compared before removal, while the index still matches the size. With A then B open, closing
    // A (index 0 of 2) reports nothing because B still covers it; closing B (index 1 of 2) reports
    // A again.
    const bool wasOnTop = at == m_openSheets.size() - 1;
    m_openSheets.removeAt(at);
    if (!wasOnTop) {
        return;
    }
    std::optional<RouteInfo> below;
    if (!m_openSheets.isEmpty()) {
        // Sheet arguments are not kept in m_openSheets, so a sheet shown again is reported by its
        // name alone.
        below = RouteInfo { m_openSheets.last(), {} };
    } else if (m_navigator) {
        below = m_navigator->topRoute();
    }
    didPop(RouteInfo { name, {} }, below);
}

void QZNavigatorObserver::trackRoutePage(const RouteInfo &route)
{
    // Drops the report when no hook is set.
    auto report = [](TrackPage page, TrackManager::PageArgs args = {}) {
        if (ShellHooks::trackPage) {
            ShellHooks::trackPage(page, std::move(args));
        }
    };
    if (route.name == QLatin1String(RouteNames::root)) {
        // The root route has no page of its own to report; the view is that of the current tab,
        // and nothing is sent while no main tab state is registered.
        const auto *mainTab = qobject_cast<const QZMainTabPageState *>(TrackManager::getInstance().mainTabState.data());
        if (!mainTab) {
            return;
        }
        const TrackPage page = mainTab->currentTrackPage();
        // The subscribe tab also fires its report event and the recommended topics, both ahead of
        // the page view.
        if (page == TrackPage::subscribe) {
            EventBusUtil::fire(ReportEvent { TrackType::subscribe });
            if (ShellHooks::reportRecommendTopics) {
                ShellHooks::reportRecommendTopics();
            }
        }
        report(page);
        return;
    }
    if (route.name == QLatin1String(RouteNames::subjectDetailPage)) {
        const auto argument = argumentAs<SubjectPageArgument>(route);
        if (!argument) {
            return;
        }
        TrackManager::PageArgs args;
        args.topicId = idText(argument->topic.id);
        report(
            argument->topic.kind.value_or(0) == 1 ? TrackPage::topicDetailEvent : TrackPage::topicDetailInterest, args);
        return;
    }
    if (route.name == QLatin1String(RouteNames::detailPage)) {
        const auto argument = argumentAs<FeedDetailArguments>(route);
        if (!argument) {
            return;
        }
        const FeedBeanData &feed = argument->feed;
        TrackManager::PageArgs args;
        args.feedId = idText(feed.id);
        if (!feed.topic) {
            // A feed without a topic gets empty content, and topicId is left untouched.
            args.content = QString();
        } else {
            args.topicId = idText(feed.topic->id);
            args.content = feed.topic->kind.value_or(0) == 1 ? kTopicEvent : kTopicInterest;
        }
        report(TrackPage::contentDetail, args);
        return;
    }
    if (route.name == QLatin1String(RouteNames::specialDetailPage)) {
        TrackManager::PageArgs args;
        // Arguments without a readable id are still reported, with content "0".
        args.content = QString::number(gadgetId(route.arguments).value_or(0));
        report(TrackPage::specialSubject, args);
        return;
    }
    // Names missing from the table send no page view. Both calls return the same static table,
    // which makes the iterators comparable.
    const auto found = pageViewTable().constFind(route.name);
    if (found != pageViewTable().constEnd()) {
        report(found.value());
    }
}
