#include "feature/account/recent_read_list_vm.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/utils/log.h"
#include "common/utils/string_extension.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/account/account_feed_list_model.h"
#include "feature/home/feed_cell_rules.h"
#include "feature/home/read_history/feed_dao_proxy.h"
#include "feature/home/read_history/feed_delete_event.h"

#include <algorithm>
#include <cmath>

// ---- rows

RecentReadRowModel::RecentReadRowModel(std::vector<TimeModel> *sections, QObject *parent)
    : AccountRowsModel(parent)
    , m_sections(sections)
{
}

int RecentReadRowModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    int rows = 0;
    for (const TimeModel &section : *m_sections) {
        rows += 1 + int(section.feeds.size());
    }
    return rows;
}

std::pair<int, int> RecentReadRowModel::locate(int row) const
{
    int first = 0;
    for (size_t s = 0; s < m_sections->size(); ++s) {
        const int size = 1 + int((*m_sections)[s].feeds.size());
        if (row < first + size) {
            return { int(s), row - first - 1 };
        }
        first += size;
    }
    return { -1, -1 };
}

QVariant RecentReadRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto [section, feed] = locate(index.row());
    if (section < 0) {
        return {};
    }
    TimeModel &day = (*m_sections)[size_t(section)];
    if (role == IsHeaderRole) {
        return feed < 0;
    }
    if (role == SectionTitleRole) {
        return day.title;
    }
    if (feed < 0) {
        return {};
    }
    return AccountFeedRoles::data(day.feeds[size_t(feed)], role);
}

QHash<int, QByteArray> RecentReadRowModel::roleNames() const
{
    QHash<int, QByteArray> names = AccountFeedRoles::roleNames();
    names.insert(IsHeaderRole, "isHeader");
    names.insert(SectionTitleRole, "sectionTitle");
    return names;
}

FeedBeanData *RecentReadRowModel::feedAt(int row) const
{
    const auto [section, feed] = locate(row);
    if (section < 0 || feed < 0) {
        return nullptr;
    }
    return &(*m_sections)[size_t(section)].feeds[size_t(feed)];
}

QString RecentReadRowModel::sectionTitleAt(int row) const
{
    const int section = locate(row).first;
    return section < 0 ? QString() : (*m_sections)[size_t(section)].title;
}

// ---- view model

RecentReadListVM::RecentReadListVM(QObject *parent)
    : BaseViewModel(parent)
    , m_rows(new RecentReadRowModel(&_sections, this))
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
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    if (firstPage) {
        _offset = 0;
    }
    QPointer<RecentReadListVM> self(this);
    std::optional<std::vector<FeedBeanData>> rows;
    try {
        rows = co_await FeedDaoProxy::get().findFeedsByOffset(_offset);
    } catch (...) {
        qCInfo(lcApp).noquote() << "recent reads not read:" << describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (rows) {
        const int read = int(rows->size());
        _offset += read;
        configureList(firstPage, std::move(*rows));
        _hasMore = read == kPageSize;
        _blankStatus = _sections.empty() ? BlankPageStatus::noDataError : BlankPageStatus::none;
    } else {
        _blankStatus = BlankPageStatus::noNetworkError;
    }
    _isBusy = false;
    m_rows->reload();
    notifyListeners();
}

void RecentReadListVM::configureList(bool firstPage, std::vector<FeedBeanData> rows)
{
    if (firstPage) {
        _sections.clear();
    }
    for (FeedBeanData &row : rows) {
        if (!row.contentType()) {
            break;
        }
        row.currentPage = CurrentPage::recentReadPage;
        const qint64 readMs = row.readTimeNew ? *row.readTimeNew : row.readTimeOld.value_or(0);
        const qint64 seconds = qint64(std::llround(double(readMs) / 1000.0));
        const QString title = StringExtension::formatShowTimeInTitle(seconds);
        auto section = std::find_if(
            _sections.begin(), _sections.end(), [&title](const TimeModel &day) { return day.title == title; });
        if (section == _sections.end()) {
            TimeModel day;
            day.title = title;
            day.time = seconds;
            day.feeds.push_back(std::move(row));
            _sections.push_back(std::move(day));
        } else {
            section->feeds.push_back(std::move(row));
        }
    }
}

void RecentReadListVM::deleteFeed(qint64 feedId)
{
    for (TimeModel &day : _sections) {
        std::erase_if(day.feeds, [feedId](const FeedBeanData &feed) { return feed.id == feedId; });
    }
    m_rows->reload();
    notifyListeners();
}

QVariant RecentReadListVM::tapFeed(int row)
{
    FeedBeanData *feed = m_rows->feedAt(row);
    if (!feed) {
        return {};
    }
    FeedCellRules::applyTap(*feed);
    m_rows->rowChanged(row);
    return QVariant::fromValue(*feed);
}

void RecentReadListVM::beginLoad(EasyRefreshController *controller)
{
    readAndFinish(true, controller);
    // Started first, so a finished read (a closed database answers at once) is not covered again.
    if (_isBusy) {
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
        controller->qzFinishRefresh(_hasMore);
    } else {
        controller->qzFinishLoad(_hasMore);
    }
}
