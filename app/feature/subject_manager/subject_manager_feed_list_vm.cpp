/*
 * Pages the synced stream of one topic into a list model and deletes single items from it. A page
 * request passes the model's beginRequest() gate, awaits the network, then reports to the model,
 * the refresh controller and the bound views in that order, so hasMore() is already settled when
 * the controller gets it. Refresh and load more share the gate, while a deletion has its own flag
 * and can run beside them. A coroutine can outlive the object, so a QPointer is checked after an
 * await before members are touched.
 */
#include "feature/subject_manager/subject_manager_feed_list_vm.h"

#include "common/net/net_exception.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "feature/subject_manager/subject_manager_prefs.h"
#include "model/live/live_feed.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

SubjectManagerFeedListVM::SubjectManagerFeedListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_rows(new SubjectFeedListModel(CurrentPage::defaultPage, this))
    , m_listRows(new SubjectListRows({ SubjectListRows::Header }, m_rows, this))
{
    createController();
}

LiveFeed *SubjectManagerFeedListVM::feedAt(int row) const
{
    // The returned pointer does not keep the item alive.
    return m_rows->at<LiveFeed>(row).data();
}

QCoro::Task<void> SubjectManagerFeedListVM::refresh()
{
    if (!m_rows->beginRequest()) {
        co_return;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    // Stays empty when the call fails, which tells a failure from a page without items below.
    std::optional<TopicManagerFeedList> page;
    try {
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(SubjectManagerGenerator::synced, m_topicId);
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "synced content refresh:" << e.toString();
    }
    if (!self) {
        co_return;
    }
    // A reply without data counts as an empty page, and one without hasMore as the last page.
    if (page) {
        m_rows->finishRefresh(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_rows->finishFailure();
    }
    // Reached after a failure as well, or the controller would never learn that its refresh ended.
    controller()->qzFinishRefresh(hasMore());
    rebuild();
}

QCoro::Task<void> SubjectManagerFeedListVM::loadMore()
{
    // The running refresh resets the footer when it ends.
    if (!m_rows->beginRequest()) {
        co_return;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    std::optional<TopicManagerFeedList> page;
    try {
        // The cursor is read before the coroutine suspends, so the request continues from the page
        // the model holds at this moment.
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(
            SubjectManagerGenerator::synced, m_topicId, m_rows->cursor());
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "synced content load more:" << e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        m_rows->finishLoadMore(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_rows->finishFailure();
    }
    controller()->qzFinishLoad(hasMore());
    rebuild();
}

QCoro::Task<bool> SubjectManagerFeedListVM::deleteFeed(qint64 feedId)
{
    // One deletion at a time: a second one is refused silently, whichever item it names.
    if (m_isDeleting) {
        co_return false;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    m_isDeleting = true;
    bool deleted = false;
    try {
        co_await SubjectManagerNet::deleteFeed(feedId);
        // Returning without a NetException is the only proof of success; the reply itself is not
        // read.
        deleted = true;
    } catch (const NetException &e) {
        if (self) {
            self->showToast(e.toString());
        }
    }
    // Placed before the check of self, so the history is pruned even if the page closed during the
    // call.
    if (deleted) {
        // The item is gone from the topic once the server said so; a read history that cannot be
        // pruned must not keep it on screen.
        try {
            co_await FeedDaoProxy::get().deleteFeed(feedId);
        } catch (...) {
            qCWarning(lcNet) << "read history keeps deleted item" << feedId;
        }
    }
    // The caller still gets the result, but no member may be touched any more, m_isDeleting
    // included.
    if (!self) {
        co_return deleted;
    }
    if (deleted) {
        showToast(QStringLiteral("删除成功"));
        m_rows->removeRecord(feedId);
    }
    m_isDeleting = false;
    rebuild();
    co_return deleted;
}

void SubjectManagerFeedListVM::confirmDelete(const QString &feedId)
{
    // Text such as "" or "12a" leaves ok false; then no click is recorded and no deleteFinished
    // follows.
    bool ok = false;
    const qint64 id = feedId.toLongLong(&ok);
    if (ok) {
        confirmDeleteTask(id);
    }
}

QString SubjectManagerFeedListVM::feedIdAt(int row) const
{
    // Empty text also stands for an item that has no id.
    const QSharedPointer<LiveFeed> feed = m_rows->at<LiveFeed>(row);
    return feed && feed->record()->id ? feed->idText() : QString();
}

QCoro::Task<void> SubjectManagerFeedListVM::confirmDeleteTask(qint64 feedId)
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topicId);
    click.feedId = QString::number(feedId);
    TrackManager::click(TrackClick::delete_, click);
    QPointer<SubjectManagerFeedListVM> self(this);
    // A deletion refused because another is running also ends in the signal, with false.
    const bool deleted = co_await deleteFeed(feedId);
    if (self) {
        emit self->deleteFinished(deleted);
    }
}

QVariant SubjectManagerFeedListVM::tapFeed(int row)
{
    const QSharedPointer<LiveFeed> feed = m_rows->at<LiveFeed>(row);
    if (!feed) {
        return {};
    }
    feed->markRead(true);
    return QVariant::fromValue<QObject *>(feed.data());
}

void SubjectManagerFeedListVM::closedBanner()
{
    // With the preferences not open, the closing is not remembered.
    if (SpUtils::isOpen()) {
        SpUtils::setBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner), true);
    }
}

bool SubjectManagerFeedListVM::localTipBannerDidCloseShow() const
{
    return SpUtils::getBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner)).value_or(false);
}
