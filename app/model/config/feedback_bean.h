#pragma once

#include "model/generated/json/base/json_convert.h"

// The contact accounts of the feedback page, part of the server settings.
struct FeedbackBean : JsonConvert {
    LUMO_JSON_RECORD(FeedbackBean)

    std::optional<QString> weChatCustomerId;
    std::optional<QString> weChatOffiAccountId;
    std::optional<QString> weiboId;

    // For log lines, as the settings are logged.
    QString toString() const;
};
LUMO_JSON_HELPERS(FeedbackBean, feedbackBean)
