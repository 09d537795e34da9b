#include "shell/cid/push_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

QCoro::Task<BaseResponse<CidCreatBean>> PushApi::creatCid(nlohmann::ordered_json query)
{
    const QString method = QStringLiteral("POST");
    const QString path = QString::fromLatin1(kCreatePath);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    nlohmann::ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<CidCreatBean> response = BaseResponse<CidCreatBean>::fromJson(reply);
    co_return response;
}

QCoro::Task<BaseResponse<nlohmann::ordered_json>> PushApi::updateCid(nlohmann::ordered_json query)
{
    const QString method = QStringLiteral("POST");
    const QString path = QString::fromLatin1(kUpdatePath);
    const nlohmann::ordered_json body = nlohmann::ordered_json::object();
    nlohmann::ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<nlohmann::ordered_json> response = BaseResponse<nlohmann::ordered_json>::fromJson(reply);
    co_return response;
}
