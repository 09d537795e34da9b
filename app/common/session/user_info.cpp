#include "common/session/user_info.h"

#include "common/session/session_json.h"

UserInfo UserInfo::fromJson(const nlohmann::ordered_json &json)
{
    UserInfo info;
    if (!json.is_object()) {
        return info;
    }
    info.uid = SessionJson::readInt(json, "uid");
    info.nickname = SessionJson::readText(json, "nickname");
    info.avatar = SessionJson::readText(json, "avatar");
    info.isBindMobile = SessionJson::readBool(json, "is_bind_mobile");
    return info;
}

nlohmann::ordered_json UserInfo::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["uid"] = SessionJson::orNull(uid);
    json["nickname"] = SessionJson::orNull(nickname);
    json["avatar"] = SessionJson::orNull(avatar);
    json["is_bind_mobile"] = SessionJson::orNull(isBindMobile);
    return json;
}
