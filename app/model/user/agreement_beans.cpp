/*
 * Generates the JSON table and the log text for each of the four single-address types, whose
 * structs the header builds with a matching macro.
 */
#include "model/user/agreement_beans.h"

#include "model/generated/json/base/json_convert_engine.h"

// A new type needs a line in both files, with the same two names. An absent address prints as
// "{url: null}".
#define LUMO_URL_BEAN_SOURCE(Type, lower)                                                                              \
    LUMO_JSON_TABLE(Type, lower, jsonField("url", &Type::url))                                                         \
    QString Type::toString() const                                                                                     \
    {                                                                                                                  \
        return QStringLiteral("{url: ") + url.value_or(QStringLiteral("null")) + u'}';                                 \
    }

LUMO_URL_BEAN_SOURCE(UserServiceAgreementBean, userServiceAgreementBean)
LUMO_URL_BEAN_SOURCE(UserPrivacyAgreementBean, userPrivacyAgreementBean)
LUMO_URL_BEAN_SOURCE(UserDeregisterAgreementBean, userDeregisterAgreementBean)
LUMO_URL_BEAN_SOURCE(UploadImageBean, uploadImageBean)
