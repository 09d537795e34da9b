/*
 * Supplies two paged topic lists, the created topics and the applications, and the rules for
 * showing one topic as a card. CreateTopicPagedViewModel owns the held topics, the offset and the
 * loading state; its subclasses only implement fetch, which turns a reply into a Page or into
 * nothing on failure. Rows are turned into card views on demand by topicAt, through
 * CreateSubjectCardRules. Row actions start from an index that is checked first, and work that
 * outlasts a wait finds its topic again by id.
 */
#include "feature/create_subject/create_list_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/session/user_model.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/create_subject/create_subject_event.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/create_subject/create_subject_net_api.h"

#include <QPointer>

using nlohmann::ordered_json;

namespace {
constexpr int kTitleLimit = 15;
} // namespace

// The first match wins, so the order is the priority: offline, then the audit states, then health,
// then new content. A topic with status 0, audit state 1, healthStatus 0 and newFeedNum 3 reaches
// the end and gives "·3条内容更新"; with healthStatus 1 the health text would hide that count. Missing
// values equal none of the tested numbers and fall through.
QString CreateSubjectCardRules::statusLabel(const CreateTopic &topic)
{
    const std::optional<qint64> status = topic.status;
    const std::optional<qint64> audit = topic.auditState;
    if (status == 1) {
        return QStringLiteral("主题已下线");
    }
    if (status == 2 && audit == 0) {
        return QStringLiteral("审核中");
    }
    if (status == 2 && audit == 2) {
        return QStringLiteral("审核失败请修改");
    }
    if (status == 0 && audit == 0) {
        return QStringLiteral("修改审核中");
    }
    if (topic.healthStatus == 1) {
        return topic.healthDesc.value_or(QStringLiteral("内容获取失败"));
    }
    const qint64 fresh = topic.newFeedNum.value_or(0);
    if (fresh >= 1) {
        return QStringLiteral("·%1条内容更新").arg(fresh);
    }
    return {};
}

// True for the same cases in which statusLabel gives an offline, audit or health text, and false
// for the content count. A case added to one of the two has to be added to the other.
bool CreateSubjectCardRules::statusIsAlert(const CreateTopic &topic)
{
    const std::optional<qint64> status = topic.status;
    const std::optional<qint64> audit = topic.auditState;
    if (status == 1 || (status == 2 && (audit == 0 || audit == 2)) || (status == 0 && audit == 0)) {
        return true;
    }
    return topic.healthStatus == 1;
}

QString CreateSubjectCardRules::shownTitle(const CreateTopic &topic)
{
    // Cuts without an ellipsis: a title of 20 UTF-16 units keeps its first 15, and a shorter one
    // is unchanged.
    return topic.title.value_or(QString()).left(kTitleLimit);
}

bool CreateSubjectCardRules::showsNote(const CreateTopic &topic)
{
    return !topic.auditResult.value_or(QString()).isEmpty() && topic.status == 2;
}

bool CreateSubjectCardRules::canModify(const CreateTopic &topic)
{
    // Only a pending audit (0) blocks the edit; a missing audit state allows it.
    return topic.auditState != 0;
}

bool CreateSubjectCardRules::canOffline(const CreateTopic &topic)
{
    // Stricter than canModify: status must be present and 0, so a topic without a status cannot be
    // taken offline.
    return topic.status == 0 && topic.auditState != 0;
}

TopicManagerBean CreateSubjectCardRules::managerBean(const CreateTopic &topic)
{
    TopicManagerBean bean;
    bean.id = topic.id.value_or(0);
    bean.status = topic.status.value_or(0);
    bean.title = topic.title.value_or(QString());
    bean.description = topic.description.value_or(QString());
    bean.icon = topic.icon.value_or(QString());
    // A missing audit state becomes -1 rather than 0, because 0 would read as an audit in
    // progress.
    bean.auditState = topic.auditState.value_or(-1);
    TopicCreator creator;
    if (const std::optional<UserInfo> user = UserModel::get().getUserInfo()) {
        creator.userId = user->uid;
        creator.username = user->nickname;
    }
    bean.creator = creator;
    return bean;
}

