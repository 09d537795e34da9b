#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <qcorotask.h>

inline constexpr auto kCommonValueChannel = "lumozol.flutter.io/getCommonValue";

// What the host reports after a sign-in through the platform's account service.
struct AppleSignInData {
    std::optional<bool> success;
    std::optional<QString> reason;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> user;
    std::optional<QString> identityToken;
    std::optional<QString> authorizationCode;

    // Throws HostChannelError when "success" is present but not a boolean.
    static AppleSignInData fromJson(const QVariantMap &map);
};

// A host-channel failure as its callers see it: the text form of the host's error.
struct HostChannelError {
    QString text;
};

// The application's side of the host channel. Calls the desktop host leaves unanswered stay
// pending until the program quits, then end with NoAnswerException; no desktop path acts on them.
class QZMethodChannelUtil
{
public:
    static QCoro::Task<QString> getDeviceInfo();
    static QCoro::Task<bool> supportAppleSignIn();
    static QCoro::Task<AppleSignInData> appleSign();
    static QCoro::Task<QString> agreePrivacy();
    static QCoro::Task<bool> systemOpenUrl(QString url);
    static QCoro::Task<void> setAndroidStatusBarTheme();
    // `color` is "#RRGGBB". Callers record it first (ColorsUtil::noteAppBottomBarColor).
    static QCoro::Task<void> setAndroidNavigationBarColor(QString color);
    static QCoro::Task<bool> back2Desktop();
    static QCoro::Task<void> openStoreReview();

    // Runs one host call; a platform error is logged and rethrown as HostChannelError.
    static QCoro::Task<QVariant> _methodChannelRun(QString method, QVariant argument = {});
};
