#include "feature/account/subscribe_list_vm.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/track/track_enums.h"
#include "common/utils/coro_utils.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/utils/string_extension.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subject_subscribe_api.h"
#include "common/widgets/subscribe/subscribe_manager.h"

#include <memory>

using nlohmann::ordered_json;

// ---- cell texts

namespace SubscribeListCell {

QString displayTimeKey(qint64 topicId)
{
    return QStringLiteral("subscribeDisplayTime_id_") + QString::number(topicId);
}

bool isEvent(const TopicBeanData &topic)
{
    return topic.kind.value_or(0) == 1;
}

bool isSubscribed(const TopicBeanData &topic)
{
    return topic.isSubscribedNew.value_or(topic.isSubscribedOld.value_or(true));
}

QString showTime(const TopicBeanData &topic)
{
    const qint64 seen = SpUtils::getInt(displayTimeKey(topic.id.value_or(0))).value_or(0);
    if (seen < topic.displayTime) {
        return StringExtension::formatLastShowTime(topic.displayTime, true);
    }
    return QString();
}

QString updateText(const TopicBeanData &topic)
{
    const QString time = showTime(topic);
    return time.isEmpty() ? QStringLiteral("暂无更新") : time + QStringLiteral(" 更新");
}

} // namespace SubscribeListCell

// ---- rows

SubscribeTopicListModel::SubscribeTopicListModel(std::vector<TopicBeanData> *topics, QObject *parent)
    : AccountRowsModel(parent)
    , m_topics(topics)
{
}

int SubscribeTopicListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_topics->size());
}

QVariant SubscribeTopicListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TopicBeanData &topic = (*m_topics)[size_t(index.row())];
    switch (role) {
    case TopicRole: {
        // The topic page gets a fresh record with what the row knows.
        TopicBeanData opened(topic.id, topic.title.value_or(QString()), topic.description.value_or(QString()),
            topic.icon.value_or(QString()), std::nullopt, topic.kind);
        return QVariant::fromValue(opened);
    }
    case TopicIdRole:
        return topic.id.value_or(0);
    case TitleRole:
        return topic.title.value_or(QString());
    case DescriptionRole:
        return topic.description.value_or(QString());
    case IconRole:
        return topic.icon.value_or(QString());
    case IsEventRole:
        return SubscribeListCell::isEvent(topic);
    case IsOfflineRole:
        return topic.status.value_or(0) == 1;
    case IsPushOnRole:
        return topic.isPushOnValue();
    case IsSubscribedRole:
        return SubscribeListCell::isSubscribed(topic);
    case UpdateTextRole:
        return SubscribeListCell::updateText(topic);
    default:
        return {};
    }
}

QHash<int, QByteArray> SubscribeTopicListModel::roleNames() const
{
    return { { TopicRole, "topic" }, { TopicIdRole, "topicId" }, { TitleRole, "title" },
        { DescriptionRole, "description" }, { IconRole, "icon" }, { IsEventRole, "isEvent" },
        { IsOfflineRole, "isOffline" }, { IsPushOnRole, "isPushOn" }, { IsSubscribedRole, "isSubscribed" },
        { UpdateTextRole, "updateText" } };
}

// ---- view model

namespace {

// The signed query and the call; nullopt for any failure (transport, unreadable reply, signing).
QCoro::Task<std::optional<BaseResponse<MySubscribeData>>> fetchSubscribed(ordered_json map)
{
    try {
        const ordered_json query = BaseRequestParams().makeSignMap(&map);
        SubjectSubscribeApi api = NetManager::client<SubjectSubscribeApi>();
        BaseResponse<MySubscribeData> reply = co_await api.getMySubscribed(query);
        co_return reply;
    } catch (...) {
        qCInfo(lcNet).noquote() << "subscriptions not loaded:" << describeFailure(std::current_exception());
    }
    co_return std::nullopt;
}

} // namespace

SubscribeListVM::SubscribeListVM(QObject *parent)
    : BaseViewModel(parent)
    , m_topics(new SubscribeTopicListModel(&_list, this))
{
}

void SubscribeListVM::setBlankStatusValue(int status)
{
    if (status < BlankPageStatus::none || status > BlankPageStatus::loading || status == int(_blankStatus)) {
        return;
    }
    _blankStatus = BlankPageStatus(status);
    notifyListeners();
}

void SubscribeListVM::setFollowSubjectEvents(bool follow)
{
    if (follow == m_follow) {
        return;
    }
    m_follow = follow;
    if (follow) {
        // Ends with this view model; a later `false` cancels it through the flag.
        EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &event) {
            if (m_follow) {
                changeTopic(event.topicId, event.action == 1);
            }
        });
    }
    notifyListeners();
}

