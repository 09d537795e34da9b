/*
 * Ties the keys of the three vote records to their members through JSON tables, and turns a vote's
 * typed options into the variant list that its vps property hands out.
 */
#include "model/vote/vote_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(VpBean, vpBean,
    jsonField("vpId", &VpBean::vpId),
    jsonField("vpText", &VpBean::vpText),
    jsonField("vpNum", &VpBean::vpNum))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(VoteBean, voteBean,
    jsonField("id", &VoteBean::id),
    jsonField("title", &VoteBean::title),
    jsonField("isVoted", &VoteBean::isVoted),
    jsonField("votedVpId", &VoteBean::votedVpId),
    jsonField("vps", &VoteBean::vps))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(VoteResultData, voteResultData,
    jsonField("vpNums", &VoteResultData::vpNums))
// clang-format on

QVariantList VoteBean::vpList() const
{
    QVariantList out;
    // Unset options and an empty vector both give an empty list. Each entry is a copy, so changing
    // the list leaves the record as it was.
    if (vps) {
        for (const auto &vp : *vps)
            out.append(QVariant::fromValue(vp));
    }
    return out;
}
