/*
 * Loads the pages of a topic search and a content search and keeps them as rows of live records. A
 * load claims its list with beginRequest(), sends the signed query through runSearch(), and lets
 * takePage() sort the answer into taken, cleared or kept. For a taken page, take() stores the hit
 * marks and fetches the live instances before a finish call puts the rows into the list.
 * endRequest() then notifies the listeners. The coroutines hold a QPointer to their view model, as
 * it may be destroyed while they wait.
 */
#include "feature/search/result_view_models.h"

#include "common/base/new_base_repository.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/utils/log.h"
#include "common/utils/string_extension.h"
#include "feature/search/search_highlight.h"
#include "feature/search/search_net_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// The lines the result cells give these texts (SearchTopicCell.qml, SearchFeedCell.qml): a text
// is cut to what they hold before QML lays it out.
constexpr int kTopicLines = 1;
constexpr int kFeedLines = 3;
} // namespace

QString searchTopicTitleStyled(const TopicBeanData &topic)
{
    if (topic.highlightField == QStringLiteral("title")) {
        return SearchHighlightSpanBuilder().styledText(topic.highlightStyle.value_or(QString()), kTopicLines);
    }
    return styledPlainText(topic.titleText(), kTopicLines);
}

QString searchTopicDescriptionStyled(const TopicBeanData &topic)
{
    if (topic.highlightField == QStringLiteral("description")) {
        return SearchHighlightSpanBuilder().styledText(topic.highlightStyle.value_or(QString()), kTopicLines);
    }
    return styledPlainText(topic.descriptionText(), kTopicLines);
}

// The parameter is not const because the feed's combined getters keep what they read; a caller
// holding a live record passes a copy.
QString searchFeedTextStyled(FeedBeanData &feed)
{
    if (const std::optional<QString> marked = feed.highlightStyle()) {
        return SearchHighlightSpanBuilder().styledText(*marked, kFeedLines);
    }
    if (feed.title && !feed.title->isEmpty()) {
        return styledPlainText(*feed.title, kFeedLines);
    }
    return styledPlainText(feed.text.value_or(QString()), kFeedLines);
}

QString displaySubscribeCount(const TopicBeanData &topic)
{
    return StringExtension::formatCommonNumber(topic.subscribeCountValue()) + QStringLiteral("人订阅");
}

// ---- SearchTopicListModel

SearchTopicListModel::SearchTopicListModel(QObject *parent)
    : LiveListModel(parent)
{
}

// The marks are built from the answered topic, not from the live record, since only the search
// answer carries the hit. Call this before handing the rows to a finish call, so the marks are
// there when a view first reads them. A topic without an id still gets a row, but no stored marks.
LiveListModel::Rows SearchTopicListModel::take(const std::vector<TopicBeanData> &topics)
{
    Rows rows;
    rows.reserve(qsizetype(topics.size()));
    for (const TopicBeanData &topic : topics) {
        if (topic.id) {
            m_marks.insert(*topic.id, { searchTopicTitleStyled(topic), searchTopicDescriptionStyled(topic) });
        }
        rows.append(LiveRecords::get().updateTopic(topic));
    }
    return rows;
}

