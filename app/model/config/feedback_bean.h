#pragma once

#include "model/generated/json/base/json_convert.h"

// The service's contact accounts shown on the feedback page.
struct FeedbackBean : JsonConvert {
public:
    LUMO_JSON_RECORD(FeedbackBean)
    std::optional<QString> weChatCustomerId;
    std::optional<QString> weChatOffiAccountId;
    std::optional<QString> weiboId;
    QString toString() const;
};
LUMO_JSON_HELPERS(FeedbackBean, feedbackBean)
