/*
 * Holds the home page's tabs, loads the subscribed topics behind them and steers the subscribe bar
 * from pointer movement. HomeTabsModel presents the view model's own list with a combined row in
 * front, so changes to that list go through the model to keep the views in step. initState
 * connects login and subscription events and starts loading once the session is known; refresh
 * fetches into a separate loader and takes over its result only if page and loader still exist.
 * The pointer methods expect pointerDown, then moves, then pointerUp, and share the start position
 * and direction between them.
 */
#include "feature/home/qz_home_page_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/session/login_changes.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "feature/home/home_feed_types.h"
#include "feature/home/subscribe_bar_state.h"

#include <QPointer>
#include <QTimer>

namespace {
int s_reportDelayMs = 800;
}

// The model does not own the list, so the list must outlive it.
HomeTabsModel::HomeTabsModel(std::vector<TopicBeanData> *list, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list)
{
}

int HomeTabsModel::rowCount(const QModelIndex &parent) const
{
    // One more than the topics, for the combined row: no topics still give one row.
    return parent.isValid() ? 0 : int(m_list->size()) + 1;
}

QVariant HomeTabsModel::data(const QModelIndex &index, int role) const
{
    // The row may equal the list size because topics start at row 1: with 3 topics, rows 0 to 3
    // are valid.
    if (!index.isValid() || index.row() < 0 || index.row() > int(m_list->size())) {
        return {};
    }
    if (role == IsCombinedRole) {
        return index.row() == 0;
    }
    if (index.row() == 0) {
        switch (role) {
        case TitleRole:
            return QStringLiteral("综合");
        case TopicIdRole:
            return QStringLiteral("0");
        case IconRole:
            return QString();
        case DisplayTimeRole:
            return qint64(0);
        default:
            return {};
        }
    }
    const TopicBeanData &t = (*m_list)[size_t(index.row() - 1)];
    switch (role) {
    case TopicIdRole:
        return t.id ? QString::number(*t.id) : QStringLiteral("0");
    case TitleRole:
        return t.title.value_or(QString());
    case IconRole:
        return t.icon.value_or(QString());
    case DisplayTimeRole:
        return t.displayTime;
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeTabsModel::roleNames() const
{
    return { { TopicIdRole, "topicId" }, { TitleRole, "title" }, { IconRole, "icon" },
        { DisplayTimeRole, "displayTime" }, { IsCombinedRole, "isCombined" } };
}

// The change must run between the two calls, so that views drop their rows before the list is
// different.
void HomeTabsModel::reset(std::function<void()> change)
{
    beginResetModel();
    change();
    endResetModel();
}

void HomeTabsModel::append(const TopicBeanData &topic)
{
    // With 2 topics the rows are 0 to 2 and the new one is 3.
    const int row = int(m_list->size()) + 1;
    beginInsertRows({}, row, row);
    m_list->push_back(topic);
    endInsertRows();
}

// Takes an index into the topic list, not a row; the combined row shifts it by one.
void HomeTabsModel::removeAt(int topicIndex)
{
    beginRemoveRows({}, topicIndex + 1, topicIndex + 1);
    m_list->erase(m_list->begin() + topicIndex);
    endRemoveRows();
}

QZHomePageState::QZHomePageState(QObject *parent)
    : QObject(parent)
{
}

void QZHomePageState::setReportDelayForTest(int ms)
{
    s_reportDelayMs = ms;
}

void QZHomePageState::initState()
{
    // A second call would register the listeners again and handle each event twice.
    if (m_started) {
        return;
    }
    m_started = true;
    listenToLoginChanges(this, [this](bool loggedIn) {
        // What the former session started ends here: its topics must not become this session's
        // tabs, nor their pages ask for its feeds.
        dropSessionRequest();
        m_isLogin = loggedIn;
        // The pages are built again after a login; the new combined page loads at once.
        m_isFirstBuild = true;
        Q_EMIT isFirstBuildChanged();
        if (!m_isLogin) {
            // Only the combined row is left after this, hence the tab index of 0 below.
            m_tabs.reset([this] { m_vm.clear(); });
            m_tabIndex = 0;
            Q_EMIT tabIndexChanged();
        }
        Q_EMIT changed();
        // Loading topics needs a session; the logged-out page asks for nothing.
        if (m_isLogin) {
            startRefresh();
        }
    });
    EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &e) { onSubject(e); });
    if (UserModel::get().isLoading()) {
        // Opened while the stored session is still being read: the read decides which page shows.
        startAfterSessionRead();
    } else {
        startWithSession();
    }
}

void QZHomePageState::startWithSession()
{
    m_isLogin = UserModel::get().getUserData().has_value();
    Q_EMIT changed();
    if (m_isLogin) {
        startRefresh();
    }
}

