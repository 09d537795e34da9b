/*
 * Runs the feed pages of the home tab: one combined page and one page per topic, over a shared
 * base that handles re-taps, exposure reports and disposal. Each page's start registers the re-tap
 * listener and creates the view model; until then refreshes and pulls do nothing. A refresh awaits
 * the view model, then schedules the exposure report if the page still lives. A topic page also
 * stores its newest display time, which the top bar compares against for its dot.
 */
#include "feature/home/subscribe_base_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/good_reputation/reputation_manager.h"

#include <QPointer>
#include <QTimer>

namespace {
// Both delays are in milliseconds and shared by every page in the process.
int s_subscribeReportDelayMs = 500;
int s_resetDelayMs = 200;
} // namespace

SubscribeBaseState::SubscribeBaseState(QObject *parent)
    : QObject(parent)
{
}

SubscribeBaseState::~SubscribeBaseState()
{
    dispose();
}

void SubscribeBaseState::setDelaysForTest(int reportMs, int resetMs)
{
    s_subscribeReportDelayMs = reportMs;
    s_resetDelayMs = resetMs;
}

int SubscribeBaseState::reportDelayMs()
{
    return s_subscribeReportDelayMs;
}

int SubscribeBaseState::resetDelayMs()
{
    return s_resetDelayMs;
}

void SubscribeBaseState::start()
{
    EventBusUtil::listen<HomeRefreshEvent>(this, [this](const HomeRefreshEvent &e) {
        // A disposed page can still exist as an object and receive events, so the flag is checked
        // before the call reaches the subclass's clickCurrentTab.
        if (!m_disposed) {
            clickCurrentTab(e.index);
        }
    });
}

void SubscribeBaseState::setViewModel(SubscribeRecommendViewmodel *vm)
{
    m_viewModel = vm;
    Q_EMIT viewModelChanged();
}

void SubscribeBaseState::startLoadMore()
{
    if (m_viewModel) {
        m_viewModel->startLoadMore();
    }
}

void SubscribeBaseState::addExposure(const QString &text)
{
    if (!text.isEmpty()) {
        exposedIds.append(text);
    }
}

void SubscribeBaseState::sendRequestReport()
{
    TrackManager::ViewArgs args;
    // Type "2" marks a page showing recommendations only; everything else, including a page with
    // no view model, reports "3".
    args.type
        = m_viewModel && m_viewModel->dataType() == DataType::recommendOnly ? QStringLiteral("2") : QStringLiteral("3");
    TrackManager::view(TrackView::subscribe, exposedIds.join(kSeparator), args);
}

void SubscribeBaseState::pullToRefresh()
{
    // A re-tap during a running request is dropped, not queued.
    if (!m_viewModel || m_viewModel->isRequesting()) {
        return;
    }
    Q_EMIT refreshPulled();
    m_viewModel->controller()->callRefresh(200);
}

void SubscribeBaseState::scheduleReport()
{
    // With this as the timer's context, destroying the page cancels the pending report.
    QTimer::singleShot(s_subscribeReportDelayMs, this, [this] { reportElement(); });
}

void SubscribeBaseState::trackDiscoveryClick()
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::subscribe;
    TrackManager::click(TrackClick::discovery, args);
}

void SubscribeBaseState::detailClosed(const QString &feedId, int delayMs)
{
    if (feedId.isEmpty()) {
        return;
    }
    // The id is captured by value because the reference parameter may be gone when the timer
    // fires.
    QTimer::singleShot(delayMs, this,
        [feedId] { ReputationManager::instance().requtationChoose(DialogueEvaluateContent::readThree, feedId); });
}

bool SubscribeBaseState::hasToken() const
{
    return UserModel::get().isTokenNotEmpty();
}

void SubscribeBaseState::dispose()
{
    // The page calls this when it goes and the destructor calls it again, so the flag makes the
    // second call a no-op.
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    QZTrackElementReport::dispose();
    if (m_viewModel) {
        m_viewModel->dispose();
    }
}

// ---------------------------------------------------------------------------------------------

HomeSubcribeListPageState::HomeSubcribeListPageState(QObject *parent)
    : SubscribeBaseState(parent)
{
}

void HomeSubcribeListPageState::start()
{
    // A second start would otherwise register another listener and replace the view model.
    if (viewModel()) {
        return;
    }
    SubscribeBaseState::start();
    // The count is read here once; later changes of feed type come through resetData or the
    // switchToTopicData flag.
    setViewModel(new SubscribeRecommendViewmodel(
        m_subscribedCount != 0 ? DataType::topicOnly : DataType::recommendOnly, {}, this));
    if (m_refreshOnCreate) {
        startRefresh();
    }
}

