/*
 * Answers calls on the push channel. The installed handler starts a coroutine for each call, which
 * passes a push token to a hook, stores the push switch in the shared device info, or opens a
 * tapped link. Link opening can suspend, so a reply may come after the channel callback has
 * returned. Failures travel as exceptions up to one place, which turns them into error replies.
 */
#include "shell/push/apn_platform_call_handler.h"

#include "common/channel/method_channel.h"
#include "common/config/app_config.h"
#include "common/device/device_utils.h"
#include "common/track/cache_operation_file.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/shell_hooks.h"

#include <chrono>
#include <qcorotimer.h>

namespace {

int g_navigatorWaitMs = 800;

QString requireText(const QVariant &argument, const QString &method)
{
    // The stored type is compared because toString() would also convert other types: the int 42
    // fails here instead of becoming "42". An invalid QVariant fails too.
    if (argument.metaType() != QMetaType::fromType<QString>()) {
        throw ApnArgumentError { QStringLiteral("%1: the argument is not text").arg(method) };
    }
    return argument.toString();
}

// Reports a tap on a push card when the link carries a push id.
void trackPushClick(const QString &, const LinkParams &params)
{
    if (!params.contains(QStringLiteral("pushId"))) {
        return;
    }
    TrackManager::ClickArgs click;
    // A missing key stays nullopt, which keeps it distinct from a key with empty text.
    click.pushStyle = params.contains(QStringLiteral("pushStyle"))
        ? std::optional<QString>(params.value(QStringLiteral("pushStyle")))
        : std::nullopt;
    click.content = params.contains(QStringLiteral("content"))
        ? std::optional<QString>(params.value(QStringLiteral("content")))
        : std::nullopt;
    // Only "1" counts as success; "0", empty or any other text is reported as failed. Without the
    // key the status is left untouched.
    if (params.contains(QStringLiteral("status"))) {
        click.status
            = params.value(QStringLiteral("status")) == QLatin1String("1") ? TrackStatus::success : TrackStatus::failed;
    }
    if (ShellHooks::trackClick) {
        ShellHooks::trackClick(TrackClick::pushCard, click);
    }
}

// The link is taken by value: the coroutine needs its own copy after it suspends, when the
// caller's string may be gone.
QCoro::Task<void> openPushLink(QString link)
{
    if (AppConfig::forTest()) {
        qzFileWriteTest(QStringLiteral("====_apnClickPush") + link);
    }
    if (!QZNavigatorObserver::getInstance().navigator()) {
        // Started by the tap: the first page is not there yet.
        const std::chrono::milliseconds wait(g_navigatorWaitMs);
        // One wait, not a poll: the link is opened afterwards whether or not a navigator has
        // appeared.
        co_await QCoro::sleepFor(wait);
    }
    bool opened = co_await LumoPushProtocolAnalysis::openUrl(link, trackPushClick);
    Q_UNUSED(opened)
}

} // namespace

QString maskPushToken(const QString &token)
{
    // Four leading and two trailing characters would give away most of a short token, so up to 8
    // characters only the length is logged. A 64-character token shows as "abcd…yz (64)".
    if (token.size() <= 8) {
        return QStringLiteral("***(%1)").arg(token.size());
    }
    return token.left(4) + QStringLiteral("…") + token.right(2) + QStringLiteral(" (%1)").arg(token.size());
}

void setApnNavigatorWaitForTest(int ms)
{
    // Affects later waits only; one already running has copied its duration.
    g_navigatorWaitMs = ms;
}

// An unknown method matches no branch and completes with an empty value, like a handled one.
QCoro::Task<QVariant> apnPlatformCallHandler(QString method, QVariant argument)
{
    if (method == QLatin1String("getDeviceToken")) {
        const QString token = requireText(argument, method);
        qCDebug(lcApp).noquote() << "deviceToken上传服务器器 ======" << maskPushToken(token);
        if (ShellHooks::savePushToken) {
            ShellHooks::savePushToken(token);
        }
    } else if (method == QLatin1String("getDeviceSPush")) {
        qCDebug(lcApp).noquote() << "spush ======" << argument.toString();
        if (DeviceUtils::_andDeviceInfo) {
            if (argument.isValid() && !argument.isNull()) {
                bool ok = false;
                const int value = argument.toInt(&ok);
                // toInt() also succeeds for the text "3" or a double, so the stored type must be
                // an integer as well.
                const bool integral = argument.metaType() == QMetaType::fromType<int>()
                    || argument.metaType() == QMetaType::fromType<qlonglong>();
                if (!ok || !integral) {
                    throw ApnArgumentError { QStringLiteral("getDeviceSPush: the argument is not an integer") };
                }
                DeviceUtils::_andDeviceInfo->spush = value;
            } else {
                // A null argument clears the earlier value.
                DeviceUtils::_andDeviceInfo->spush = std::nullopt;
            }
        }
    } else if (method == QLatin1String("clickPush") || method == QLatin1String("openFromScheme")) {
        const QString link = requireText(argument, method);
        co_await openPushLink(link);
    }
    co_return QVariant();
}

namespace {
QCoro::Task<void> answer(QString method, QVariant argument, MethodChannel::Reply reply)
{
    // Nobody awaits this task, so exceptions must become replies here. ApnArgumentError does not
    // derive from std::exception and needs its own handler.
    try {
        QVariant value = co_await apnPlatformCallHandler(method, argument);
        reply(MethodResult::success(value));
    } catch (const ApnArgumentError &e) {
        reply(MethodResult::error(QStringLiteral("error"), e.message));
    } catch (const LinkError &e) {
        reply(MethodResult::error(QStringLiteral("error"), e.message));
    } catch (const std::exception &e) {
        reply(MethodResult::error(QStringLiteral("error"), QString::fromUtf8(e.what())));
    }
}
} // namespace

void installApnPlatformCallHandler()
{
    MethodChannel(QString::fromLatin1(kApnChannelName))
        .setMethodCallHandler([](const QString &method, const QVariant &argument, const MethodChannel::Reply &reply) {
            // The Task is dropped on purpose: a QCoro task starts at once and runs on without its
            // Task object.
            answer(method, argument, reply);
        });
}
