#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <qcorotask.h>

// The social share and login SDK of the phone builds, as the sharing code uses it. No build on
// this machine links one, so `instance()` is null here and every share takes the desktop road;
// a phone build (or a test) installs its own with `setInstance`.
class ShareSdk
{
public:
    enum class Platform { weChatSession, weChatTimeline, qq, sinaWeibo };
    enum class State { success, fail, cancel, other };

    // The content of one share, by role; the SDK maps it onto its own keys.
    struct Params {
        enum class Kind { webPage, image, qqImage, weiboImage, weiboAuto, weiboLinkCard };
        Kind kind = Kind::webPage;
        QString title;
        QString text;
        QString url;
        QString thumb;
        QString titleUrl;
        QString imageUrl;
        QString imageFile;
        QStringList images;
        QSize cardSize;
    };

    // The application values of one share platform, all from the settings.
    struct Registration {
        QString weChatAppId, weChatAppSecret, weChatUniversalLink;
        QString weiboAppKey, weiboAppSecret, weiboRedirectUrl;
        QString qqAppId, qqAppKey;
    };

    virtual ~ShareSdk() = default;

    // Reports the user's privacy consent; true when the SDK took it.
    virtual QCoro::Task<bool> uploadPrivacyPermissionStatus(int status) = 0;
    virtual void registerPlatforms(const Registration &registration) = 0;
    // The outcome of one share; `errorText` receives the SDK's error data for the log.
    virtual QCoro::Task<State> share(Platform platform, Params params, QString *errorText) = 0;
    // The WeChat authorisation: the reply map with "state" and "user".
    virtual QCoro::Task<QVariantMap> authorize(Platform platform) = 0;
    // The installed-client answer: a flag (iOS) or a map with "state" (Android).
    virtual QCoro::Task<QVariant> isClientInstalled(Platform platform) = 0;

    static ShareSdk *instance();
    // Not owned; null removes it.
    static void setInstance(ShareSdk *sdk);
};