QCoro::Task<void> HomeSubcribeListPageState::refresh()
{
    SubscribeRecommendViewmodel *vm = viewModel();
    if (!vm || m_disposed) {
        co_return;
    }
    // The switch is used up by one refresh, and must come before the request so that this request
    // already loads the subscribed feed.
    if (switchToTopicData) {
        vm->setDataType(DataType::topicOnly);
        switchToTopicData = false;
    }
    // The page may be destroyed while the request is awaited, so from there on it is reached
    // through the guarded pointer instead of this.
    QPointer<HomeSubcribeListPageState> self(this);
    co_await vm->refresh();
    if (self && !self->m_disposed) {
        self->scheduleReport();
    }
}

void HomeSubcribeListPageState::clickCurrentTab(int index)
{
    // Index 0 is the combined page's own place in the page view.
    if (index == 0 || m_anyIndexRefreshes) {
        pullToRefresh();
    }
}

void HomeSubcribeListPageState::resetData(int subscribedCount)
{
    if (!viewModel()) {
        return;
    }
    viewModel()->reset();
    // A pending switch is cleared because the count now decides the type: 0 gives recommendations,
    // 3 the subscribed feed. Left set, it would override a count of 0 at the next refresh.
    switchToTopicData = false;
    viewModel()->setDataType(subscribedCount != 0 ? DataType::topicOnly : DataType::recommendOnly);
}

void HomeSubcribeListPageState::resetDataAndRefresh(int subscribedCount)
{
    resetData(subscribedCount);
    Q_EMIT scrollToTopRequested();
    if (viewModel()) {
        viewModel()->rebuild();
    }
    // The refresh waits for the reset delay, after the scroll and rebuild; a page destroyed
    // meanwhile never starts it.
    QTimer::singleShot(resetDelayMs(), this, [this] { startRefresh(); });
}

// ---------------------------------------------------------------------------------------------

HomeTopicFeedPageState::HomeTopicFeedPageState(QObject *parent)
    : SubscribeBaseState(parent)
{
}

void HomeTopicFeedPageState::start()
{
    if (viewModel()) {
        return;
    }
    SubscribeBaseState::start();
    // The topic id is handed over here, so it has to be set before start.
    setViewModel(new SubscribeRecommendViewmodel(DataType::topicOnly, m_topicId, this));
}

QString HomeTopicFeedPageState::displayTimeKey(const QString &topicId)
{
    // SubscribeBarState builds its dot lookups with this same function, so changing the format
    // affects both and orphans times already stored. Topic "12" gives
    // "subscribeDisplayTime_id_12".
    return QStringLiteral("subscribeDisplayTime_id_") + topicId;
}

QCoro::Task<void> HomeTopicFeedPageState::refresh()
{
    SubscribeRecommendViewmodel *vm = viewModel();
    if (!vm || m_disposed) {
        co_return;
    }
    QPointer<HomeTopicFeedPageState> self(this);
    co_await vm->refresh();
    if (!self || self->m_disposed) {
        co_return;
    }
    // Storing comes after the await because the newest time is taken from the rows just loaded.
    self->storeDisplayTime();
    self->scheduleReport();
}

void HomeTopicFeedPageState::storeDisplayTime()
{
    SubscribeRecommendViewmodel *vm = viewModel();
    if (!vm || vm->userFeedCount() == 0 || !m_hasTopBar) {
        return;
    }
    // A topic page that refreshes without being the selected one must not mark its content as
    // seen, or its dot would vanish unread.
    if (m_selectedTopicId != m_topicId) {
        return;
    }
    if (!SpUtils::isOpen()) {
        return;
    }
    const QString key = displayTimeKey(m_topicId);
    const qint64 stored = SpUtils::getInt(key).value_or(0);
    const qint64 newest = vm->newestDisplayTime();
    // Only a later time is written: with 500 stored, a newest of 400 changes nothing.
    if (stored < newest) {
        SpUtils::setInt(key, newest);
    }
}

void HomeTopicFeedPageState::clickCurrentTab(int index)
{
    // Each topic page answers just to its own index, so one re-tap event sent to all pages
    // refreshes the page it names.
    if (index == m_pageIndex) {
        pullToRefresh();
    }
}