QCoro::Task<void> QZHomePageState::startAfterSessionRead()
{
    // The page may be destroyed during the wait; touching this afterwards would then be invalid.
    QPointer<QZHomePageState> self(this);
    co_await UserModel::get().waitUntilLoaded();
    if (self) {
        self->startWithSession();
    }
}

QVariantList QZHomePageState::topics() const
{
    QVariantList out;
    for (const TopicBeanData &t : m_vm.list) {
        // A topic without an id gets 0 and "0", the same id text as the combined tab.
        out.append(QVariantMap {
            { QStringLiteral("id"), t.id ? *t.id : 0 },
            { QStringLiteral("idText"), t.id ? QString::number(*t.id) : QStringLiteral("0") },
            { QStringLiteral("title"), t.title.value_or(QString()) },
            { QStringLiteral("icon"), t.icon.value_or(QString()) },
            { QStringLiteral("displayTime"), t.displayTime },
        });
    }
    return out;
}

void QZHomePageState::setTabIndex(int index)
{
    // Signals only a real change, so a view writing back the index it has just read causes no
    // further round.
    if (index != m_tabIndex) {
        m_tabIndex = index;
        Q_EMIT tabIndexChanged();
    }
}

void QZHomePageState::dropSessionRequest()
{
    // Deleting the loader ends its request's continuation: the answer is read by no one.
    delete m_request.data();
}

QCoro::Task<void> QZHomePageState::refresh()
{
    // One load at a time.
    if (!m_isLogin || m_request) {
        co_return;
    }
    QPointer<QZHomePageState> self(this);
    // Loading into an object of its own lets dropSessionRequest cancel the request without
    // touching the tabs.
    auto *request = new SubscribedTopicsLoader(this);
    // It starts from what the tabs show, so that an answer it does not take keeps that.
    request->list = m_vm.list;
    request->loading = m_vm.loading;
    request->blankStatus = m_vm.blankStatus;
    request->hasMore = m_vm.hasMore;
    request->offset = m_vm.offset;
    request->subscribedCount = m_vm.subscribedCount;
    m_request = request;
    QPointer<SubscribedTopicsLoader> alive(request);
    co_await request->getList(kMaxTopics, 1);
    // After a session change m_request may already hold a newer loader, so a dropped one must
    // leave it alone.
    if (!self || !alive) {
        co_return;
    }
    m_request = nullptr;
    // Deletion waits for the event loop, so the fields read below are still there.
    request->deleteLater();
    m_vm.loading = request->loading;
    m_vm.blankStatus = request->blankStatus;
    m_vm.hasMore = request->hasMore;
    m_vm.offset = request->offset;
    m_vm.subscribedCount = request->subscribedCount;
    // Every topic page is built anew and loads again.
    m_tabs.reset([this, request] { m_vm.list = std::move(request->list); });
    Q_EMIT combinedResetRequested(topicCount());
    m_tabIndex = 0;
    // Raised before the two signals that follow, so their handlers already see the new generation.
    ++m_keyGeneration;
    Q_EMIT tabIndexChanged();
    Q_EMIT changed();
    if (topicCount() > 0) {
        Q_EMIT topBarShowRequested();
    }
}

void QZHomePageState::retry()
{
    // Replaces the blank page with the loading state before the load starts.
    m_vm.loading = true;
    m_vm.blankStatus = BlankPageStatus::none;
    Q_EMIT changed();
    startRefresh();
}

void QZHomePageState::clickCurrentTab()
{
    EventBusUtil::fire(HomeRefreshEvent { m_tabIndex });
}

void QZHomePageState::onPageChangedReport(int index)
{
    // Each page change has its own timer and keeps its own index, so quick changes are reported
    // one by one. Timers still pending when the page is destroyed are dropped.
    QTimer::singleShot(s_reportDelayMs, this, [this, index] { Q_EMIT reportRequested(index); });
}

