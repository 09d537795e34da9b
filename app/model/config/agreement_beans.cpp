/*
 * Maps the "url" key of three agreement beans and gives them one log text through agreementText,
 * so a change to its format reaches all three.
 */
#include "model/config/agreement_beans.h"

#include "model/generated/json/base/json_convert_engine.h"

namespace {
QString agreementText(const std::optional<QString> &url)
{
    // A missing address prints as "{url: null}", while one that is present but empty prints as
    // "{url: }".
    return QStringLiteral("{url: ") + url.value_or(QStringLiteral("null")) + QLatin1Char('}');
}
} // namespace

// clang-format off
LUMO_JSON_TABLE(UserServiceAgreementBean, userServiceAgreementBean,
    jsonField("url", &UserServiceAgreementBean::url))
LUMO_JSON_TABLE(UserPrivacyAgreementBean, userPrivacyAgreementBean,
    jsonField("url", &UserPrivacyAgreementBean::url))
LUMO_JSON_TABLE(UserDeregisterAgreementBean, userDeregisterAgreementBean,
    jsonField("url", &UserDeregisterAgreementBean::url))
// clang-format on

QString UserServiceAgreementBean::toString() const
{
    return agreementText(url);
}

QString UserPrivacyAgreementBean::toString() const
{
    return agreementText(url);
}

QString UserDeregisterAgreementBean::toString() const
{
    return agreementText(url);
}
