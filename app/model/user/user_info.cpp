#include "model/user/user_info.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(UserInfo, userInfo,
    jsonField("uid", &UserInfo::uid),
    jsonField("nickname", &UserInfo::nickname),
    jsonField("avatar", &UserInfo::avatar),
    jsonField("is_bind_mobile", &UserInfo::isBindMobile))
// clang-format on