void QZHomePageState::onSubject(const SubjectOperatorEvent &e)
{
    // Action 1 adds a topic; any other value is handled below as a removal.
    if (e.action == 1) {
        // At the limit the event is ignored and no tab is replaced.
        if (topicCount() >= kMaxTopics || !e.topicBeanData) {
            return;
        }
        // A topic that already has its tab (an event repeated by another page) gets no second one.
        const std::optional<qint64> id = e.topicBeanData->id;
        for (const TopicBeanData &t : m_vm.list) {
            if (t.id == id) {
                return;
            }
        }
        // Read before the append, since afterwards the list is never empty.
        const bool wasEmpty = m_vm.list.empty();
        m_tabs.append(*e.topicBeanData);
        // The new tab goes to the end, so the current index still names the same page.
        const int kept = m_tabIndex;
        Q_EMIT changed();
        Q_EMIT jumpToPage(kept);
        if (wasEmpty) {
            Q_EMIT switchToTopicDataRequested(true);
            Q_EMIT topBarGrowRequested();
        }
        return;
    }
    // The event names the topic by text, so the ids are compared as text; a topic without an id
    // never matches.
    auto it = std::find_if(m_vm.list.begin(), m_vm.list.end(),
        [&](const TopicBeanData &t) { return t.id && QString::number(*t.id) == e.topicId; });
    if (it == m_vm.list.end()) {
        return;
    }
    m_tabs.removeAt(int(it - m_vm.list.begin()));
    // Returns to the combined tab even when the removed topic was not the selected one.
    m_tabIndex = 0;
    Q_EMIT tabIndexChanged();
    Q_EMIT changed();
    Q_EMIT jumpToPage(0);
    if (m_vm.list.empty()) {
        Q_EMIT switchToTopicDataRequested(false);
    }
    if (e.refreshHome) {
        Q_EMIT combinedResetRequested(topicCount());
    }
}

void QZHomePageState::pointerDown(double x, double y, double scrollDistance)
{
    m_startY = y;
    m_startX = x;
    m_deltaY = m_deltaX = 0;
    m_startScrollDistance = scrollDistance;
    // The first move that counts decides the direction. m_lastY needs no reset, because it is
    // compared only once a direction is set, and each move that sets one also stores it.
    m_directionSet = false;
    m_isMovingUp = false;
}

void QZHomePageState::pointerMove(double x, double y)
{
    m_deltaY = y - m_startY;
    m_deltaX = x - m_startX;
    // A mostly sideways move counts only with enough vertical travel: 60 across and 30 up is
    // ignored, 60 across and 55 up goes on. Downward the limit is upThreshold.
    if (std::abs(m_deltaY) < std::abs(m_deltaX)) {
        if (!m_bar || (m_deltaY < 0 && std::abs(m_deltaY) < 50)
            || (m_deltaY > 0 && m_deltaY < SubscribeBarState::upThreshold())) {
            return;
        }
    }
    if (!m_directionSet) {
        m_directionSet = true;
        m_isMovingUp = y <= m_startY;
    } else if ((m_isMovingUp && y > m_lastY) || (!m_isMovingUp && y < m_lastY)) {
        // The finger turned: the drag starts again from here.
        m_startY = y;
        m_directionSet = false;
        m_isMovingUp = false;
    }
    // A collapsed bar cannot go further up nor an expanded one further down, so only the position
    // is remembered.
    if (m_bar
        && ((m_isMovingUp && m_bar->settledStatus() == SubscribeBarState::collapsed)
            || (!m_isMovingUp && m_bar->settledStatus() == SubscribeBarState::expand))) {
        m_lastY = y;
        return;
    }
    // Only a finger above its starting point drags the bar; a downward move sends it no value.
    if (m_deltaY < 0 && m_bar) {
        m_bar->setDragValue(m_deltaY);
    }
    m_lastY = y;
}

void QZHomePageState::pointerUp()
{
    if (m_deltaY < 0 && m_bar) {
        m_bar->handlePointerUpAnimation(m_deltaY);
    }
}

void QZHomePageState::velocityCheck(double scrollDistance)
{
    // Compares with the distance stored at pointerDown: from 500 to 380 is 120 and expands the
    // bar, from 500 to 420 does not.
    if (m_startScrollDistance - scrollDistance > 100 && m_bar) {
        m_bar->handleExpandAnimation();
    }
    // Clears the start so that a repeated check without a new press does not expand the bar again
    // at a distance of 0 or more.
    m_startScrollDistance = 0;
}

void QZHomePageState::headerPulled(double extent)
{
    // Compared with the former extent before that is overwritten. Growing from 20 to 35 expands
    // the bar; springing back from 35 to 10 does not.
    const bool pulledOut = extent > 0 && extent > m_headerExtent;
    m_headerExtent = extent;
    if (pulledOut) {
        expandCollapsedBar();
    }
}

void QZHomePageState::topWheeled()
{
    expandCollapsedBar();
}

void QZHomePageState::expandCollapsedBar()
{
    // Shared by the header pull and the wheel; a bar in any other status is left as it is, so
    // repeated calls do not restart the animation once that status has changed.
    if (m_bar && m_bar->touchStatus() == SubscribeBarState::collapsed) {
        m_bar->handleExpandAnimation();
    }
}

void QZHomePageState::trackMySubscribed()
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::subscribe;
    TrackManager::click(TrackClick::mySubscribed, args);
}
