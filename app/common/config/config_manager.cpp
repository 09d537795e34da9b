#include "common/config/config_manager.h"

#include "common/base/new_base_repository.h"
#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/config/config_api.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "model/generated/json/base/json_convert_engine.h"

#include <nlohmann/json.hpp>

std::optional<ConfigBean> ConfigManager::_config;

namespace {

QString onlineWebHost()
{
    return BuildSettings::string(QString::fromLatin1(SettingKeys::webDomain));
}

QString webHost(const char *key)
{
    return BuildSettings::string(QString::fromLatin1(key));
}

QString orDefault(const std::optional<QString> &value, const QString &fallback)
{
    return value ? *value : fallback;
}

} // namespace

void ConfigManager::init()
{
    _init(); // runs on by itself; nothing waits for the settings
}

QCoro::Task<void> ConfigManager::_init()
{
    QString failure;
    try {
        const nlohmann::ordered_json query = baseRequestParamsSign();
        ConfigApi api = NetManager::client<ConfigApi>();
        BaseResponse<ConfigBean> response = co_await api.getConfig(query);
        if (!response.isSuccess()) {
            co_return;
        }
        if (response.data) {
            if (response.data->now) {
                TimeUtil::setServerTimeStamp(*response.data->now);
            }
            // Without data there is nothing worth keeping: "null" would only be a bad entry to read later.
            if (SpUtils::isOpen()) {
                SpUtils::setString(
                    QString::fromLatin1(kConfigKey), QString::fromStdString(response.data->toJson().dump()));
            }
            qCDebug(lcApp).noquote() << "config: " + response.data->toString();
        }
        co_return;
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    qCInfo(lcApp).noquote() << "config request failed:" << failure;
}

std::optional<ConfigBean> ConfigManager::getConfig()
{
    if (_config) {
        return _config;
    }
    const QString text = SpUtils::getString(QString::fromLatin1(kConfigKey)).value_or(QString());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // A damaged entry must not take every page that shows an agreement link down with it: it is
    // treated as no settings, and the next reply replaces it.
    try {
        const std::string utf8 = text.toStdString();
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(utf8);
        const JsonEngine::WholeTexts whole; // what was stored comes back as it was written
        _config = JsonConvert::fromJsonAsT<ConfigBean>(json);
    } catch (const std::exception &e) {
        qCInfo(lcApp).noquote() << "stored config is unreadable:" << e.what();
        return std::nullopt;
    }
    return _config;
}

QString ConfigManager::getUserServiceAgreementUrl()
{
    const auto config = getConfig();
    const QString fallback = onlineWebHost() + QStringLiteral("/tn-lumozol-h5/protocol/userService");
    return config && config->userServiceAgreement ? orDefault(config->userServiceAgreement->url, fallback) : fallback;
}

QString ConfigManager::getUserPrivacyAgreementUrl()
{
    const auto config = getConfig();
    const QString fallback = onlineWebHost() + QStringLiteral("/tn-lumozol-h5/protocol/privacy");
    return config && config->userPrivacyAgreement ? orDefault(config->userPrivacyAgreement->url, fallback) : fallback;
}

QString ConfigManager::getUserDeregisterAgreementUrl()
{
    const auto config = getConfig();
    const QString fallback = onlineWebHost() + QStringLiteral("/tn-lumozol-h5/protocol/cancellation");
    return config && config->userDeregisterAgreement ? orDefault(config->userDeregisterAgreement->url, fallback)
                                                     : fallback;
}

QString ConfigManager::getWeiboId()
{
    const auto config = getConfig();
    const QString fallback = QStringLiteral("Lumozol");
    return config && config->feedbackBean ? orDefault(config->feedbackBean->weiboId, fallback) : fallback;
}

QString ConfigManager::getWeChatOffiAcountId()
{
    const auto config = getConfig();
    const QString fallback = QStringLiteral("lumozol");
    return config && config->feedbackBean ? orDefault(config->feedbackBean->weChatOffiAccountId, fallback) : fallback;
}

QString ConfigManager::getWeChatCustomerId()
{
    const auto config = getConfig();
    const QString fallback = QStringLiteral("mirellumo");
    return config && config->feedbackBean ? orDefault(config->feedbackBean->weChatCustomerId, fallback) : fallback;
}

QString ConfigManager::getComplaintUrl()
{
    const QString host
        = AppConfig::netEnvironment() == NetEnvironment::online ? onlineWebHost() : webHost(kWebTestHostKey);
    return host + QStringLiteral("/tn-lumozol-h5/complaint");
}

QString ConfigManager::getExperienceUrl()
{
    const QString host
        = AppConfig::netEnvironment() == NetEnvironment::online ? onlineWebHost() : webHost(kWebDevHostKey);
    return host + QStringLiteral("/tn-lumozol-h5/operation/joingroup");
}

void ConfigManager::resetForTest()
{
    _config.reset();
}
