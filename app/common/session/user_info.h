#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The profile of the logged-in user.
struct UserInfo {
    std::optional<qint64> uid;
    std::optional<QString> nickname;
    std::optional<QString> avatar;
    std::optional<bool> isBindMobile;

    static UserInfo fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};
