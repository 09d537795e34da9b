#include "feature/search/result_view_models.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/utils/log.h"
#include "common/utils/string_extension.h"
#include "feature/search/search_highlight.h"
#include "feature/search/search_net_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QString searchTopicTitleStyled(const TopicBeanData &topic)
{
    if (topic.highlightField == QStringLiteral("title")) {
        return SearchHighlightSpanBuilder().styledText(topic.highlightStyle.value_or(QString()));
    }
    return styledPlainText(topic.titleText());
}

QString searchTopicDescriptionStyled(const TopicBeanData &topic)
{
    if (topic.highlightField == QStringLiteral("description")) {
        return SearchHighlightSpanBuilder().styledText(topic.highlightStyle.value_or(QString()));
    }
    return styledPlainText(topic.descriptionText());
}

QString searchFeedTextStyled(FeedBeanData &feed)
{
    if (const std::optional<QString> marked = feed.highlightStyle()) {
        return SearchHighlightSpanBuilder().styledText(*marked);
    }
    if (feed.title && !feed.title->isEmpty()) {
        return styledPlainText(*feed.title);
    }
    return styledPlainText(feed.text.value_or(QString()));
}

QString displaySubscribeCount(const TopicBeanData &topic)
{
    return StringExtension::formatCommonNumber(topic.subscribeCountValue()) + QStringLiteral("人订阅");
}

// ---- SearchTopicListModel

SearchTopicListModel::SearchTopicListModel(const std::vector<TopicBeanData> *topics, int maxRows, QObject *parent)
    : QAbstractListModel(parent)
    , m_topics(topics)
    , m_maxRows(maxRows)
{
}

int SearchTopicListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    const int n = int(m_topics->size());
    return m_maxRows > 0 ? std::min(n, m_maxRows) : n;
}

QVariant SearchTopicListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TopicBeanData &topic = (*m_topics)[size_t(index.row())];
    switch (role) {
    case TopicRole:
        return QVariant::fromValue(topic);
    case TopicIdRole:
        return topic.idValue();
    case TitleStyledRole:
        return searchTopicTitleStyled(topic);
    case DescriptionStyledRole:
        return searchTopicDescriptionStyled(topic);
    case ShowDescriptionRole:
        return !topic.descriptionText().isEmpty();
    case IconRole:
        return topic.iconText();
    case IsEventRole:
        return topic.isEvent();
    case IsSubscribedRole:
        return topic.isSubscribedValue();
    case SubscribeTextRole:
        return displaySubscribeCount(topic);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchTopicListModel::roleNames() const
{
    return { { TopicRole, "topic" }, { TopicIdRole, "topicId" }, { TitleStyledRole, "titleStyled" },
        { DescriptionStyledRole, "descriptionStyled" }, { ShowDescriptionRole, "showDescription" },
        { IconRole, "icon" }, { IsEventRole, "isEvent" }, { IsSubscribedRole, "isSubscribed" },
        { SubscribeTextRole, "subscribeText" } };
}

void SearchTopicListModel::reload()
{
    beginResetModel();
    endResetModel();
    Q_EMIT countChanged();
}

void SearchTopicListModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount()) {
        Q_EMIT dataChanged(index(row), index(row));
    }
}

// ---- SearchFeedListModel

SearchFeedListModel::SearchFeedListModel(const std::vector<FeedBeanData> *feeds, QObject *parent)
    : QAbstractListModel(parent)
    , m_feeds(feeds)
{
}

int SearchFeedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_feeds->size());
}

