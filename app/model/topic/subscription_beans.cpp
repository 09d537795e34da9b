#include "model/topic/subscription_beans.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(PushSetting, pushSetting,
    jsonField("settingId", &PushSetting::settingId),
    jsonField("name", &PushSetting::name),
    jsonField("desc", &PushSetting::desc),
    jsonField("value", &PushSetting::value))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(PushSettingsBean, pushSettingsBean,
    jsonField("settings", &PushSettingsBean::settings))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(SubscribePushSettingData, subscribePushSettingData,
    jsonField("push_type", &SubscribePushSettingData::pushType))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(SubscribeResultData, subscribeResultData,
    jsonField("has_subscribe", &SubscribeResultData::hasSubscribe))
// clang-format on
