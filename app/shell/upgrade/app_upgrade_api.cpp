#include "shell/upgrade/app_upgrade_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<AppUpgradeInfoBean>> AppUpgradeApi::tryUpgradeApp(nlohmann::ordered_json query)
{
    const QString method = QStringLiteral("GET");
    const QString path = QString::fromLatin1(kTryUpdatePath);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    nlohmann::ordered_json reply = co_await fetchJson(method, path, query, body);
    // The user check shows "desc" only when it is text; anything else must not make the whole
    // answer unreadable (the user would then get no word at all).
    const auto desc = reply.find("desc");
    if (desc != reply.end() && !desc->is_string() && !desc->is_null()) {
        reply.erase(desc);
    }
    BaseResponse<AppUpgradeInfoBean> response = BaseResponse<AppUpgradeInfoBean>::fromJson(reply);
    co_return response;
}
