/*
 * Sends the favourites requests and reduces adding and removing to a yes or no. Both changes run
 * through one coroutine, which signs the query together with the JSON body, posts the two, and
 * turns the status or a thrown failure into the result.
 */
#include "feature/account/collection_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<CollectionFeedsBean>> CollectionApi::collectionFeeds(ordered_json query)
{
    return fetchEnvelope<CollectionFeedsBean>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/collection/feeds/"), std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> CollectionApi::collectionAdd(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"),
        QStringLiteral("/tarvo/api/v1/user/collection/feed/add/"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> CollectionApi::collectionDelete(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"),
        QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/"), std::move(query), std::move(body));
}

namespace {

// The back end answers 506 (adding) or 507 (removing) when the feed already was in the wanted state.
QCoro::Task<bool> changeCollection(qint64 feedId, bool add)
{
    // Everything is caught, so callers need no try block: a failure is logged and control falls
    // through to the final false.
    try {
        ordered_json body = ordered_json::object();
        body["feed_id"] = feedId;
        // The body must be complete by now, because it is passed into the signing; the same body
        // is then posted with this query.
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        CollectionApi api = NetManager::client<CollectionApi>();
        BaseResponse<ordered_json> reply;
        if (add) {
            reply = co_await api.collectionAdd(query, body);
        } else {
            reply = co_await api.collectionDelete(query, body);
        }
        // Each direction accepts only its own extra status: 506 is a success when adding but a
        // failure when removing, where 507 takes its place.
        const qint64 doneStatus = add ? 506 : 507;
        co_return reply.status == 200 || reply.status == doneStatus;
    } catch (...) {
        qCInfo(lcNet).noquote() << (add ? "favourite not added:" : "favourite not removed:")
                                << describeFailure(std::current_exception());
    }
    co_return false;
}

} // namespace

QCoro::Task<bool> addCollection(qint64 feedId)
{
    return changeCollection(feedId, true);
}

QCoro::Task<bool> deleteCollection(qint64 feedId)
{
    return changeCollection(feedId, false);
}
