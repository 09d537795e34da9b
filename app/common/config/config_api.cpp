#include "common/config/config_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<ConfigBean>> ConfigApi::getConfig(nlohmann::ordered_json query)
{
    const QString method = QStringLiteral("GET");
    const QString path = QString::fromLatin1(kSettingsPath);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    nlohmann::ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<ConfigBean> response = BaseResponse<ConfigBean>::fromJson(reply);
    co_return response;
}
