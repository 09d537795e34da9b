#include "feature/recommend/recommend_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<RecommendResult>> RecommendApi::recommendList(ordered_json query)
{
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/tarvo/aggr/v1/today");
    const ordered_json body = ordered_json::object();
    const NetReply reply = co_await fetchReply(method, path, query, body);
    BaseResponse<RecommendResult> response = BaseResponse<RecommendResult>::fromReply(reply);
    co_return response;
}

QCoro::Task<RecommendResult> recommendListApi()
{
    RecommendResult result;
    try {
        const ordered_json extra = { { "supportTpls", kRecommendSupportTpls } };
        const ordered_json query = baseRequestParamsSign(&extra);
        RecommendApi api = NetManager::client<RecommendApi>();
        BaseResponse<RecommendResult> reply = co_await api.recommendList(query);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        if (reply.data) {
            result = std::move(*reply.data);
        }
    } catch (const NetException &) {
        throw;
    } catch (...) {
        const QString text = describeFailure(std::current_exception());
        qCInfo(lcNet).noquote() << "recommendListApi failed:" << text;
        throw NetException::fromError(text);
    }
    co_return result;
}
