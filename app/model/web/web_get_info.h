#pragma once

#include "model/generated/json/base/json_convert.h"

// The user part of the page bridge's getInfo answer; every text starts empty, so a logged-out
// user is answered with empty texts rather than nulls.
struct WebUserInfo : JsonConvert {
    LUMO_JSON_RECORD(WebUserInfo)
    static const QString &identityOf(const WebUserInfo &r) { return r.userId; }

    QString userId;
    QString token;
    QString nickname;
    QString avatar;
    QString tel;
};
LUMO_JSON_HELPERS(WebUserInfo, webUserInfo)

// The device part of the getInfo answer.
struct WebDeviceInfo : JsonConvert {
    LUMO_JSON_RECORD(WebDeviceInfo)

    std::optional<QString> deviceId;
    std::optional<QString> networkEnv;
    std::optional<QString> os;
    std::optional<QString> device;
};
LUMO_JSON_HELPERS(WebDeviceInfo, webDeviceInfo)

// The page bridge's answer to a page's information call.
struct WebGetInfo : JsonConvert {
    LUMO_JSON_RECORD(WebGetInfo)

    std::optional<QString> sessionId;
    std::optional<QString> version;
    std::optional<QString> channelId;
    std::optional<WebUserInfo> userInfo;
    std::optional<WebDeviceInfo> deviceInfo;
};
LUMO_JSON_HELPERS(WebGetInfo, webGetInfo)
