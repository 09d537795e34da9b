#include "common/channel/qz_method_channel_util.h"

#include "common/channel/method_channel.h"
#include "common/utils/log.h"

namespace {

std::optional<QString> textOrNone(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return v.toString();
}

} // namespace

AppleSignInData AppleSignInData::fromJson(const QVariantMap &map)
{
    AppleSignInData data;
    const QVariant success = map.value(QStringLiteral("success"));
    if (success.isValid() && !success.isNull()) {
        if (success.typeId() != QMetaType::Bool) {
            throw HostChannelError { QStringLiteral("type '%1' is not a subtype of type 'bool?'")
                                         .arg(QString::fromLatin1(success.typeName())) };
        }
        data.success = success.toBool();
    }
    data.reason = textOrNone(map, "reason");
    data.email = textOrNone(map, "email");
    data.name = textOrNone(map, "name");
    data.user = textOrNone(map, "user");
    data.identityToken = textOrNone(map, "identityToken");
    data.authorizationCode = textOrNone(map, "authorizationCode");
    return data;
}

QCoro::Task<QVariant> QZMethodChannelUtil::_methodChannelRun(QString method, QVariant argument)
{
    const MethodChannel channel(QString::fromLatin1(kCommonValueChannel));
    try {
        QVariant reply = co_await channel.invokeMethod(method, argument);
        co_return reply;
    } catch (const PlatformException &e) {
        qCDebug(lcChannel).noquote() << QStringLiteral("channelMethod:") + method
                + QStringLiteral(" +PlatformException+ ") + e.toString();
        throw HostChannelError { e.toString() };
    }
}

QCoro::Task<QString> QZMethodChannelUtil::getDeviceInfo()
{
    const QString method = QString::fromLatin1("getDeviceInfo");
    const QVariant reply = co_await _methodChannelRun(method);
    co_return reply.toString();
}

QCoro::Task<bool> QZMethodChannelUtil::supportAppleSignIn()
{
    const QString method = QString::fromLatin1("supportAppleSigIn");
    const QVariant reply = co_await _methodChannelRun(method);
    co_return reply.toBool();
}

QCoro::Task<AppleSignInData> QZMethodChannelUtil::appleSign()
{
    const QString method = QString::fromLatin1("appleSignIn");
    const QVariant reply = co_await _methodChannelRun(method);
    if (reply.typeId() != QMetaType::QVariantMap) {
        throw HostChannelError { QStringLiteral("type '%1' is not a subtype of type 'Map<dynamic, dynamic>'")
                                     .arg(reply.isValid() ? QString::fromLatin1(reply.typeName())
                                                          : QStringLiteral("Null")) };
    }
    co_return AppleSignInData::fromJson(reply.toMap());
}

QCoro::Task<QString> QZMethodChannelUtil::agreePrivacy()
{
    const QString method = QString::fromLatin1("agreePrivacy");
    const QVariant reply = co_await _methodChannelRun(method);
    co_return reply.toString();
}

QCoro::Task<bool> QZMethodChannelUtil::systemOpenUrl(QString url)
{
    const QString method = QString::fromLatin1("systemOpenUrl");
    const QVariant reply = co_await _methodChannelRun(method, url);
    co_return reply.toBool();
}

QCoro::Task<void> QZMethodChannelUtil::setAndroidStatusBarTheme()
{
    const QString method = QString::fromLatin1("statusbarTheme");
    co_await _methodChannelRun(method);
}

QCoro::Task<void> QZMethodChannelUtil::setAndroidNavigationBarColor(QString color)
{
    // GCC 12 cannot hold string-literal temporaries across a co_await: build the arguments first.
    QVariantMap argument;
    argument.insert(QString::fromLatin1("color"), color);
    const QString method = QString::fromLatin1("androidSetNavigationBarColor");
    co_await _methodChannelRun(method, argument);
}

QCoro::Task<bool> QZMethodChannelUtil::back2Desktop()
{
    const QString method = QString::fromLatin1("back2Desktop");
    const QVariant reply = co_await _methodChannelRun(method);
    co_return reply.toBool();
}

QCoro::Task<void> QZMethodChannelUtil::openStoreReview()
{
    const QString method = QString::fromLatin1("openStoreReview");
    co_await _methodChannelRun(method);
}
