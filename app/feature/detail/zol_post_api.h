#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The reaction endpoint.
class ZolPostApi : public NetApi
{
public:
    using NetApi::NetApi;

    // POST "/tarvo/api/v1/feed/zol/" with the signed query and the body text as sent.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> zolPost(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
};

// Reports `count` reactions on an item; true when the back end accepted them. Failures are
// logged, never thrown.
QCoro::Task<bool> zolCountPost(QString feedId, qint64 count);
