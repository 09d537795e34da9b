/*
 * Keeps a topic's link tasks and parsed items in two row models and moves entries from the first
 * to the second as tasks finish. A refresh loads the tasks, then the first page of items; loadMore
 * goes on from the stored cursor, and one request flag keeps the two from overlapping. Beside them
 * a timer starts poll cycles that ask about links still being checked. Coroutines that use members
 * after a wait hold a QPointer to this object and stop once it is gone.
 */
#include "feature/subject_manager/subject_manager_source_vm.h"

#include "common/live/live_records.h"
#include "common/net/net_exception.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "feature/subject_manager/subject_manager_prefs.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

using Status = TopicManagerContentSourceStatus;

namespace {

// How many of the first items a finished link is compared with before it is shown at the top.
constexpr size_t kDuplicateWindow = 20;

// An item without an id matches nothing, not even feedId 0, because an empty optional differs from
// every number.
bool sameFeed(const SubjectManagerSourceVM::Entry &entry, qint64 feedId)
{
    return entry->feed && entry->feed->id == feedId;
}

} // namespace

SubjectManagerSourceVM::SubjectManagerSourceVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_linkRows(new SubjectManagerSourceRows(this))
    , m_contentRows(new SubjectManagerSourceRows(this))
{
    createController();
    // Single shot, because pollCycle arms the timer again after its answer is in: a slow request
    // delays the next cycle instead of running beside it.
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, [this]() { pollCycle(); });
    scheduleNextCycle();
}

SubjectManagerSourceVM::~SubjectManagerSourceVM() = default;

SubjectManagerSourceVM::Entry SubjectManagerSourceVM::entryFromItem(const FeedBeanData &feed) const
{
    auto entry = std::make_shared<TopicManagerContentSource>();
    // Status 1 reads as success, so deleteEntry later removes this entry by its item id and not as
    // a link task.
    entry->status = 1;
    entry->feed = feed;
    entry->url = entry->feed->originalUrl().value_or(QString());
    return entry;
}

SubjectManagerSourceVM::Entry SubjectManagerSourceVM::linkWithTask(const QString &taskId) const
{
    const std::vector<Entry> &all = links();
    auto found = std::find_if(all.begin(), all.end(), [&](const Entry &e) { return e->taskId == taskId; });
    return found == all.end() ? nullptr : *found;
}

QCoro::Task<void> SubjectManagerSourceVM::refresh()
{
    if (m_isRequesting) {
        co_return;
    }
    QPointer<SubjectManagerSourceVM> self(this);
    m_isRequesting = true;
    // loadLinks handles its own NetException, so the items are still requested when the task list
    // fails.
    co_await loadLinks();
    if (!self) {
        co_return;
    }
    // Links already finished are dropped before the items are requested. One that finishes during
    // that request stays, since the poll changes the entry shared with the rows, and the merge
    // below picks it up.
    std::erase_if(m_localLinks, [](const Entry &e) { return e->state() == Status::success; });
    std::optional<TopicManagerFeedList> page;
    QString failure;
    try {
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(SubjectManagerGenerator::manual, m_topicId);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        std::vector<Entry> contents;
        if (page->data) {
            for (const FeedBeanData &feed : *page->data) {
                contents.push_back(entryFromItem(feed));
            }
        }
        // Cursor and hasMore change together with the rows and stay as they were after a failure,
        // so loadMore goes on from the page still shown.
        m_cursor = page->cursor;
        m_hasMore = page->hasMore.value_or(false);
        // Links that finished here since the last refresh are shown even when the page lacks them.
        std::vector<Entry> keep;
        // A finished link goes to the front unless the page already has its id; the others stay
        // local. With page [X] and finished links A and B in that order, the rows become [B, A,
        // X].
        for (const Entry &local : m_localLinks) {
            if (local->state() != Status::success) {
                keep.push_back(local);
                continue;
            }
            const qint64 id = local->feed->id.value_or(0);
            if (std::none_of(contents.begin(), contents.end(), [id](const Entry &e) { return sameFeed(e, id); })) {
                contents.insert(contents.begin(), local);
            }
        }
        m_localLinks = std::move(keep);
        m_contentRows->reset(std::move(contents));
    } else {
        showToast(failure);
    }
    m_isRequesting = false;
    m_isFirstLoading = false;
    controller()->qzFinishRefresh(m_hasMore);
    m_hasContent = !isEmpty();
    emit hasContentChanged();
    rebuild();
}

