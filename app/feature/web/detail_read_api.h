#pragma once

#include "common/net/net_api.h"

#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The read report of a feed item.
class DetailReadApi : public NetApi
{
public:
    using NetApi::NetApi;

    // POST "/tarvo/api/v1/feed/view/" with the signed query and the body {"feed_id": id}.
    QCoro::Task<nlohmann::ordered_json> read(nlohmann::ordered_json query, nlohmann::ordered_json body);
};

// Reports an item as read; the reply is ignored and a failed request only logged.
void markRead(qint64 feedId);
QCoro::Task<void> markReadTask(qint64 feedId);