QVariant SearchTopicListModel::extraData(const LiveRecord &record, int, int role) const
{
    // The cast is unchecked: it holds because the rows of this list come from take(), or from
    // another topic list for the preview. Putting another record type into the list would break
    // it.
    const auto &live = static_cast<const LiveTopic &>(record);
    const TopicBeanData &topic = *live.record();
    switch (role) {
    case TopicRole:
        return QVariant::fromValue(topic);
    case TopicIdRole:
        return live.idText();
    case TitleStyledRole: {
        const auto marks = m_marks.constFind(live.id());
        // Without stored marks the text is computed from the live record as it is now.
        return marks != m_marks.cend() ? marks->title : searchTopicTitleStyled(topic);
    }
    case DescriptionStyledRole: {
        const auto marks = m_marks.constFind(live.id());
        return marks != m_marks.cend() ? marks->description : searchTopicDescriptionStyled(topic);
    }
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

QHash<int, QByteArray> SearchTopicListModel::extraRoles() const
{
    return { { TopicRole, "topic" }, { TopicIdRole, "topicId" }, { TitleStyledRole, "titleStyled" },
        { DescriptionStyledRole, "descriptionStyled" }, { ShowDescriptionRole, "showDescription" },
        { IconRole, "icon" }, { IsEventRole, "isEvent" }, { IsSubscribedRole, "isSubscribed" },
        { SubscribeTextRole, "subscribeText" } };
}

// ---- SearchFeedListModel

SearchFeedListModel::SearchFeedListModel(QObject *parent)
    : LiveListModel(parent)
{
}

// Takes the feeds by value because building the styled text may change them. As with topics, the
// marks must be stored before the rows enter the list.
LiveListModel::Rows SearchFeedListModel::take(std::vector<FeedBeanData> feeds)
{
    Rows rows;
    rows.reserve(qsizetype(feeds.size()));
    for (FeedBeanData &feed : feeds) {
        if (feed.id) {
            m_marks.insert(*feed.id, searchFeedTextStyled(feed));
        }
        rows.append(LiveRecords::get().updateFeed(feed));
    }
    return rows;
}

void SearchFeedListModel::appendPage(const Rows &rows, std::optional<QString> cursor, bool hasMore)
{
    // Read before the insert, since afterwards count() includes the new page.
    const int lastRow = count() - 1;
    finishLoadMore(rows, std::move(cursor), hasMore);
    // IsLastRole is computed from the row count, so the formerly last row changes without its
    // record changing, and no one else would announce it. With 20 rows and a page of 20, row 19
    // goes from true to false. An empty list has no such row, and an empty page changes nothing.
    if (lastRow >= 0 && !rows.isEmpty()) {
        Q_EMIT dataChanged(index(lastRow), index(lastRow), { IsLastRole });
    }
}

QVariant SearchFeedListModel::extraData(const LiveRecord &record, int row, int role) const
{
    const auto &live = static_cast<const LiveFeed &>(record);
    // The combined getters keep what they read; work on a copy so reading never edits the record.
    FeedBeanData feed = *live.record();
    switch (role) {
    case FeedRole:
        return QVariant::fromValue(feed);
    case FeedIdRole:
        return live.idText();
    case TextStyledRole: {
        const auto marks = m_marks.constFind(live.id());
        return marks != m_marks.cend() ? *marks : searchFeedTextStyled(feed);
    }
    case TopicTitleRole:
        return feed.topic && feed.topic->title ? *feed.topic->title : QString();
    case ShowTimeRole: {
        const std::optional<qint64> time = feed.pushTime();
        return time ? StringExtension::formatShowTime(*time, CurrentPage::defaultPage) : QString();
    }
    case IsLastRole:
        return row == rowCount() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchFeedListModel::extraRoles() const
{
    return { { FeedRole, "feed" }, { FeedIdRole, "feedId" }, { TextStyledRole, "textStyled" },
        { TopicTitleRole, "topicTitle" }, { ShowTimeRole, "showTime" }, { IsLastRole, "isLast" } };
}

// ---- view models

void SearchResultViewModelBase::load(bool loadMore)
{
    // The returned task is dropped: a QCoro task starts at the call and runs on without being
    // awaited.
    loadSearchResult(loadMore);
}

void SearchResultViewModelBase::loadMore(EasyRefreshController *controller)
{
    loadMoreTask(controller);
}

// The controller comes as a QPointer, copied into the coroutine, because it may be destroyed
// during the request just like this view model. The footer is finished even when the load was
// dropped or failed; hasMore() then gives the list's present state.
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
    // isDisposed() is read after notifying, so a listener that disposes this view model also stops
    // the signal.
    if (!loadMore && !isDisposed()) {
        Q_EMIT firstPageHandled();
    }
}

ordered_json SearchResultViewModelBase::queryMap(qint64 offset, const QString &query)
{
    ordered_json map = ordered_json::object();
    map["limit"] = kLimit;
    map["offset"] = offset;
    // toStdString() gives UTF-8, the encoding nlohmann's JSON strings require.
    map["q"] = query.toStdString();
    return map;
}

namespace {

// The signed query and the call; nullopt for any failure (transport, unreadable reply, signing).
template <typename T, typename Call>
QCoro::Task<std::optional<BaseResponse<T>>> runSearch(ordered_json query, Call call)
{
    // The query, the signed copy and the client are kept in this coroutine while the call is
    // awaited, so the reference passed to `call` stays valid. A refusal by the server is no
    // exception: it comes back as an envelope, and takePage() tells it apart from a failure.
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

// What one page of a search answer does to the list shown.
enum class PageOutcome { taken, cleared, kept };

// Takes one page of a search answer into `page`. A failed request, or a 200 answer without its
// list, counts as a failure and empties a first page; a refusal keeps what is shown. An answer
// without "has_more" has no further page.
template <typename Item, typename Result>
PageOutcome takePage(
    std::optional<BaseResponse<Result>> &answer, bool loadMore, std::vector<Item> &page, bool &hasMore, bool &isSuccess)
{
    // Three cases: no answer gives false; a refusal gives true, as it needs no list; a success
    // gives true only with its list. A refusal therefore passes the next check and ends as kept,
    // with isSuccess false.
    const bool complete = answer && (!answer->isSuccess() || (answer->data && answer->data->data));
    isSuccess = complete && answer->isSuccess();
    if (!complete) {
        return loadMore ? PageOutcome::kept : PageOutcome::cleared;
    }
    if (!isSuccess) {
        return PageOutcome::kept;
    }
    // Only the list is moved out of the answer; its other fields stay readable, and the content
    // view model still takes the next offset from them. On the other outcomes `page` and `hasMore`
    // keep the caller's values.
    page = std::move(*answer->data->data);
    hasMore = answer->data->hasMore.value_or(false);
    return PageOutcome::taken;
}
} // namespace

// Both lists are children of this object, so they live exactly as long as it does and the pointers
// stay the same throughout.
ResultTopicViewModel::ResultTopicViewModel(QObject *parent)
    : SearchResultViewModelBase(parent)
    , m_topics(new SearchTopicListModel(this))
    , m_previewTopics(new SearchTopicListModel(this))
{
}

std::vector<TopicBeanData> ResultTopicViewModel::topicList() const
{
    std::vector<TopicBeanData> out;
    for (const QSharedPointer<LiveRecord> &row : m_topics->rows()) {
        out.push_back(*static_cast<LiveTopic &>(*row).record());
    }
    return out;
}

QCoro::Task<void> ResultTopicViewModel::loadSearchResult(bool loadMore)
{
    // The order matters: with an empty query beginRequest() is not reached, so the list is not
    // claimed for a request that will not be sent. Once claimed, each outcome below must end in a
    // finish call on the list.
    if (_query.isEmpty() || !m_topics->beginRequest()) {
        co_return;
    }
    QPointer<ResultTopicViewModel> self(this);
    // The query text is copied into the map before the wait, so a later setQuery() does not alter
    // the running request. A first page starts at 0 whatever the list's cursor says.
    const ordered_json query = queryMap(loadMore ? offset() : 0, _query);
    std::optional<BaseResponse<SearchTopicResult>> answer = co_await runSearch<SearchTopicResult>(
        query, [](SearchNetApi &api, ordered_json q) { return api.getSearchTopicResult(std::move(q)); });
    // If the view model is gone, its lists went with it, so no member may be touched from here on.
    if (!self) {
        co_return;
    }
    std::vector<TopicBeanData> page;
    bool hasMore = false;
    switch (takePage(answer, loadMore, page, hasMore, _isSuccess)) {
    case PageOutcome::taken: {
        const LiveListModel::Rows rows = m_topics->take(page);
        // The next page starts after the topics listed.
        const qint64 next = (loadMore ? m_topics->count() : 0) + rows.size();
        // `next` was computed before the insert: 20 topics listed plus 20 answered gives "40". A
        // refresh counts only its own rows, as they replace the old ones.
        if (loadMore) {
            m_topics->finishLoadMore(rows, QString::number(next), hasMore);
        } else {
            m_topics->finishRefresh(rows, QString::number(next), hasMore);
        }
        break;
    }
    // Reached only by a first page that failed. The list ends up empty and gets no cursor, which
    // offset() reads as 0.
    case PageOutcome::cleared:
        m_topics->finishRefresh({}, std::nullopt, false);
        break;
    case PageOutcome::kept:
        m_topics->finishFailure();
        break;
    }
    // The preview is brought up to date before the notification, so listeners find both lists in
    // step.
    showPreview();
    endRequest(loadMore);
}

void ResultTopicViewModel::showPreview()
{
    // mid() stops at the end of the list, so fewer than three topics give a shorter preview. Rows
    // compare by the instance they point to, not by its contents; a changed record is still the
    // same row.
    const LiveListModel::Rows first = m_topics->rows().mid(0, kPreviewRows);
    const LiveListModel::Rows &shown = m_previewTopics->rows();
    if (first == shown) {
        return;
    }
    m_previewTopics->copyMarks(*m_topics);
    // When the rows shown are a prefix of the wanted ones, only the missing rows are appended:
    // with two shown and three wanted, first.mid(2) adds one and the first two stay. Any other
    // difference replaces the rows. The preview never pages by itself, hence no cursor and no
    // further page.
    if (shown.size() < first.size() && first.mid(0, shown.size()) == shown) {
        m_previewTopics->finishLoadMore(first.mid(shown.size()), std::nullopt, false);
        return;
    }
    m_previewTopics->finishRefresh(first, std::nullopt, false);
}

bool ResultTopicViewModel::updateSubscribeStatus(bool subscribed, qint64 topicId)
{
    // Checked first, so a change to a topic not listed here neither touches its record from this
    // place nor notifies anyone.
    if (m_topics->rowOf(topicId) < 0) {
        return false;
    }
    LiveRecords::get().applySubscription(topicId, subscribed, false);
    notifyListeners();
    return true;
}

ResultContentViewModel::ResultContentViewModel(QObject *parent)
    : SearchResultViewModelBase(parent)
    , m_feeds(new SearchFeedListModel(this))
{
}

std::vector<FeedBeanData> ResultContentViewModel::feedList() const
{
    std::vector<FeedBeanData> out;
    for (const QSharedPointer<LiveRecord> &row : m_feeds->rows()) {
        out.push_back(*static_cast<LiveFeed &>(*row).record());
    }
    return out;
}

LiveFeed *ResultContentViewModel::feedAt(int row) const
{
    // The list's shared pointer keeps the record alive; the plain pointer returned does not.
    return m_feeds->at<LiveFeed>(row).data();
}

QCoro::Task<void> ResultContentViewModel::loadSearchResult(bool loadMore)
{
    // Follows the same steps as the topic load, with two differences: the next offset comes from
    // the server, and there is no preview to update.
    if (_query.isEmpty() || !m_feeds->beginRequest()) {
        co_return;
    }
    QPointer<ResultContentViewModel> self(this);
    const ordered_json query = queryMap(loadMore ? offset() : 0, _query);
    std::optional<BaseResponse<SearchFeedResult>> answer = co_await runSearch<SearchFeedResult>(
        query, [](SearchNetApi &api, ordered_json q) { return api.getSearchFeedResult(std::move(q)); });
    if (!self) {
        co_return;
    }
    std::vector<FeedBeanData> page;
    bool hasMore = false;
    switch (takePage(answer, loadMore, page, hasMore, _isSuccess)) {
    case PageOutcome::taken: {
        const LiveListModel::Rows rows = m_feeds->take(std::move(page));
        // The server chooses where the next page starts; without it the next page starts over.
        const QString next = QString::number(answer->data->offset.value_or(0));
        // Appending goes through appendPage(), which also redraws the formerly last row. An
        // answered offset of 37 is stored as "37", and offset() turns it back into the number for
        // the next query.
        if (loadMore) {
            m_feeds->appendPage(rows, next, hasMore);
        } else {
            m_feeds->finishRefresh(rows, next, hasMore);
        }
        break;
    }
    case PageOutcome::cleared:
        m_feeds->finishRefresh({}, std::nullopt, false);
        break;
    case PageOutcome::kept:
        m_feeds->finishFailure();
        break;
    }
    endRequest(loadMore);
}
