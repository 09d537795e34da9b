/*
 * Maps the login records to their JSON keys and builds the log text of the credentials from the
 * uid alone.
 */
#include "model/user/user_bean_data.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(UserBeanData, userBeanData,
    jsonField("uid", &UserBeanData::uid),
    jsonField("token", &UserBeanData::token))

LUMO_JSON_TABLE(VerifyLoginCodeResult, verifyLoginCodeResult,
    jsonField("uid", &VerifyLoginCodeResult::uid),
    jsonField("nickname", &VerifyLoginCodeResult::nickname),
    jsonField("avatar", &VerifyLoginCodeResult::avatar),
    jsonField("token", &VerifyLoginCodeResult::token),
    jsonField("is_bind_mobile", &VerifyLoginCodeResult::isBindMobile))
// clang-format on

QString UserBeanData::toString() const
{
    // An absent uid prints as "{uid:null}", which keeps it distinct from a uid of 0, printed as
    // "{uid:0}".
    return QStringLiteral("{uid:") + (uid ? QString::number(*uid) : QStringLiteral("null")) + u'}';
}
