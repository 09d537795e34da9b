#include "shell/cid/push_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

namespace {
// An id is a text or a number (kept as its decimal text); a list, a map or a flag under "cid" is a
// reply of another kind, and fails the conversion instead of becoming an id made of its JSON text.
QCoro::Task<BaseResponse<CidCreatBean>> fetchCreated(NetApi api, nlohmann::ordered_json query)
{
    const NetReply reply = co_await api.fetchReply(QStringLiteral("POST"), QString::fromLatin1(PushApi::kCreatePath),
        std::move(query), nlohmann::ordered_json::object());
    if (const auto data = reply.json.find("data"); data != reply.json.end() && data->is_object()) {
        if (const auto cid = data->find("cid"); cid != data->end() && (cid->is_structured() || cid->is_boolean())) {
            throw ReplyFormatError { QStringLiteral("cid of the wrong type") };
        }
    }
    co_return BaseResponse<CidCreatBean>::fromReply(reply);
}
} // namespace

QCoro::Task<BaseResponse<CidCreatBean>> PushApi::creatCid(nlohmann::ordered_json query)
{
    return fetchCreated(*this, std::move(query));
}

QCoro::Task<BaseResponse<nlohmann::ordered_json>> PushApi::updateCid(nlohmann::ordered_json query)
{
    return fetchEnvelope<nlohmann::ordered_json>(
        *this, QStringLiteral("POST"), QString::fromLatin1(kUpdatePath), std::move(query));
}
