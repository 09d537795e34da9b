/*
 * Supplies the topics tab with its category tree and with the paged topics of one category. The
 * select view model loads the tree and flattens it into maps for QML. The topic view model sends
 * page requests whose answers arrive in onAnswer, which updates the list through the shared paging
 * base class, moves the offset and settles the refresh controller. Listeners are told last, after
 * the state is complete.
 */
#include "feature/discover/discover_category_viewmodels.h"

#include "common/track/discover_track_util.h"
#include "common/widgets/refresh/easy_refresh_controller.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// Joins the parts with underscores and writes a missing one as the word null: level 1, id 25 and
// no name give "1_25_null".
QString categoryReferId(std::optional<qint64> level, std::optional<qint64> id, const std::optional<QString> &name)
{
    const auto number = [](std::optional<qint64> v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    return number(level) + QLatin1Char('_') + number(id) + QLatin1Char('_') + name.value_or(QStringLiteral("null"));
}

namespace {
QVariantMap tagMap(const ClassifyTag &tag)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), tag.id.value_or(0));
    map.insert(QStringLiteral("name"), tag.name.value_or(QString()));
    map.insert(QStringLiteral("referId"), categoryReferId(tag.level, tag.id, tag.name));
    QVariantList children;
    if (tag.children) {
        // Recurses, so the map nests as deep as the tag tree; a leaf gets an empty children list,
        // not a missing key.
        for (const ClassifyTag &child : *tag.children) {
            children.append(tagMap(child));
        }
    }
    map.insert(QStringLiteral("children"), children);
    return map;
}
} // namespace

// ---- DiscoverSelectViewModel

DiscoverSelectViewModel::DiscoverSelectViewModel(QObject *parent)
    : BaseViewModel(parent)
    , m_repository(new DiscoverSelectRepository(this))
{
}

QStringList DiscoverSelectViewModel::firstNames() const
{
    QStringList names;
    if (_classifyList) {
        for (const ClassifyBean &bean : *_classifyList) {
            names << bean.name.value_or(QString());
        }
    }
    return names;
}

QCoro::Task<void> DiscoverSelectViewModel::getAllClassificationTask()
{
    if (!m_repository) {
        co_return;
    }
    QPointer<DiscoverSelectViewModel> self(this);
    _isLoading = true;
    notifyListeners();
    // Named locals: GCC 12 destroys temporaries of an awaited call twice.
    auto onReply = [self](bool success, std::optional<std::vector<ClassifyBean>> data, std::optional<NetException>) {
        // The reply may come after the view model was deleted, so the callback holds a guarded
        // pointer instead of this.
        if (!self) {
            return;
        }
        self->_isLoading = false;
        // A failed reply keeps the tree loaded earlier; only the loading flag changes.
        if (success && data) {
            self->_classifyList = std::move(data);
            if (!self->_classifyList->empty()) {
                const ClassifyBean &first = self->_classifyList->front();
                // The first category's refer id is in place before listeners run, in line with the
                // tab, which selects index 0 on its first non-empty tree.
                DiscoverTrackUtil::get().setReferId(categoryReferId(first.level, first.id, first.name));
            }
        }
        self->notifyListeners();
    };
    QCoro::Task<void> request = m_repository->process(ordered_json::object(), std::move(onReply));
    co_await std::move(request);
}

qint64 DiscoverSelectViewModel::firstId(int index) const
{
    // Covers the -1 the tab holds before a selection; 0 is also what an entry without an id gives,
    // so it doesn't prove the index was bad.
    if (!_classifyList || index < 0 || index >= int(_classifyList->size())) {
        return 0;
    }
    return (*_classifyList)[size_t(index)].id.value_or(0);
}

QString DiscoverSelectViewModel::firstReferId(int index) const
{
    if (!_classifyList || index < 0 || index >= int(_classifyList->size())) {
        return {};
    }
    const ClassifyBean &bean = (*_classifyList)[size_t(index)];
    return categoryReferId(bean.level, bean.id, bean.name);
}

QVariantList DiscoverSelectViewModel::childrenOf(int index) const
{
    QVariantList children;
    if (!_classifyList || index < 0 || index >= int(_classifyList->size())) {
        return children;
    }
    const ClassifyBean &bean = (*_classifyList)[size_t(index)];
    if (bean.children) {
        for (const ClassifyTag &tag : *bean.children) {
            children.append(tagMap(tag));
        }
    }
    return children;
}

void DiscoverSelectViewModel::dispose()
{
    if (m_repository) {
        m_repository->dispose();
    }
    BaseViewModel::dispose();
}

// ---- DiscoverTopicPagesViewModel

DiscoverTopicPagesViewModel::DiscoverTopicPagesViewModel(QObject *parent)
    : BaseViewModel(parent)
    , m_refreshController(new EasyRefreshController(this))
    , m_topics(new DiscoverTopicListModel(this))
{
}

