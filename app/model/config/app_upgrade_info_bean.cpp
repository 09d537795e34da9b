/*
 * Maps the upgrade information to its JSON keys and prints it on one line for reading. toString
 * passes each field to the text overload for its type; a new field needs an entry in the table and
 * another in toString.
 */
#include "model/config/app_upgrade_info_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(AppUpgradeInfoBean, appUpgradeInfoBean,
    jsonField("versionName", &AppUpgradeInfoBean::versionName),
    jsonField("versionNum", &AppUpgradeInfoBean::versionNum),
    jsonField("versionCode", &AppUpgradeInfoBean::versionCode),
    jsonField("url", &AppUpgradeInfoBean::url),
    jsonField("sysType", &AppUpgradeInfoBean::sysType),
    jsonField("comment", &AppUpgradeInfoBean::comment),
    jsonField("isForceUpdate", &AppUpgradeInfoBean::isForceUpdate),
    jsonField("isPopUp", &AppUpgradeInfoBean::isPopUp),
    jsonField("ip", &AppUpgradeInfoBean::ip),
    jsonField("timeStamp", &AppUpgradeInfoBean::timeStamp))
// clang-format on

namespace {
// Strings are printed without quotes, so a value that reads "null" looks the same as a missing
// one.
QString text(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("null"));
}
QString text(const std::optional<qint64> &value)
{
    // Zero is a value and prints as "0"; only a missing number prints as "null".
    return value ? QString::number(*value) : QStringLiteral("null");
}
} // namespace

QString AppUpgradeInfoBean::toString() const
{
    return QStringLiteral("{versionName: ") + text(versionName) + QStringLiteral(", versionNum: ") + text(versionNum)
        + QStringLiteral(", versionCode: ") + text(versionCode) + QStringLiteral(", url: ") + text(url)
        + QStringLiteral(", sysType: ") + text(sysType) + QStringLiteral(", comment: ") + text(comment)
        + QStringLiteral(", isForceUpdate: ") + text(isForceUpdate) + QStringLiteral(", isPopUp: ") + text(isPopUp)
        + QStringLiteral(", ip: ") + text(ip) + QStringLiteral(", timeStamp: ") + text(timeStamp) + QLatin1Char('}');
}