QCoro::Task<void> SubjectManagerSourceVM::loadLinks()
{
    // Unfinished links added earlier are dropped before the request, so once the task list arrives
    // it alone decides whether they stay. Those added during the wait are merged below: tasks [T1,
    // T2] and a new T3 give [T1, T2, T3], while a new T2 is not listed twice.
    std::erase_if(m_localLinks, [](const Entry &e) { return e->state() != Status::success; });
    QPointer<SubjectManagerSourceVM> self(this);
    try {
        std::vector<TopicManagerContentSource> tasks = co_await SubjectManagerNet::getTasks(QString::number(m_topicId));
        if (!self) {
            co_return;
        }
        std::vector<Entry> links;
        links.reserve(tasks.size());
        for (TopicManagerContentSource &task : tasks) {
            links.push_back(std::make_shared<TopicManagerContentSource>(std::move(task)));
        }
        // Links added while the list was on its way.
        std::vector<Entry> keep;
        for (const Entry &local : m_localLinks) {
            if (local->state() == Status::success) {
                keep.push_back(local);
                continue;
            }
            if (std::none_of(links.begin(), links.end(), [&](const Entry &e) { return e->taskId == local->taskId; })) {
                links.push_back(local);
            }
        }
        m_linkRows->reset(std::move(links));
        m_localLinks = std::move(keep);
        linkStateChanged();
    } catch (const NetException &e) {
        qCInfo(lcNet).noquote() << "link tasks keep their last state:" << e.toString();
    }
}

QCoro::Task<void> SubjectManagerSourceVM::loadMore()
{
    // Tested before the request flag, so reaching the end of the list is answered at once and
    // without a request.
    if (!m_hasMore) {
        controller()->qzFinishLoad(false);
        rebuild();
        co_return;
    }
    if (m_isRequesting) {
        co_return;
    }
    QPointer<SubjectManagerSourceVM> self(this);
    m_isRequesting = true;
    std::optional<TopicManagerFeedList> page;
    QString failure;
    try {
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(
            SubjectManagerGenerator::manual, m_topicId, m_cursor);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        // Taken over even when the page carries no data; after a failure the old cursor stays and
        // the next call asks for the same page again.
        m_cursor = page->cursor;
        m_hasMore = page->hasMore.value_or(false);
        if (page->data) {
            std::vector<Entry> more;
            for (const FeedBeanData &feed : *page->data) {
                more.push_back(entryFromItem(feed));
            }
            m_contentRows->append(std::move(more));
        }
    } else {
        showToast(failure);
    }
    m_isRequesting = false;
    controller()->qzFinishLoad(m_hasMore);
    rebuild();
}

// Does nothing once dispose() has cleared m_isPolling, which ends the chain even when a cycle
// finishes after that.
void SubjectManagerSourceVM::scheduleNextCycle()
{
    if (m_isPolling) {
        m_pollTimer.start(m_pollInterval);
    }
}

QCoro::Task<void> SubjectManagerSourceVM::pollCycle()
{
    if (!m_isPolling) {
        co_return;
    }
    ++m_pollCycles;
    qCInfo(lcNet) << "轮询中";
    QPointer<SubjectManagerSourceVM> self(this);
    // The entries are copied out before the wait, because the rows can be reset, extended or
    // shortened while the request runs. A link being retried is not in the checking state and is
    // left out until manageLink has answered.
    std::vector<Entry> checking;
    for (const Entry &link : links()) {
        if (link->state() == Status::checking) {
            checking.push_back(link);
        }
    }
    // With nothing to ask about, the cycle sends no request but still schedules the next one, so
    // links added later are picked up.
    if (checking.empty()) {
        beginAnimation(false);
        scheduleNextCycle();
        co_return;
    }
    QStringList ids;
    for (const Entry &link : checking) {
        ids.append(link->taskId);
    }
    std::optional<std::vector<TopicManagerContentSource>> answer;
    try {
        answer = co_await SubjectManagerNet::fetchTasks(ids);
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "link task poll:" << e.toString();
    }
    if (!self) {
        co_return;
    }
    if (answer) {
        bool changed = false;
        for (TopicManagerContentSource &task : *answer) {
            if (task.state() == Status::checking) {
                continue;
            }
            changed = true;
            // Looked up again by task id, as the link may have been deleted during the wait.
            // Status and item are both set before entryChanged, so the row redraws with values
            // that belong together.
            if (Entry link = linkWithTask(task.taskId)) {
                link->status = task.status;
                link->feed = std::move(task.feed);
                m_linkRows->entryChanged(link);
            }
        }
        if (changed) {
            // Finished links have to leave first: linkStateChanged works out the animation from
            // the links that remain.
            dumplingLinksToContentsSources();
            linkStateChanged();
        }
    }
    scheduleNextCycle();
}

