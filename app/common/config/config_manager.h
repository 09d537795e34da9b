#pragma once

#include "model/config/config_bean.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

// The back end's settings: fetched once at start-up and kept in the preference "config" for later
// starts, which is also what sets the server-corrected clock. The settings a run serves are fixed
// by its first successful read of the preference, so a reply only takes effect from the next start.
class ConfigManager
{
public:
    static constexpr auto kConfigKey = "config";
    // Web hosts in front of the web pages (besides "web/domain", the online one).
    static constexpr auto kWebTestHostKey = "web/domain_test";
    static constexpr auto kWebDevHostKey = "web/domain_dev";

    // Starts the settings request and returns at once.
    static void init();
    // The same, as a task that ends when the reply was handled (start-up drops it; tests await it).
    static QCoro::Task<void> _init();

    static std::optional<ConfigBean> getConfig();

    static QString getUserServiceAgreementUrl();
    static QString getUserPrivacyAgreementUrl();
    static QString getUserDeregisterAgreementUrl();
    static QString getWeiboId();
    static QString getWeChatOffiAcountId();
    static QString getWeChatCustomerId();
    static QString getComplaintUrl();
    static QString getExperienceUrl();

    // Tests: forget the in-memory settings, as at a new start.
    static void resetForTest();

private:
    static std::optional<ConfigBean> _config;
};
