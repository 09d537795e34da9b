#include "model/topic/subscription_beans.h"

#include "model/generated/json/base/json_convert_engine.h"

LUMO_JSON_TABLE(PushSetting, pushSetting, jsonField("settingId", &PushSetting::settingId),
    jsonField("name", &PushSetting::name), jsonField("desc", &PushSetting::desc),
    jsonField("value", &PushSetting::value))

LUMO_JSON_TABLE(PushSettingsBean, pushSettingsBean, jsonField("settings", &PushSettingsBean::settings))

LUMO_JSON_TABLE(
    SubscribePushSettingData, subscribePushSettingData, jsonField("push_type", &SubscribePushSettingData::pushType))

LUMO_JSON_TABLE(
    SubscribeResultData, subscribeResultData, jsonField("has_subscribe", &SubscribeResultData::hasSubscribe))
