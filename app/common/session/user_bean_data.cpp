#include "common/session/user_bean_data.h"

#include "common/session/session_json.h"

UserBeanData UserBeanData::fromJson(const nlohmann::ordered_json &json)
{
    UserBeanData data;
    if (!json.is_object()) {
        return data;
    }
    data.uid = SessionJson::readInt(json, "uid");
    data.token = SessionJson::readText(json, "token");
    return data;
}

nlohmann::ordered_json UserBeanData::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["uid"] = SessionJson::orNull(uid);
    json["token"] = SessionJson::orNull(token);
    return json;
}

QString UserBeanData::toString() const
{
    return QStringLiteral("UserBeanData{uid: %1}").arg(uid ? QString::number(*uid) : QStringLiteral("null"));
}
