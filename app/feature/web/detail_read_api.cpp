/*
 * Tells the service that a feed item was read. markRead starts markReadTask and drops the returned
 * task; the QCoro coroutine runs on by itself, makes the query from the finished body and posts
 * both, and the parsed reply is ignored.
 */
#include "feature/web/detail_read_api.h"

#include "common/net/base_request_params.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<ordered_json> DetailReadApi::read(ordered_json query, ordered_json body)
{
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/tarvo/api/v1/feed/view/");
    ordered_json reply = co_await fetchJson(method, path, query, body);
    co_return reply;
}

QCoro::Task<void> markReadTask(qint64 feedId)
{
    // Nobody waits for the result, so an exception has to end here as a log line; the specific
    // types stand before std::exception because the first matching handler wins.
    try {
        ordered_json body = ordered_json::object();
        body["feed_id"] = feedId;
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        auto api = NetManager::client<DetailReadApi>();
        ordered_json reply = co_await api.read(query, body);
        Q_UNUSED(reply)
    } catch (const HttpClientError &e) {
        qCInfo(lcApp).noquote() << "read report failed:" << e.toString();
    } catch (const ReplyFormatError &e) {
        qCInfo(lcApp).noquote() << "read report: unexpected reply:" << e.message;
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "read report failed:" << e.what();
    } catch (...) {
        qCInfo(lcApp) << "read report failed";
    }
}

void markRead(qint64 feedId)
{
    markReadTask(feedId);
}
