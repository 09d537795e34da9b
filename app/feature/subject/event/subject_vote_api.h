#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The vote endpoint.
class SubjectVoteApi : public NetApi
{
public:
    using NetApi::NetApi;

    // POST "/tarvo/vote/v1/vote" with the body's JSON text.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> vote(nlohmann::ordered_json query, QString body);
};

// Votes for option `vpId` of vote `voteId` on entity `entityId` (the topic). The body
// {"voteId", "vpId", "entityId", "entityType": 1} is signed in this key order. The envelope when its
// status is 200; otherwise a NetException (the status's own text, or the transport text).
QCoro::Task<BaseResponse<nlohmann::ordered_json>> qzPostVote(QString voteId, QString vpId, QString entityId);
