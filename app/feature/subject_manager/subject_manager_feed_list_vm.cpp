#include "feature/subject_manager/subject_manager_feed_list_vm.h"

#include "common/net/net_exception.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/home/read_history/feed_dao_proxy.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "feature/subject_manager/subject_manager_prefs.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

SubjectManagerFeedListVM::SubjectManagerFeedListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
{
    createController();
}

QVariant SubjectManagerFeedListVM::feedAt(int row) const
{
    if (row < 0 || row >= count()) {
        return {};
    }
    return QVariant::fromValue(m_values[size_t(row)]);
}

QCoro::Task<void> SubjectManagerFeedListVM::refresh()
{
    if (m_isRequesting) {
        co_return;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    m_isRequesting = true;
    std::optional<TopicManagerFeedList> page;
    try {
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(SubjectManagerGenerator::synced, m_topicId);
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "synced content refresh:" << e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        m_values = page->data.value_or(std::vector<FeedBeanData>());
        m_cursor = page->cursor;
        m_hasMore = page->hasMore.value_or(false);
    }
    m_isRequesting = false;
    controller()->qzFinishRefresh(m_hasMore);
    m_isFirstLoading = false;
    rebuild();
}

QCoro::Task<void> SubjectManagerFeedListVM::loadMore()
{
    // The running refresh resets the footer when it ends.
    if (m_isRequesting) {
        co_return;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    m_isRequesting = true;
    std::optional<TopicManagerFeedList> page;
    try {
        page = co_await SubjectManagerNet::loadSubjectManagerFeedList(
            SubjectManagerGenerator::synced, m_topicId, m_cursor);
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "synced content load more:" << e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        if (page->data) {
            m_values.insert(m_values.end(), page->data->begin(), page->data->end());
        }
        m_cursor = page->cursor;
        m_hasMore = page->hasMore.value_or(false);
    }
    m_isRequesting = false;
    controller()->qzFinishLoad(m_hasMore);
    rebuild();
}

QCoro::Task<bool> SubjectManagerFeedListVM::deleteFeed(qint64 feedId)
{
    if (m_isDeleting) {
        co_return false;
    }
    QPointer<SubjectManagerFeedListVM> self(this);
    m_isDeleting = true;
    bool deleted = false;
    try {
        co_await SubjectManagerNet::deleteFeed(feedId);
        deleted = true;
    } catch (const NetException &e) {
        if (self) {
            self->showToast(e.toString());
        }
    }
    if (deleted) {
        // The item is gone from the topic once the server said so; a read history that cannot be
        // pruned must not keep it on screen.
        try {
            co_await FeedDaoProxy::get().deleteFeed(feedId);
        } catch (...) {
            qCWarning(lcNet) << "read history keeps deleted item" << feedId;
        }
    }
    if (!self) {
        co_return deleted;
    }
    if (deleted) {
        showToast(QStringLiteral("删除成功"));
        std::erase_if(m_values, [feedId](const FeedBeanData &feed) { return feed.id == feedId; });
    }
    m_isDeleting = false;
    rebuild();
    co_return deleted;
}

void SubjectManagerFeedListVM::confirmDelete(const QString &feedId)
{
    bool ok = false;
    const qint64 id = feedId.toLongLong(&ok);
    if (ok) {
        confirmDeleteTask(id);
    }
}

QString SubjectManagerFeedListVM::feedIdAt(int row) const
{
    if (row < 0 || row >= count() || !m_values[size_t(row)].id) {
        return {};
    }
    return QString::number(*m_values[size_t(row)].id);
}

QCoro::Task<void> SubjectManagerFeedListVM::confirmDeleteTask(qint64 feedId)
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.topicId = QString::number(m_topicId);
    click.feedId = QString::number(feedId);
    TrackManager::click(TrackClick::delete_, click);
    QPointer<SubjectManagerFeedListVM> self(this);
    const bool deleted = co_await deleteFeed(feedId);
    if (self) {
        emit self->deleteFinished(deleted);
    }
}

QVariant SubjectManagerFeedListVM::tapFeed(int row)
{
    if (row < 0 || row >= count()) {
        return {};
    }
    FeedBeanData &feed = m_values[size_t(row)];
    if (const std::optional<qint64> reads = feed.readCount()) {
        feed.setReadCount(*reads + 1);
    }
    if (!feed.isLocalReadValue()) {
        feed.setIsFeedRead(true);
    }
    rebuild();
    return QVariant::fromValue(feed);
}

void SubjectManagerFeedListVM::closedBanner()
{
    if (SpUtils::isOpen()) {
        SpUtils::setBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner), true);
    }
}

bool SubjectManagerFeedListVM::localTipBannerDidCloseShow() const
{
    return SpUtils::getBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner)).value_or(false);
}
