/*
 * Ties the settings reply's JSON keys to ConfigBean's members and renders a bean as one line of
 * text. The table pairs each key with a member pointer, and toString() passes each member through
 * a helper chosen by its type, so an absent optional prints as null instead of being dereferenced.
 */
#include "model/config/config_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(ConfigBean, configBean,
    jsonField("user_service_agreement", &ConfigBean::userServiceAgreement),
    jsonField("user_privacy_agreement", &ConfigBean::userPrivacyAgreement),
    jsonField("user_deregister_agreement", &ConfigBean::userDeregisterAgreement),
    jsonField("feedback", &ConfigBean::feedbackBean),
    jsonField("now", &ConfigBean::now),
    jsonField("appstore_rating", &ConfigBean::appstoreRating),
    jsonField("topic_apply", &ConfigBean::topicApply),
    jsonField("is_comment_global_forbidden", &ConfigBean::isCommentGlobalForbidden))
// clang-format on

namespace {
// R needs a const toString() that gives a QString. A nested record thus prints in its own braces,
// and an absent one as a bare null.
template <class R> QString recordText(const std::optional<R> &record)
{
    return record ? record->toString() : QStringLiteral("null");
}
QString intText(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}
// Keeps three states apart: a flag the reply left out prints null, not false.
QString boolText(const std::optional<bool> &value)
{
    return value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
}
} // namespace

QString ConfigBean::toString() const
{
    // The labels are fixed text, independent of the JSON keys, so renaming a key in the table
    // leaves the log form unchanged.
    return QStringLiteral("{userServiceAgreement: ") + recordText(userServiceAgreement)
        + QStringLiteral(", userPrivacyAgreement: ") + recordText(userPrivacyAgreement)
        + QStringLiteral(", userDeregisterAgreement: ") + recordText(userDeregisterAgreement)
        + QStringLiteral(", feedbackBean: ") + recordText(feedbackBean) + QStringLiteral(", now:") + intText(now)
        + QStringLiteral(", appstoreRating:") + boolText(appstoreRating) + QStringLiteral(", topicApply:")
        + boolText(topicApply) + QStringLiteral(", isCommentGlobalForbidden: ") + boolText(isCommentGlobalForbidden)
        + QLatin1Char('}');
}
