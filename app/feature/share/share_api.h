#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/share/pic_share_info.h"

#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The long-image endpoint.
class ShareApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/aggr/incidentTopic/v1/picShareInfo".
    QCoro::Task<BaseResponse<PicShareInfo>> getPicShareInfo(nlohmann::ordered_json query);
};

// The long image's data of a topic; null when the reply has none. Fails with a NetException: the
// status's own text for a status other than 200, the transport text otherwise.
QCoro::Task<std::shared_ptr<PicShareInfo>> getShareInfo(QString topicId);
