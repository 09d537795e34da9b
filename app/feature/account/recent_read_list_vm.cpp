#include "feature/account/recent_read_list_vm.h"

#include "common/base/new_base_repository.h"
#include "common/database/database_exception.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/read_history/feed_delete_event.h"
#include "common/utils/log.h"
#include "common/utils/string_extension.h"
#include "common/widgets/refresh/easy_refresh_controller.h"

#include <algorithm>
#include <cmath>

// ---- rows

RecentReadRowModel::RecentReadRowModel(QObject *parent)
    : AccountFeedListModel(CurrentPage::recentReadPage, parent)
{
}

QVariant RecentReadRowModel::extraData(const LiveRecord &record, int row, int role) const
{
    switch (role) {
    case IsHeaderRole:
        return qobject_cast<const RecentReadDay *>(&record) != nullptr;
    case SectionTitleRole:
        return sectionTitleAt(row);
    default:
        return AccountFeedListModel::extraData(record, row, role);
    }
}

QHash<int, QByteArray> RecentReadRowModel::extraRoles() const
{
    QHash<int, QByteArray> names = AccountFeedListModel::extraRoles();
    names.insert(IsHeaderRole, "isHeader");
    names.insert(SectionTitleRole, "sectionTitle");
    return names;
}

QString RecentReadRowModel::sectionTitleAt(int row) const
{
    if (row >= count()) {
        return {};
    }
    for (; row >= 0; --row) {
        if (const QSharedPointer<RecentReadDay> day = at<RecentReadDay>(row)) {
            return day->title();
        }
    }
    return {};
}

// ---- view model

RecentReadListVM::RecentReadListVM(QObject *parent)
    : BaseViewModel(parent)
    , m_rows(new RecentReadRowModel(this))
{
    EventBusUtil::listen<FeedDeleteEvent>(this, [this](const FeedDeleteEvent &event) { deleteFeed(event.feedId); });
}

void RecentReadListVM::setBlankStatusValue(int status)
{
    if (status < BlankPageStatus::none || status > BlankPageStatus::loading || status == int(_blankStatus)) {
        return;
    }
    _blankStatus = BlankPageStatus(status);
    notifyListeners();
}

QCoro::Task<void> RecentReadListVM::getList(bool firstPage)
{
    if (!m_rows->beginRequest()) {
        co_return;
    }
    const qint64 from = firstPage ? 0 : offset();
    QPointer<RecentReadListVM> self(this);
    std::optional<std::vector<FeedBeanData>> rows;
    bool damaged = false;
    try {
        rows = co_await FeedDaoProxy::get().findFeedsByOffset(from);
    } catch (const DatabaseException &e) {
        damaged = e.damagedFile();
        qCInfo(lcApp).noquote() << "recent reads not read:" << e.message();
    } catch (...) {
        qCInfo(lcApp).noquote() << "recent reads not read:" << describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (rows) {
        const int read = int(rows->size());
        configureList(firstPage, std::move(*rows), from + read, read == kPageSize);
        _blankStatus = _sections.empty() ? BlankPageStatus::noDataError : BlankPageStatus::none;
        _failureText.clear();
    } else {
        _blankStatus = BlankPageStatus::noNetworkError;
        _failureText = QString::fromUtf8(damaged ? kDamagedText : kReadFailedText);
        m_rows->finishFailure();
    }
    notifyListeners();
}

void RecentReadListVM::configureList(bool firstPage, std::vector<FeedBeanData> rows, qint64 offset, bool hasMore)
{
    if (firstPage) {
        _sections.clear();
    }
    for (FeedBeanData &row : rows) {
        if (!row.contentType()) {
            break;
        }
        const qint64 readMs = row.readTimeNew ? *row.readTimeNew : row.readTimeOld.value_or(0);
        const qint64 seconds = qint64(std::llround(double(readMs) / 1000.0));
        const QString title = StringExtension::formatShowTimeInTitle(seconds);
        QSharedPointer<LiveFeed> live = LiveRecords::get().shareFeed(row);
        // The flat row after the last feed of the day (its header and the days above it first).
        int end = 0;
        auto section = _sections.begin();
        for (; section != _sections.end(); ++section) {
            end += 1 + int(section->feeds.size());
            if (section->title == title) {
                break;
            }
        }
        if (section == _sections.end()) {
            TimeModel day;
            day.title = title;
            day.time = seconds;
            day.feeds.push_back(live);
            _sections.push_back(std::move(day));
            if (!firstPage) {
                m_rows->insertRecords(end, { QSharedPointer<RecentReadDay>::create(title), live });
            }
        } else {
            section->feeds.push_back(live);
            if (!firstPage) {
                m_rows->insertRecords(end, { live });
            }
        }
    }
    if (firstPage) {
        LiveListModel::Rows flat;
        for (const TimeModel &day : _sections) {
            flat.append(QSharedPointer<RecentReadDay>::create(day.title));
            for (const QSharedPointer<LiveFeed> &feed : day.feeds) {
                flat.append(feed);
            }
        }
        m_rows->finishRefresh(std::move(flat), QString::number(offset), hasMore);
    } else {
        m_rows->finishLoadMore({}, QString::number(offset), hasMore);
    }
}

void RecentReadListVM::deleteFeed(qint64 feedId)
{
    for (TimeModel &day : _sections) {
        std::erase_if(day.feeds, [feedId](const QSharedPointer<LiveFeed> &feed) { return feed->id() == feedId; });
    }
    for (int row = m_rows->count() - 1; row >= 0; --row) {
        if (const QSharedPointer<LiveFeed> feed = m_rows->at<LiveFeed>(row); feed && feed->id() == feedId) {
            m_rows->removeRecordAt(row);
        }
    }
    notifyListeners();
}

LiveFeed *RecentReadListVM::tapFeed(int row)
{
    const QSharedPointer<LiveFeed> live = m_rows->at<LiveFeed>(row);
    if (!live) {
        return nullptr;
    }
    live->markRead(true);
    return live.data();
}

void RecentReadListVM::beginLoad(EasyRefreshController *controller)
{
    readAndFinish(true, controller);
    // Started first, so a finished read (a closed database answers at once) is not covered again.
    if (isBusy()) {
        setBlankStatusValue(int(BlankPageStatus::loading));
    }
}

void RecentReadListVM::load(EasyRefreshController *controller)
{
    readAndFinish(false, controller);
}

QCoro::Task<void> RecentReadListVM::readAndFinish(bool firstPage, QPointer<EasyRefreshController> controller)
{
    QPointer<RecentReadListVM> self(this);
    co_await getList(firstPage);
    if (!self || !controller) {
        co_return;
    }
    if (firstPage) {
        controller->qzFinishRefresh(hasMore());
    } else {
        controller->qzFinishLoad(hasMore());
    }
}