// Answers true only for a successful reply and shows the failure toast itself, so callers need no
// message of their own. Exceptions are caught and leave reply empty, which leads to the same toast
// with the network text.
QCoro::Task<bool> subjectOffline(qint64 topicId)
{
    const ordered_json body = CreateSubjectNetApi::topicIdBody(topicId);
    std::optional<BaseResponse<ordered_json>> reply;
    try {
        // The signed query is made from the same body that is then sent, so the body must be
        // complete before this line and stay unchanged after it.
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        reply = co_await NetManager::getCreateSubjectClient().subjectOffline(query, body);
    } catch (...) {
        qCInfo(lcNet).noquote() << "topic offline failed:" << describeFailure(std::current_exception());
    }
    if (reply && reply->isSuccess()) {
        co_return true;
    }
    const QString message = reply ? reply->commonMapMsg() : QString();
    QZToastUtils::showToast(GlobalScreenUtils::context(), message.isEmpty() ? QStringLiteral("网络异常") : message);
    co_return false;
}

CreateTopicPagedViewModel::CreateTopicPagedViewModel(QObject *parent)
    : BaseViewModel(parent)
{
}

QCoro::Task<void> CreateTopicPagedViewModel::getListData(bool loadMore)
{
    // One load at a time: a refresh or load-more that arrives during another returns at once and
    // is not queued.
    if (m_isLoading) {
        co_return;
    }
    m_isLoading = true;
    QPointer<EasyRefreshController> controller = m_controller;
    // A refresh may find more pages after an earlier load had reported the end. The code below
    // calls finishLoad on a refresh only when there is no more, so the ended state has to be
    // cleared here.
    if (!loadMore && m_held && m_hasMore == false && controller) {
        controller->resetLoadState();
    }
    // The next offset is worked out but not stored until the page arrives. From offset 0 the first
    // load-more asks for kPageSize; if it fails, m_offset is still 0 and the next try asks for the
    // same page again.
    const qint64 requested = loadMore ? m_offset + kPageSize : 0;
    QPointer<CreateTopicPagedViewModel> self(this);
    std::optional<Page> page = co_await fetch(requested);
    if (!self || isDisposed()) {
        co_return;
    }
    m_isLoading = false;
    if (page) {
        m_offset = requested;
        // A refresh, or the first page held, replaces the list; later pages are appended in the
        // order received, without a check for duplicates.
        if (!loadMore || !m_held) {
            m_topics = std::move(page->topics);
            m_hasMore = page->hasMore;
        } else {
            for (CreateTopic &topic : page->topics) {
                m_topics.push_back(std::move(topic));
            }
            m_hasMore = page->hasMore;
        }
        m_held = true;
        m_showNetError = false;
    } else if (!loadMore) {
        // Only a failed refresh raises the error flag, and the topics already held stay. A failed
        // load-more changes neither.
        m_showNetError = true;
    }
    if (controller) {
        if (!loadMore) {
            controller->finishRefresh();
            // Anything other than a definite true for m_hasMore counts as the end of the list, as
            // does having no page at all. After a failed load-more the earlier value still stands,
            // so loading can be tried again.
            if (!m_held || m_hasMore != true) {
                controller->finishLoad(true);
            }
        } else {
            controller->finishLoad(!m_held || m_hasMore != true);
        }
    }
    notifyListeners();
}

void CreateTopicPagedViewModel::refresh()
{
    getListData(false);
}

void CreateTopicPagedViewModel::loadMore()
{
    getListData(true);
}

CreateSubjectCardView CreateTopicPagedViewModel::topicAt(int row) const
{
    CreateSubjectCardView card;
    // A row outside the list gives a default card instead of reading past the vector, which covers
    // a view asking for a row that a refresh has just removed.
    if (row < 0 || row >= count()) {
        return card;
    }
    const CreateTopic &topic = m_topics[size_t(row)];
    card.hasId = topic.id.has_value();
    card.id = card.hasId ? QString::number(*topic.id) : QString();
    card.title = CreateSubjectCardRules::shownTitle(topic);
    card.description = topic.description.value_or(QString());
    card.icon = topic.icon.value_or(QString());
    // A missing status is shown as -1, since 0 is a real status that canOffline tests for.
    card.status = int(topic.status.value_or(-1));
    card.statusLabel = CreateSubjectCardRules::statusLabel(topic);
    card.statusAlert = CreateSubjectCardRules::statusIsAlert(topic);
    card.note = topic.auditResult.value_or(QString());
    card.showNote = CreateSubjectCardRules::showsNote(topic);
    card.canModify = CreateSubjectCardRules::canModify(topic);
    card.canOffline = CreateSubjectCardRules::canOffline(topic);
    return card;
}

