/*
 * Fetches one topic's long-image data: the free function signs the query, awaits the endpoint
 * method on a fresh client and unwraps the envelope.
 */
#include "feature/share/share_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<PicShareInfo>> ShareApi::getPicShareInfo(ordered_json query)
{
    return fetchEnvelope<PicShareInfo>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"), std::move(query));
}

QCoro::Task<std::shared_ptr<PicShareInfo>> getShareInfo(QString topicId)
{
    std::shared_ptr<PicShareInfo> info;
    try {
        const ordered_json extra = { { "topicId", topicId.toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        ShareApi api = NetManager::client<ShareApi>();
        BaseResponse<PicShareInfo> reply = co_await api.getPicShareInfo(query);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        // A 200 reply without data leaves `info` null, so callers must test the pointer even when
        // nothing was thrown.
        if (reply.data) {
            info = std::make_shared<PicShareInfo>(std::move(*reply.data));
        }
    } catch (const NetException &) {
        // Lets the non-200 exception from above through unchanged; without this clause the
        // catch-all would log it and replace it with a transport error.
        throw;
    } catch (...) {
        // `std::current_exception` yields the failure only inside a handler, so the text is taken
        // here.
        const QString text = describeFailure(std::current_exception());
        qCCritical(lcNet).noquote() << "getShareInfo failed:" << text;
        throw NetException::fromError(text);
    }
    co_return info;
}
