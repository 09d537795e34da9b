#pragma once

#include "model/generated/json/base/json_convert.h"

// The profile of a user: the reply of the user-info request, the profile the session store keeps, and
// the author of a topic.
struct UserInfo : JsonConvert {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uidValue)
    Q_PROPERTY(QString nickname READ nicknameText)
    Q_PROPERTY(QString avatar READ avatarText)
public:
    LUMO_JSON_RECORD(UserInfo)
    // Which user it is, for the merge: another uid is another person.
    static const std::optional<qint64> &identityOf(const UserInfo &r) { return r.uid; }

    std::optional<qint64> uid;
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    std::optional<bool> isBindMobile;

    qint64 uidValue() const { return uid.value_or(0); }
    QString nicknameText() const { return nickname.value_or(QString()); }
    QString avatarText() const { return avatar.value_or(QString()); }
};
LUMO_JSON_HELPERS(UserInfo, userInfo)
