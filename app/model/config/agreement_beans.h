#pragma once

#include "model/generated/json/base/json_convert.h"

// The links of the three agreement pages carried by the remote settings. They share one shape: an
// address, shown in log lines as "{url: <address>}".
struct UserServiceAgreementBean : JsonConvert {
public:
    LUMO_JSON_RECORD(UserServiceAgreementBean)
    std::optional<QString> url;
    QString toString() const;
};
LUMO_JSON_HELPERS(UserServiceAgreementBean, userServiceAgreementBean)

struct UserPrivacyAgreementBean : JsonConvert {
public:
    LUMO_JSON_RECORD(UserPrivacyAgreementBean)
    std::optional<QString> url;
    QString toString() const;
};
LUMO_JSON_HELPERS(UserPrivacyAgreementBean, userPrivacyAgreementBean)

struct UserDeregisterAgreementBean : JsonConvert {
public:
    LUMO_JSON_RECORD(UserDeregisterAgreementBean)
    std::optional<QString> url;
    QString toString() const;
};
LUMO_JSON_HELPERS(UserDeregisterAgreementBean, userDeregisterAgreementBean)