std::optional<AllTopicData> DiscoverTopicPagesViewModel::topicData() const
{
    // Separates "no first page yet, or the last refresh failed" from a page that arrived empty.
    if (!m_answered) {
        return std::nullopt;
    }
    AllTopicData data;
    data.data = m_topics->topics();
    data.hasMore = m_topics->hasMore();
    return data;
}

void DiscoverTopicPagesViewModel::showFirstPage(std::optional<AllTopicData> page)
{
    // A missing page also withdraws the answered state, so after a failed refresh the list is
    // empty and appendPage refuses further pages until a refresh succeeds.
    m_answered = page.has_value();
    if (!page) {
        m_topics->finishRefresh({}, std::nullopt, false);
        return;
    }
    const std::vector<TopicBeanData> topics = page->data.value_or(std::vector<TopicBeanData>());
    m_topics->finishRefresh(DiscoverTopicListModel::take(topics), std::nullopt, page->hasMore.value_or(false));
}

void DiscoverTopicPagesViewModel::appendPage(AllTopicData page)
{
    if (!m_answered) {
        return;
    }
    const std::vector<TopicBeanData> topics = page.data.value_or(std::vector<TopicBeanData>());
    m_topics->finishLoadMore(DiscoverTopicListModel::take(topics), std::nullopt, page.hasMore.value_or(false));
}

void DiscoverTopicPagesViewModel::dispose()
{
    if (isDisposed()) {
        return;
    }
    m_refreshController->dispose();
    BaseViewModel::dispose();
}

// ---- DiscoverTopicViewModel

DiscoverTopicViewModel::DiscoverTopicViewModel(QObject *parent)
    : DiscoverTopicPagesViewModel(parent)
    , m_repository(new DiscoverTopicRepository(this))
{
}

QCoro::Task<void> DiscoverTopicViewModel::getTopic(LoadType loadType, qint64 category)
{
    // Set before the request goes out, because onAnswer compares each answer with it: after asking
    // for category 5 and then 8, a late answer for 5 is dropped.
    _currentCategory = category;
    _isLoading = true;
    ordered_json query = ordered_json::object();
    query["limit"] = kLimit;
    query["category"] = category;
    query["order_by"] = 0;
    if (loadType == LoadType::refresh) {
        _offset = 0;
        // The previous list had reached its end and the footer was finished as having no more, so
        // it must be reset before the new list can load further pages.
        if (answered() && !pageHasMore()) {
            m_refreshController->resetLoadState();
        }
    }
    query["offset"] = _offset;
    if (!m_repository) {
        co_return;
    }
    QPointer<DiscoverTopicViewModel> self(this);
    // Not awaited: the answer is handled whenever it comes, checked against the category then.
    m_repository->process(
        query, [self, loadType, category](bool success, std::optional<AllTopicData> data, std::optional<NetException>) {
            if (self) {
                self->onAnswer(loadType, success, std::move(data), category);
            }
        });
    co_return;
}

void DiscoverTopicViewModel::onAnswer(
    LoadType loadType, bool success, std::optional<AllTopicData> data, qint64 category)
{
    if (category != _currentCategory || isDisposed()) {
        return;
    }
    _isLoading = false;
    _isFirstLoad = false;
    _isSuccess = success;
    // Counted here because data is moved out below; a failure or an answer without a list counts
    // as 0.
    const size_t arrived = success && data && data->data ? data->data->size() : 0;
    if (loadType == LoadType::refresh) {
        showFirstPage(success ? std::move(data) : std::nullopt);
        m_refreshController->finishRefresh();
        // Also true after a failed refresh, since showFirstPage then clears the list and has-more.
        if (!pageHasMore()) {
            m_refreshController->finishLoad(true);
        }
        _offset = qint64(arrived);
    } else {
        // An empty page changes nothing, has-more included, so the footer stays ready.
        if (arrived > 0 && answered()) {
            appendPage(std::move(*data));
            // Advances by what arrived, not by the limit asked for: a first page of 12 and a next
            // one of 9 make the following offset 21.
            _offset += qint64(arrived);
        }
        // A failed further page ends here too: the topics and offset stay as they were, so the
        // next attempt asks for the same page.
        m_refreshController->finishLoad(!pageHasMore());
    }
    notifyListeners();
    Q_EMIT answerHandled();
}

void DiscoverTopicViewModel::loadMore()
{
    if (_isLoading) {
        // Releases the footer without marking the end of the list; a second request now would
        // reuse the offset of the one still running.
        m_refreshController->finishLoad(false);
        return;
    }
    getTopic(LoadType::loadMore, _currentCategory);
}

void DiscoverTopicViewModel::dispose()
{
    if (m_repository) {
        // The repository goes first, then the base class ends the refresh controller; an answer
        // that still gets through is stopped by the isDisposed check in onAnswer.
        m_repository->dispose();
    }
    DiscoverTopicPagesViewModel::dispose();
}
