/*
 * Signs and posts a reaction count, then reduces the outcome to a bool. Exceptions and answers
 * with a status other than 200 take separate log paths, and both give false.
 */
#include "feature/detail/zol_post_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<ordered_json>> ZolPostApi::zolPost(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(
        *this, QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/zol/"), std::move(query), std::move(body));
}

// The id is taken by value because the coroutine may still be suspended after its caller has
// returned, when a reference could dangle.
QCoro::Task<bool> zolCountPost(QString feedId, qint64 count)
{
    ordered_json body = ordered_json::object();
    body["feed_id"] = feedId.toStdString();
    body["zols"] = count;
    std::optional<BaseResponse<ordered_json>> envelope;
    QString failure;
    try {
        // The signature is computed over the finished body, so the fields must be filled in before
        // this; signing sits inside the try, so its exceptions are logged as well.
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        ZolPostApi api = NetManager::client<ZolPostApi>();
        BaseResponse<ordered_json> answered = co_await api.zolPost(query, body);
        envelope = std::move(answered);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    // Still empty only when something above threw, in which case failure holds the description.
    if (!envelope) {
        qCCritical(lcNet).noquote() << "error = " + failure + " \n params:==feedId:" + feedId
                + "==zols:" + QString::number(count);
        co_return false;
    }
    if (envelope->status != 200) {
        const NetException error = NetException::response(static_cast<EnvelopeHead>(*envelope));
        qCCritical(lcNet).noquote() << error.toString();
        co_return false;
    }
    co_return true;
}
