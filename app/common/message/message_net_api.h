#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/message/message_count_bean.h"
#include "model/message/message_model.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>

// The message endpoints. They live on the message host, not the API host: obtain one with
// NetManager::client<MessageListNetAPI>(HostType::messageHost) right before each call.
class MessageListNetAPI : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/msg-notification/v2/msg/list".
    QCoro::Task<BaseResponse<MessListResult>> getList(nlohmann::ordered_json query);
    // GET "/msg-notification/v1/msg/count".
    QCoro::Task<BaseResponse<MessageCountResult>> getCount(nlohmann::ordered_json query);
};

// The number of unread messages: the "count" of the first type of the reply. Never fails: any
// refusal or failure is logged and counts as 0.
QCoro::Task<int> getMessageListUnreadNum();

// One page of 20 messages after `cursor` (the first page without one). A refusal or failure throws
// a NetException (the text a page toasts); a 200 without data is an empty last page.
QCoro::Task<MessListResult> getMessageList(std::optional<qint64> cursor);