QCoro::Task<void> SubscribeListVM::getList(std::optional<int> limit, std::optional<int> status)
{
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    _offset = 0;
    ordered_json map = ordered_json::object();
    map["offset"] = 0;
    if (limit) {
        map["limit"] = *limit;
    }
    if (status) {
        map["status"] = *status;
    }
    QPointer<SubscribeListVM> self(this);
    std::optional<BaseResponse<MySubscribeData>> reply = co_await fetchSubscribed(std::move(map));
    if (!self) {
        co_return;
    }
    if (!reply) {
        _blankStatus = BlankPageStatus::noNetworkError;
        _list.clear();
    } else {
        if (reply->status == 200) {
            std::vector<TopicBeanData> page;
            if (reply->data && reply->data->data) {
                page = std::move(*reply->data->data);
            }
            _offset += qint64(page.size());
            _list = std::move(page);
            _hasMore = reply->data ? reply->data->hasMore.value_or(false) : false;
            _count = reply->data ? reply->data->subscribedCount.value_or(0) : 0;
        }
        // Shown only while there are no rows; a refusal with rows keeps them.
        _blankStatus = BlankPageStatus::noDataError;
        _isFirstLoad = false;
    }
    _isBusy = false;
    m_topics->reload();
    notifyListeners();
}

QCoro::Task<void> SubscribeListVM::getNext()
{
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    ordered_json map = ordered_json::object();
    map["offset"] = _offset;
    QPointer<SubscribeListVM> self(this);
    std::optional<BaseResponse<MySubscribeData>> reply = co_await fetchSubscribed(std::move(map));
    if (!self) {
        co_return;
    }
    // An empty page changes nothing: has-more stays, so the end of the list asks the same offset again.
    if (reply && reply->status == 200 && reply->data && reply->data->data && !reply->data->data->empty()) {
        const qint64 added = qint64(reply->data->data->size());
        for (TopicBeanData &topic : *reply->data->data) {
            _list.push_back(std::move(topic));
        }
        _hasMore = reply->data->hasMore.value_or(false);
        _count = reply->data->subscribedCount.value_or(0);
        _offset += added;
        m_topics->reload();
    }
    _isBusy = false;
    notifyListeners();
}

void SubscribeListVM::subscribeAt(int row, QObject *context)
{
    if (row < 0 || row >= int(_list.size())) {
        return;
    }
    subscribe(_list[size_t(row)], context);
}

QCoro::Task<void> SubscribeListVM::subscribe(TopicBeanData topic, QPointer<QObject> context)
{
    if (_subscribeBusy) {
        co_return;
    }
    _subscribeBusy = true;
    // The row shows an absent flag as subscribed, but the action treats it as not subscribed.
    const SubscribeActions action = topic.isSubscribedNew.value_or(topic.isSubscribedOld.value_or(false))
        ? SubscribeActions::toUnsubscribe
        : SubscribeActions::toSubscribe;
    SubscribeOptions options;
    options.topicBeanData = std::make_shared<TopicBeanData>(topic);
    QPointer<SubscribeListVM> self(this);
    co_await SubscribeManager::get().changeSubscribeStatus(
        action, context.data(), TrackPage::mySubscribed, QString::number(topic.id.value_or(0)), std::move(options));
    if (self) {
        _subscribeBusy = false;
    }
}

void SubscribeListVM::changeTopic(const QString &topicId, bool subscribed)
{
    _count += subscribed ? 1 : -1;
    bool ok = false;
    const qint64 id = topicId.toLongLong(&ok);
    if (ok) {
        for (TopicBeanData &topic : _list) {
            if (topic.id == id) {
                topic.setIsSubscribed(subscribed);
            }
        }
    }
    m_topics->rowsChanged(0, int(_list.size()) - 1);
    notifyListeners();
}

void SubscribeListVM::clear()
{
    _isBusy = false;
    _hasMore = true;
    _offset = 0;
    _isFirstLoad = true;
    _blankStatus = BlankPageStatus::noDataError;
    _list.clear();
    _count = 0;
    m_topics->reload();
}

void SubscribeListVM::refresh(EasyRefreshController *controller)
{
    refreshTask(controller);
}

void SubscribeListVM::load(EasyRefreshController *controller)
{
    loadTask(controller);
}

QCoro::Task<void> SubscribeListVM::refreshTask(QPointer<EasyRefreshController> controller)
{
    Delay pause { this, m_refreshDelayMs };
    co_await pause;
    QPointer<SubscribeListVM> self(this);
    co_await getList();
    if (self && controller) {
        controller->qzFinishRefresh(_hasMore);
    }
}

QCoro::Task<void> SubscribeListVM::loadTask(QPointer<EasyRefreshController> controller)
{
    QPointer<SubscribeListVM> self(this);
    co_await getNext();
    if (self && controller) {
        controller->qzFinishLoad(_hasMore);
    }
}
