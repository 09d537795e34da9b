/*
 * Keeps the last list of push settings received and changes single rows in it. Loading replaces
 * the list as a whole; a switch is first sent to the server and written into the list only after
 * it was accepted. Both paths suspend, so each checks afterwards that the model still exists, and
 * they end in notifyListeners, which makes the page read the rows again.
 */
#include "feature/me/push_setting_view_model.h"

#include "common/net/base_request_params.h"
#include "feature/me/me_net_api.h"

#include <QLoggingCategory>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcPushSetting, "lumo.me.push")

using nlohmann::ordered_json;

PushSettingViewModel::PushSettingViewModel(QObject *parent)
    : BaseViewModel(parent)
{
}

QVariantList PushSettingViewModel::settingsList() const
{
    QVariantList out;
    // Before the first successful load, or when the answer has no settings field, the page gets an
    // empty list.
    if (_data && _data->settings) {
        for (const PushSetting &setting : *_data->settings) {
            out << QVariant::fromValue(setting);
        }
    }
    return out;
}

QCoro::Task<void> PushSettingViewModel::getPushSettings()
{
    QPointer<PushSettingViewModel> self(this);
    setLoading(true);
    // Assumes failure, so an exception, another status and a 200 without data all end as an error
    // with no further code.
    bool failed = true;
    std::optional<PushSettingsBean> data;
    try {
        const ordered_json query = BaseRequestParams().makeSignMap();
        MeNetApi api = MeNetApi::getUserInfoClient();
        const BaseResponse<PushSettingsBean> response = co_await api.getPushSettings(query);
        if (response.status == 200 && response.data) {
            data = response.data;
            failed = false;
        }
    } catch (const std::exception &e) {
        qCInfo(lcPushSetting) << "push settings failed:" << e.what();
    } catch (...) {
        qCInfo(lcPushSetting) << "push settings failed";
    }
    if (!self) {
        co_return;
    }
    // A failed reload keeps the previous list, so the page can have error set and still show rows.
    if (data) {
        _data = std::move(data);
    }
    // Data and error are stored before the loading flag drops, so a handler of loadingChanged
    // already sees the final result.
    _error = failed;
    setLoading(false);
    notifyListeners();
}

void PushSettingViewModel::setLoading(bool loading)
{
    if (_loading != loading) {
        _loading = loading;
        Q_EMIT loadingChanged();
    }
}

QCoro::Task<bool> PushSettingViewModel::setPushSetting(qint64 settingId, int value)
{
    // No member is used after the wait, which is why this coroutine needs no QPointer to the
    // model, unlike its caller.
    try {
        ordered_json body = ordered_json::object();
        body["settingId"] = settingId;
        body["value"] = value;
        // The signature covers the body, so the body must be complete before this line and go out
        // unchanged below.
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        MeNetApi api = MeNetApi::getUserInfoClient();
        const BaseResponse<ordered_json> response = co_await api.setPushSetting(query, body);
        co_return response.status == 200;
    } catch (const std::exception &e) {
        qCInfo(lcPushSetting) << "push setting change failed:" << e.what();
    } catch (...) {
        qCInfo(lcPushSetting) << "push setting change failed";
    }
    co_return false;
}

void PushSettingViewModel::load()
{
    // The task runs on by itself; its end notifies the page.
    getPushSettings();
}

void PushSettingViewModel::switchChanged(int index, bool on)
{
    changeSwitch(index, on);
}

QCoro::Task<void> PushSettingViewModel::changeSwitch(int index, bool on)
{
    // The index comes from QML and may belong to an older list, so it is checked against the
    // current one.
    if (!_data || !_data->settings || index < 0 || index >= int(_data->settings->size())) {
        co_return;
    }
    // The id is copied out, since a reference into the list would dangle if a reload replaced it
    // during the wait.
    const std::optional<qint64> id = (*_data->settings)[size_t(index)].settingId;
    if (!id) {
        co_return;
    }
    QPointer<PushSettingViewModel> self(this);
    // Off is sent as 2, not 0; the row stores this same value once the change is accepted.
    const int value = on ? 1 : 2;
    const bool accepted = co_await setPushSetting(*id, value);
    if (!self || !accepted || !_data || !_data->settings) {
        co_return;
    }
    // The list may have been reloaded meanwhile: find the row by its id again.
    for (PushSetting &setting : *_data->settings) {
        // Without a break, each row that carries this id gets the value; if a reload removed the
        // id, nothing is altered.
        if (setting.settingId == id) {
            setting.value = value;
        }
    }
    notifyListeners();
}
