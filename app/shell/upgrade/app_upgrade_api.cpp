#include "shell/upgrade/app_upgrade_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<AppUpgradeInfoBean>> AppUpgradeApi::tryUpgradeApp(nlohmann::ordered_json query)
{
    const QString method = QStringLiteral("GET");
    const QString path = QString::fromLatin1(kTryUpdatePath);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    NetReply reply = co_await fetchReply(method, path, query, body);
    // The user check shows "desc" only when it is text; anything else must not make the whole
    // answer unreadable (the user would then get no word at all).
    const auto desc = reply.json.find("desc");
    if (desc != reply.json.end() && !desc->is_string() && !desc->is_null()) {
        reply.json.erase(desc);
    }
    BaseResponse<AppUpgradeInfoBean> response = BaseResponse<AppUpgradeInfoBean>::fromReply(reply);
    co_return response;
}
