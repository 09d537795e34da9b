#include "common/session/update_user_info.h"

#include "common/config/build_settings.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/session/login_event.h"
#include "common/session/user_info_api.h"
#include "common/session/user_model.h"

using nlohmann::ordered_json;

QCoro::Task<void> updateUserInfo()
{
    // The profile belongs to the session the request went out for; a logout or another login
    // while it ran must not bring it back.
    const QString token = UserModel::get().getToken();
    if (token.isEmpty()) {
        co_return;
    }
    const ordered_json query = BaseRequestParams().makeSignMap();
    UserInfoApi api = UserInfoApi::client();
    std::optional<BaseResponse<UserInfo>> response;
    try {
        response = co_await api.getUserInfo(query);
    } catch (const HttpClientError &) {
        co_return; // no connection, time-out, status outside 2xx: keep what we have
    } catch (const ReplyFormatError &e) {
        // Not JSON at all counts as a transfer failure; JSON that is no envelope fails the task.
        if (!e.isJson) {
            co_return;
        }
        throw;
    }
    if (response && response->status == 200 && response->data) {
        if (UserModel::get().getToken() != token) {
            co_return;
        }
        UserModel::get().saveUserInfo(*response->data);
    }
    // A refusal (403) has ended the session it went out with as the reply was read.
}

QCoro::Task<void> defaultLogin()
{
    UserBeanData user;
    bool ok = false;
    const qint64 uid = BuildSettings::string(QString::fromLatin1(SettingKeys::devTestUid)).toLongLong(&ok);
    if (ok) {
        user.uid = uid;
    }
    user.token = BuildSettings::string(QString::fromLatin1(SettingKeys::devTestToken));
    UserModel::get().saveUserData(user);
    co_await updateUserInfo();
    EventBusUtil::fire(LoginEvent { 1 });
}