void SubjectManagerSourceVM::dumplingLinksToContentsSources()
{
    const std::vector<Entry> finished
        = m_linkRows->removeIf([](const Entry &e) { return e->state() == Status::success; });
    for (const Entry &entry : finished) {
        const qint64 id = entry->feed->id.value_or(0);
        const std::vector<Entry> &contents = m_contentRows->entries();
        // The window shrinks with the list: 3 items give 3 comparisons, 50 give 20. It is worked
        // out anew for each entry because an insert can invalidate iterators into the vector. A
        // link whose item is found here is not inserted, though it has already left the link rows.
        const auto window = contents.begin() + qsizetype(std::min(kDuplicateWindow, contents.size()));
        if (std::none_of(contents.begin(), window, [id](const Entry &e) { return sameFeed(e, id); })) {
            m_contentRows->insert(0, { entry });
        }
    }
}

// Has to run after a link row or status has changed, not before: the animation goes on while at
// least one link reports showLoading, and that is read from the rows as they stand.
void SubjectManagerSourceVM::linkStateChanged()
{
    beginAnimation(std::any_of(links().begin(), links().end(), [](const Entry &e) { return e->showLoading(); }));
    rebuild();
}

void SubjectManagerSourceVM::beginAnimation(bool run)
{
    if (m_animating != run) {
        m_animating = run;
        emit animatingChanged();
    }
}

QCoro::Task<void> SubjectManagerSourceVM::retryLink(Entry entry)
{
    QPointer<SubjectManagerSourceVM> self(this);
    // This status is neither failed nor checking, so retryTask ignores a second tap and the poll
    // does not ask about the task until the answer sets 0 or 2.
    entry->status = kRetryingStatus;
    m_linkRows->entryChanged(entry);
    linkStateChanged();
    bool accepted = false;
    try {
        accepted = co_await SubjectManagerNet::manageLink(LinkManageE::retry, entry->taskId);
    } catch (const NetException &) {
    }
    // A refusal and an exception both give 2, so the link can be retried again; an accepted retry
    // gives 0, which the poll follows. The coroutine's own copy keeps the entry alive, so this
    // write is valid even when the view model is gone.
    entry->status = accepted ? 0 : 2;
    if (self) {
        m_linkRows->entryChanged(entry);
        linkStateChanged();
    }
}

void SubjectManagerSourceVM::retryTask(const QString &taskId)
{
    if (Entry entry = linkWithTask(taskId); entry && entry->state() == Status::failed) {
        retryLink(entry);
    }
}

QCoro::Task<bool> SubjectManagerSourceVM::deleteEntry(Entry entry)
{
    // One deletion at a time: a call made while another runs gets false, without a request or a
    // toast.
    if (m_isDeleting) {
        co_return false;
    }
    QPointer<SubjectManagerSourceVM> self(this);
    m_isDeleting = true;
    bool deleted = false;
    QString failure;
    // A finished entry is deleted as an item by feed id, any other as a link by task id. Rows are
    // then matched by id and not by pointer, because a refresh during the wait may have replaced
    // the entry with a new object.
    if (entry->state() == Status::success) {
        const qint64 feedId = entry->feed->id.value_or(0);
        try {
            co_await SubjectManagerNet::deleteFeed(feedId);
            deleted = true;
        } catch (const NetException &e) {
            failure = e.toString();
        }
        if (!self) {
            co_return deleted;
        }
        if (deleted) {
            showToast(QStringLiteral("删除成功"));
            m_contentRows->removeIf([feedId](const Entry &e) { return sameFeed(e, feedId); });
            rebuild();
        }
    } else {
        const QString taskId = entry->taskId;
        try {
            deleted = co_await SubjectManagerNet::manageLink(LinkManageE::delete_, taskId);
        } catch (const NetException &e) {
            failure = e.toString();
        }
        if (!self) {
            co_return deleted;
        }
        if (deleted) {
            m_linkRows->removeIf([&taskId](const Entry &e) { return e->taskId == taskId; });
            linkStateChanged();
        }
    }
    if (!deleted) {
        showToast(failure);
    }
    m_isDeleting = false;
    co_return deleted;
}

