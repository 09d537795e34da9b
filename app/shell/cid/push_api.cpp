#include "shell/cid/push_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<CidCreatBean>> PushApi::creatCid(nlohmann::ordered_json query)
{
    return fetchEnvelope<CidCreatBean>(
        *this, QStringLiteral("POST"), QString::fromLatin1(kCreatePath), std::move(query));
}

QCoro::Task<BaseResponse<nlohmann::ordered_json>> PushApi::updateCid(nlohmann::ordered_json query)
{
    return fetchEnvelope<nlohmann::ordered_json>(
        *this, QStringLiteral("POST"), QString::fromLatin1(kUpdatePath), std::move(query));
}
