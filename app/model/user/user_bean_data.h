#pragma once

#include "model/generated/json/base/json_convert.h"

// The login credentials, kept by the session store under "user". The token goes only into the
// record's map (for the store); no text form shows it.
struct UserBeanData : JsonConvert {
    LUMO_JSON_RECORD(UserBeanData)
    static const std::optional<qint64> &identityOf(const UserBeanData &r) { return r.uid; }

    std::optional<qint64> uid; // from a number or decimal text
    std::optional<QString> token;

    // For log lines: "{uid:7}", never the token.
    QString toString() const;

    // The credentials of a login answer.
    static UserBeanData of(qint64 uid, const QString &token)
    {
        UserBeanData data;
        data.uid = uid;
        data.token = token;
        return data;
    }
};
LUMO_JSON_HELPERS(UserBeanData, userBeanData)

// The answer of the login-code check.
struct VerifyLoginCodeResult : JsonConvert {
    LUMO_JSON_RECORD(VerifyLoginCodeResult)

    std::optional<qint64> uid;
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    std::optional<QString> token;
    std::optional<bool> isBindMobile;
};
LUMO_JSON_HELPERS(VerifyLoginCodeResult, verifyLoginCodeResult)