void CreateTopicPagedViewModel::openManager(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    CreateTopic &topic = m_topics[size_t(row)];
    // Opening the manager clears the count in the held copy, so a "·3条内容更新" label disappears
    // without a reload.
    topic.newFeedNum = 0;
    notifyListeners();
    Navigation::instance().openTopicManager(QVariant::fromValue(CreateSubjectCardRules::managerBean(topic)), false);
}

void CreateTopicPagedViewModel::offline(int row)
{
    offlineTask(row);
}

QCoro::Task<void> CreateTopicPagedViewModel::offlineTask(int row)
{
    if (row < 0 || row >= count()) {
        co_return;
    }
    // The id is copied before the wait, because the row may point at another topic, or at none,
    // once the answer is in.
    const std::optional<qint64> id = m_topics[size_t(row)].id;
    TrackManager::ClickArgs args;
    args.page = TrackPage::hlfDialogCreTopicOperate;
    if (id) {
        args.topicId = QString::number(*id);
    }
    // The click is reported even when the topic has no id; only the request is skipped in that
    // case.
    CreateSubjectHooks::trackClick(TrackClick::offlineTopic, std::move(args));
    if (!id) {
        co_return;
    }
    QPointer<CreateTopicPagedViewModel> self(this);
    const bool done = co_await subjectOffline(*id);
    if (!self || !done) {
        co_return;
    }
    // The list may have been reloaded meanwhile: mark the topic by its id.
    for (CreateTopic &topic : m_topics) {
        if (topic.id == id) {
            // Changes the held copy instead of reloading: status 1 makes the card read "主题已下线" and
            // turns canOffline false.
            topic.status = 1;
        }
    }
    notifyListeners();
}

// Both numbers are cast to their enums unchecked, so callers must pass values of TrackClick and
// TrackPage.
void CreateTopicPagedViewModel::trackClick(int click, int page) const
{
    TrackManager::ClickArgs args;
    args.page = TrackPage(page);
    CreateSubjectHooks::trackClick(TrackClick(click), std::move(args));
}

void CreateTopicPagedViewModel::trackPage(int page) const
{
    TrackManager::page(TrackPage(page));
}

CreateListViewModel::CreateListViewModel(QObject *parent)
    : CreateTopicPagedViewModel(parent)
{
    // CreateHomeViewModel fires this event after a successful create or edit. The topic id in it
    // is not used; the list starts again from offset 0.
    EventBusUtil::listen<CreateSubjectEvent>(this, [this](const CreateSubjectEvent &) { refresh(); });
}

QCoro::Task<std::optional<CreateTopicPagedViewModel::Page>> CreateListViewModel::fetch(qint64 offset)
{
    std::optional<BaseResponse<CreateListData>> reply;
    try {
        const ordered_json own = CreateSubjectNetApi::pageQuery(offset, kPageSize);
        reply = co_await NetManager::getCreateSubjectClient().getCreateTopicList(BaseRequestParams().makeSignMap(&own));
    } catch (...) {
        qCInfo(lcNet).noquote() << "created topics not loaded:" << describeFailure(std::current_exception());
    }
    // An exception, a refusal and a reply without data all come back as nothing, which getListData
    // treats as a failed load.
    if (!reply || !reply->isSuccess() || !reply->data) {
        co_return std::nullopt;
    }
    Page page;
    // A successful reply whose list is missing counts as an empty page, not as a failure, so no
    // network error is raised.
    page.topics = reply->data->data.value_or(std::vector<CreateTopic> {});
    page.hasMore = reply->data->hasMore;
    co_return page;
}

QCoro::Task<std::optional<CreateTopicPagedViewModel::Page>> ApplyListViewModel::fetch(qint64 offset)
{
    std::optional<BaseResponse<ApplyListData>> reply;
    try {
        const ordered_json own = CreateSubjectNetApi::pageQuery(offset, kPageSize);
        reply = co_await NetManager::getCreateSubjectClient().getApplyList(BaseRequestParams().makeSignMap(&own));
    } catch (...) {
        qCInfo(lcNet).noquote() << "applications not loaded:" << describeFailure(std::current_exception());
    }
    if (!reply || !reply->isSuccess() || !reply->data) {
        co_return std::nullopt;
    }
    Page page;
    // Applications are converted to CreateTopic one by one, in order, so the paging, cards and row
    // actions of the base class work on them unchanged.
    for (const ApplyTopicData &apply : reply->data->data.value_or(std::vector<ApplyTopicData> {})) {
        page.topics.push_back(apply.transformTopic());
    }
    page.hasMore = reply->data->hasMore;
    co_return page;
}