QVariant SearchFeedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // The combined getters keep what they read; work on a copy so reading never edits the list.
    FeedBeanData feed = (*m_feeds)[size_t(index.row())];
    switch (role) {
    case FeedRole:
        return QVariant::fromValue(feed);
    case FeedIdRole:
        return feed.idValue();
    case TextStyledRole:
        return searchFeedTextStyled(feed);
    case TopicTitleRole:
        return feed.topic && feed.topic->title ? *feed.topic->title : QString();
    case ShowTimeRole: {
        const std::optional<qint64> time = feed.pushTime();
        return time ? StringExtension::formatShowTime(*time, CurrentPage::defaultPage) : QString();
    }
    case IsLastRole:
        return index.row() == rowCount() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchFeedListModel::roleNames() const
{
    return { { FeedRole, "feed" }, { FeedIdRole, "feedId" }, { TextStyledRole, "textStyled" },
        { TopicTitleRole, "topicTitle" }, { ShowTimeRole, "showTime" }, { IsLastRole, "isLast" } };
}

void SearchFeedListModel::reload()
{
    beginResetModel();
    endResetModel();
    Q_EMIT countChanged();
}

// ---- view models

void SearchResultViewModelBase::load(bool loadMore)
{
    loadSearchResult(loadMore);
}

void SearchResultViewModelBase::loadMore(EasyRefreshController *controller)
{
    loadMoreTask(controller);
}

QCoro::Task<void> SearchResultViewModelBase::loadMoreTask(QPointer<EasyRefreshController> controller)
{
    QPointer<SearchResultViewModelBase> self(this);
    co_await loadSearchResult(true);
    if (self && controller) {
        controller->finishLoad(!self->hasMore());
    }
}

void SearchResultViewModelBase::endRequest(bool loadMore)
{
    notifyListeners();
    if (!loadMore && !isDisposed()) {
        Q_EMIT firstPageHandled();
    }
}

ordered_json SearchResultViewModelBase::queryMap(qint64 offset, const QString &query)
{
    ordered_json map = ordered_json::object();
    map["limit"] = kLimit;
    map["offset"] = offset;
    map["q"] = query.toStdString();
    return map;
}

namespace {

// The signed query and the call; nullopt for any failure (transport, unreadable reply, signing).
template <typename T, typename Call>
QCoro::Task<std::optional<BaseResponse<T>>> runSearch(ordered_json query, Call call)
{
    try {
        const ordered_json signedQuery = baseRequestParamsSign(&query);
        SearchNetApi api = SearchNetApi::getSearchResultClient();
        BaseResponse<T> envelope = co_await call(api, signedQuery);
        co_return envelope;
    } catch (...) {
        qCInfo(lcNet).noquote() << "search request failed:" << describeFailure(std::current_exception());
    }
    co_return std::nullopt;
}

// Puts one page of a search answer into `list`. A failed request, or a 200 answer without its
// list or has-more, counts as a failure and empties a first page; a refusal keeps what is shown.
// True when the page was taken (the caller then moves its offset).
template <typename Item, typename Result>
bool takePage(
    std::optional<BaseResponse<Result>> &answer, bool loadMore, std::vector<Item> &list, bool &hasMore, bool &isSuccess)
{
    const bool complete
        = answer && (!answer->isSuccess() || (answer->data && answer->data->data && answer->data->hasMore));
    isSuccess = complete && answer->isSuccess();
    if (!complete) {
        if (!loadMore) {
            list.clear();
            hasMore = false;
        }
        return false;
    }
    if (!isSuccess) {
        return false;
    }
    if (!loadMore) {
        list.clear();
    }
    for (Item &item : *answer->data->data) {
        list.push_back(std::move(item));
    }
    hasMore = *answer->data->hasMore;
    return true;
}
} // namespace

ResultTopicViewModel::ResultTopicViewModel(QObject *parent)
    : SearchResultViewModelBase(parent)
    , m_topics(new SearchTopicListModel(&_topicList, 0, this))
    , m_previewTopics(new SearchTopicListModel(&_topicList, kPreviewRows, this))
{
}

QCoro::Task<void> ResultTopicViewModel::loadSearchResult(bool loadMore)
{
    if (_query.isEmpty() || _isLoading) {
        co_return;
    }
    _isLoading = true;
    QPointer<ResultTopicViewModel> self(this);
    const ordered_json query = queryMap(loadMore ? _offset : 0, _query);
    std::optional<BaseResponse<SearchTopicResult>> answer = co_await runSearch<SearchTopicResult>(
        query, [](SearchNetApi &api, ordered_json q) { return api.getSearchTopicResult(std::move(q)); });
    if (!self) {
        co_return;
    }
    _isLoading = false;
    if (takePage(answer, loadMore, _topicList, _hasMore, _isSuccess)) {
        _offset = qint64(_topicList.size());
    } else if (!_isSuccess && !loadMore && _topicList.empty()) {
        _offset = 0;
    }
    m_topics->reload();
    m_previewTopics->reload();
    endRequest(loadMore);
}

bool ResultTopicViewModel::updateSubscribeStatus(bool subscribed, qint64 topicId)
{
    for (size_t i = 0; i < _topicList.size(); ++i) {
        TopicBeanData &topic = _topicList[i];
        if (topic.id != topicId) {
            continue;
        }
        topic.setIsSubscribed(subscribed);
        if (const std::optional<qint64> count = topic.subscribeCount()) {
            // A stale count of 0 must not show a negative number of subscribers.
            topic.setSubscribeCount(subscribed ? *count + 1 : std::max<qint64>(0, *count - 1));
        }
        m_topics->rowChanged(int(i));
        m_previewTopics->rowChanged(int(i));
        notifyListeners();
        return true;
    }
    return false;
}

ResultContentViewModel::ResultContentViewModel(QObject *parent)
    : SearchResultViewModelBase(parent)
    , m_feeds(new SearchFeedListModel(&_feedList, this))
{
}

QVariant ResultContentViewModel::feedAt(int row) const
{
    if (row < 0 || row >= int(_feedList.size())) {
        return QVariant::fromValue(FeedBeanData());
    }
    return QVariant::fromValue(_feedList[size_t(row)]);
}

QCoro::Task<void> ResultContentViewModel::loadSearchResult(bool loadMore)
{
    if (_query.isEmpty() || _isLoading) {
        co_return;
    }
    _isLoading = true;
    if (!loadMore) {
        _offset = 0;
    }
    QPointer<ResultContentViewModel> self(this);
    const ordered_json query = queryMap(_offset, _query);
    std::optional<BaseResponse<SearchFeedResult>> answer = co_await runSearch<SearchFeedResult>(
        query, [](SearchNetApi &api, ordered_json q) { return api.getSearchFeedResult(std::move(q)); });
    if (!self) {
        co_return;
    }
    _isLoading = false;
    if (takePage(answer, loadMore, _feedList, _hasMore, _isSuccess)) {
        // The server chooses where the next page starts; without it the next page starts over.
        _offset = answer->data->offset.value_or(0);
    } else if (!_isSuccess && !loadMore && _feedList.empty()) {
        _offset = 0;
    }
    m_feeds->reload();
    endRequest(loadMore);
}
