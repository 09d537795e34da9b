#pragma once

#include "model/generated/json/base/json_convert.h"

// The newest release as the version check reports it.
struct AppUpgradeInfoBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString versionName READ versionNameText)
    Q_PROPERTY(QString comment READ commentText)
    Q_PROPERTY(bool forceUpdate READ isForce)
public:
    LUMO_JSON_RECORD(AppUpgradeInfoBean)
    std::optional<QString> versionName;
    std::optional<QString> versionNum;
    std::optional<qint64> versionCode;
    std::optional<QString> url; // download address
    std::optional<qint64> sysType;
    std::optional<QString> comment; // release notes
    std::optional<qint64> isForceUpdate; // 1: compulsory
    std::optional<qint64> isPopUp; // 0: the start-up check must not announce it
    std::optional<QString> ip;
    std::optional<qint64> timeStamp;

    QString versionNameText() const { return versionName.value_or(QString()); }
    QString commentText() const { return comment.value_or(QString()); }
    bool isForce() const { return isForceUpdate == 1; }

    // The form used in log lines; absent values print as null.
    QString toString() const;
};
LUMO_JSON_HELPERS(AppUpgradeInfoBean, appUpgradeInfoBean)
