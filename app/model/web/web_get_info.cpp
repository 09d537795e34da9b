#include "model/web/web_get_info.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(WebUserInfo, webUserInfo,
    jsonField("userId", &WebUserInfo::userId),
    jsonField("token", &WebUserInfo::token),
    jsonField("nickname", &WebUserInfo::nickname),
    jsonField("avatar", &WebUserInfo::avatar),
    jsonField("tel", &WebUserInfo::tel))

LUMO_JSON_TABLE(WebDeviceInfo, webDeviceInfo,
    jsonField("deviceId", &WebDeviceInfo::deviceId),
    jsonField("networkEnv", &WebDeviceInfo::networkEnv),
    jsonField("os", &WebDeviceInfo::os),
    jsonField("device", &WebDeviceInfo::device))

LUMO_JSON_TABLE(WebGetInfo, webGetInfo,
    jsonField("sessionId", &WebGetInfo::sessionId),
    jsonField("version", &WebGetInfo::version),
    jsonField("channelId", &WebGetInfo::channelId),
    jsonField("userInfo", &WebGetInfo::userInfo),
    jsonField("deviceInfo", &WebGetInfo::deviceInfo))
// clang-format on
