#include "common/message/message_net_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<MessListResult>> MessageListNetAPI::getList(ordered_json query)
{
    return fetchEnvelope<MessListResult>(
        *this, QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"), std::move(query));
}

QCoro::Task<BaseResponse<MessageCountResult>> MessageListNetAPI::getCount(ordered_json query)
{
    return fetchEnvelope<MessageCountResult>(
        *this, QStringLiteral("GET"), QStringLiteral("/msg-notification/v1/msg/count"), std::move(query));
}

QCoro::Task<int> getMessageListUnreadNum()
{
    try {
        const ordered_json query = baseRequestParamsSign();
        MessageListNetAPI api = NetManager::client<MessageListNetAPI>(HostType::messageHost);
        const BaseResponse<MessageCountResult> reply = co_await api.getCount(query);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            qCCritical(lcNet).noquote() << "unread count refused:" << NetException::response(head).ret();
            co_return 0;
        }
        if (!reply.data || !reply.data->types || reply.data->types->empty()) {
            co_return 0;
        }
        co_return int(reply.data->types->front().count.get());
    } catch (const NetException &e) {
        qCCritical(lcNet).noquote() << "unread count failed:" << e.ret();
    } catch (...) {
        qCCritical(lcNet).noquote() << "unread count failed:" << describeFailure(std::current_exception());
    }
    co_return 0;
}

QCoro::Task<MessListResult> getMessageList(std::optional<qint64> cursor)
{
    std::optional<NetException> failure;
    try {
        ordered_json extra = ordered_json::object();
        extra["limit"] = 20;
        if (cursor) {
            extra["min_cursor"] = *cursor;
        }
        const ordered_json query = baseRequestParamsSign(&extra);
        MessageListNetAPI api = NetManager::client<MessageListNetAPI>(HostType::messageHost);
        BaseResponse<MessListResult> reply = co_await api.getList(query);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            failure = NetException::response(head);
        } else if (reply.data) {
            co_return std::move(*reply.data);
        } else {
            MessListResult empty;
            empty.unreadNum = 0;
            empty.hasMore = false;
            co_return empty;
        }
    } catch (const NetException &e) {
        failure = e;
    } catch (...) {
        const QString text = describeFailure(std::current_exception());
        qCInfo(lcNet).noquote() << "message list failed:" << text;
        failure = NetException::fromError(text);
    }
    throw *failure;
}
