#pragma once

#include "model/generated/json/base/json_convert.h"

// Four kinds of one shape, a single address under "url": the service, privacy and account
// cancellation agreement links of the server settings, and the stored address of an uploaded image.
#define LUMO_URL_BEAN(Type, lower)                                                                                     \
    struct Type : JsonConvert {                                                                                        \
        LUMO_JSON_RECORD(Type)                                                                                         \
        std::optional<QString> url;                                                                                    \
        /* For log lines: "{url: <address>}". */                                                                       \
        QString toString() const;                                                                                      \
    };                                                                                                                 \
    LUMO_JSON_HELPERS(Type, lower)

LUMO_URL_BEAN(UserServiceAgreementBean, userServiceAgreementBean)
LUMO_URL_BEAN(UserPrivacyAgreementBean, userPrivacyAgreementBean)
LUMO_URL_BEAN(UserDeregisterAgreementBean, userDeregisterAgreementBean)
LUMO_URL_BEAN(UploadImageBean, uploadImageBean)

#undef LUMO_URL_BEAN
