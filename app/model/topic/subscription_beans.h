#pragma once

#include "model/generated/json/base/json_convert.h"

// One row of the account's push settings.
struct PushSetting : JsonConvert {
    Q_GADGET
    Q_PROPERTY(qint64 settingId READ settingIdValue)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QString desc READ descText)
    Q_PROPERTY(bool isOn READ isOn)
public:
    LUMO_JSON_RECORD(PushSetting)

    std::optional<qint64> settingId;
    std::optional<QString> name;
    std::optional<QString> desc;
    std::optional<qint64> value; // 1: the switch is on

    qint64 settingIdValue() const { return settingId.value_or(0); }
    QString nameText() const { return name.value_or(QString()); }
    QString descText() const { return desc.value_or(QString()); }
    bool isOn() const { return value == 1; }
};
LUMO_JSON_HELPERS(PushSetting, pushSetting)

// The account's push settings.
struct PushSettingsBean : JsonConvert {
    LUMO_JSON_RECORD(PushSettingsBean)

    std::optional<std::vector<PushSetting>> settings;
};
LUMO_JSON_HELPERS(PushSettingsBean, pushSettingsBean)

// The push type of one subscribed topic.
struct SubscribePushSettingData : JsonConvert {
    LUMO_JSON_RECORD(SubscribePushSettingData)

    std::optional<qint64> pushType;
};
LUMO_JSON_HELPERS(SubscribePushSettingData, subscribePushSettingData)

// The answer of a subscribe or unsubscribe request.
struct SubscribeResultData : JsonConvert {
    LUMO_JSON_RECORD(SubscribeResultData)

    std::optional<bool> hasSubscribe;
};
LUMO_JSON_HELPERS(SubscribeResultData, subscribeResultData)
