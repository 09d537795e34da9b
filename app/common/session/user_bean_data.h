#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The login credentials: user id and session token.
struct UserBeanData {
    std::optional<qint64> uid;
    std::optional<QString> token;

    // Reads "uid" (a number or decimal text) and "token"; missing or null keys stay absent.
    static UserBeanData fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    // For log lines: shows the user id, never the token.
    QString toString() const;
};
