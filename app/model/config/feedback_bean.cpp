/*
 * Maps the three contact account ids from their JSON keys and prints them in braces, with null
 * standing in for an absent one.
 */
#include "model/config/feedback_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(FeedbackBean, feedbackBean,
    jsonField("wechat_id", &FeedbackBean::weChatCustomerId),
    jsonField("wechat_offiaccount_id", &FeedbackBean::weChatOffiAccountId),
    jsonField("weibo_id", &FeedbackBean::weiboId))
// clang-format on

QString FeedbackBean::toString() const
{
    const QString null = QStringLiteral("null");
    // A present but empty id prints as nothing after its label; only an absent one prints null.
    return QStringLiteral("{ weChatCustomerId : ") + weChatCustomerId.value_or(null)
        + QStringLiteral(", weChatOffiAccountId: ") + weChatOffiAccountId.value_or(null) + QStringLiteral(", weiboId: ")
        + weiboId.value_or(null) + QLatin1Char('}');
}
