#include "common/config/config_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<ConfigBean>> ConfigApi::getConfig(nlohmann::ordered_json query)
{
    return fetchEnvelope<ConfigBean>(
        *this, QStringLiteral("GET"), QString::fromLatin1(kSettingsPath), std::move(query));
}