// The entry is taken by value, so the coroutine still holds it after the rows it came from have
// changed. When deleteEntry turns a call down, deleteFinished is sent with false.
QCoro::Task<void> SubjectManagerSourceVM::deleteAndReport(Entry entry, bool track)
{
    if (track) {
        TrackManager::ClickArgs click;
        click.page = TrackPage::topicManagement;
        click.topicId = QString::number(m_topicId);
        click.feedId = QString::number(entry->feed ? entry->feed->id.value_or(0) : 0);
        TrackManager::click(TrackClick::delete_, click);
    }
    QPointer<SubjectManagerSourceVM> self(this);
    const bool deleted = co_await deleteEntry(entry);
    if (self) {
        emit self->deleteFinished(deleted);
    }
}

void SubjectManagerSourceVM::deleteLink(const QString &taskId)
{
    if (Entry entry = linkWithTask(taskId)) {
        deleteAndReport(entry, false);
    }
}

void SubjectManagerSourceVM::confirmDeleteContent(const QString &feedIdText)
{
    bool ok = false;
    const qint64 feedId = feedIdText.toLongLong(&ok);
    if (!ok) {
        return;
    }
    // Items are searched before links and the first match is used; an id found in neither list
    // ends without deleteFinished.
    for (const auto *list : { &contents(), &links() }) {
        auto found = std::find_if(list->begin(), list->end(), [feedId](const Entry &e) { return sameFeed(e, feedId); });
        if (found != list->end()) {
            deleteAndReport(*found, true);
            return;
        }
    }
}

QVariant SubjectManagerSourceVM::tapContent(int row)
{
    // The row redraws from its live record's change.
    const QSharedPointer<LiveFeed> feed = m_contentRows->liveAt(row);
    if (!feed) {
        return {};
    }
    feed->markRead(true);
    // The variant carries a plain pointer that does not keep the record alive; the shared pointer
    // held for the row does.
    return QVariant::fromValue<QObject *>(feed.data());
}

void SubjectManagerSourceVM::manualAddLink(Entry entry)
{
    // The same entry goes into both lists: the rows show it, and the local list lets loadLinks add
    // it again when a task list requested earlier lacks it.
    m_localLinks.push_back(entry);
    m_linkRows->append({ entry });
    setLocalBannerNotShowAnymore();
    m_hasContent = true;
    emit hasContentChanged();
    linkStateChanged();
}

void SubjectManagerSourceVM::addTask(const QString &url, const QString &taskId)
{
    auto entry = std::make_shared<TopicManagerContentSource>();
    entry->url = url;
    entry->status = 0;
    entry->taskId = taskId;
    manualAddLink(entry);
}

bool SubjectManagerSourceVM::doNotShowTipBanner() const
{
    return SpUtils::getBool(QString::fromLatin1(SubjectManagerPrefs::secondBanner)).value_or(false);
}

void SubjectManagerSourceVM::setLocalBannerNotShowAnymore()
{
    if (SpUtils::isOpen()) {
        SpUtils::setBool(QString::fromLatin1(SubjectManagerPrefs::secondBanner), true);
    }
}

void SubjectManagerSourceVM::dispose()
{
    // A cycle waiting for its answer has no timer to stop, so the flag is cleared as well;
    // scheduleNextCycle finds it cleared when that cycle ends.
    m_isPolling = false;
    m_pollTimer.stop();
    beginAnimation(false);
    qCInfo(lcNet) << "SubjectManagerSourceVM 释放了";
    QZSetStateBaseVM::dispose();
}
