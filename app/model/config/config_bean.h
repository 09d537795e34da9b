#pragma once

#include "model/user/agreement_beans.h"
#include "model/config/feedback_bean.h"
#include "model/generated/json/base/json_convert.h"

// The back end's settings: agreement links, contact accounts, the server clock and feature flags.
struct ConfigBean : JsonConvert {
public:
    LUMO_JSON_RECORD(ConfigBean)
    std::optional<UserServiceAgreementBean> userServiceAgreement;
    std::optional<UserPrivacyAgreementBean> userPrivacyAgreement;
    std::optional<UserDeregisterAgreementBean> userDeregisterAgreement;
    std::optional<FeedbackBean> feedbackBean;
    std::optional<qint64> now; // the back end's current time in ms
    std::optional<bool> appstoreRating;
    std::optional<bool> topicApply;
    std::optional<bool> isCommentGlobalForbidden;

    // The form used in log lines; absent values print as null.
    QString toString() const;
};
LUMO_JSON_HELPERS(ConfigBean, configBean)
