/*
 * Holds a vote, its options and the answer to a vote as JSON records. Members are optional so that
 * a missing value stays distinct from an empty one, while the property getters flatten that
 * difference into plain defaults. The properties are read-only; changes are made on the members
 * from C++.
 */
#pragma once

#include "model/generated/json/base/json_convert.h"

#include <QVariantList>

// One option of a vote with its count.
struct VpBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString vpId READ vpIdText)
    Q_PROPERTY(QString vpText READ vpTextText)
    Q_PROPERTY(qint64 vpNum READ vpNumValue)
public:
    LUMO_JSON_RECORD(VpBean)

    std::optional<QString> vpId;
    std::optional<QString> vpText;
    std::optional<qint64> vpNum;

    QString vpIdText() const { return vpId.value_or(QString()); }
    QString vpTextText() const { return vpText.value_or(QString()); }
    // An unset count reads as 0 here, the same as a stored 0; code that must tell them apart reads
    // vpNum itself.
    qint64 vpNumValue() const { return vpNum.value_or(0); }
};
LUMO_JSON_HELPERS(VpBean, vpBean)

// The vote of an event topic.
struct VoteBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(bool isVoted READ isVotedValue)
    Q_PROPERTY(QString votedVpId READ votedVpIdText)
    Q_PROPERTY(QVariantList vps READ vpList)
public:
    LUMO_JSON_RECORD(VoteBean)

    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<bool> isVoted;
    std::optional<QString> votedVpId;
    // Typed options for C++; the property of the same name goes through vpList instead.
    std::optional<std::vector<VpBean>> vps;

    QString titleText() const { return title.value_or(QString()); }
    bool isVotedValue() const { return isVoted.value_or(false); }
    QString votedVpIdText() const { return votedVpId.value_or(QString()); }
    QVariantList vpList() const;
};
LUMO_JSON_HELPERS(VoteBean, voteBean)

// The answer of a vote: the options with their new counts.
struct VoteResultData : JsonConvert {
    LUMO_JSON_RECORD(VoteResultData)

    std::optional<std::vector<VpBean>> vpNums;
};
LUMO_JSON_HELPERS(VoteResultData, voteResultData)
