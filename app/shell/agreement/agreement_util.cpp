/*
 * Runs the consent flow as two chained dialogues: refusing the first opens the second, and
 * refusing that one quits the application. Accepting either ends in agree, which stores the
 * consent flag, starts the work that waited for it and emits agreed. The rich texts are put
 * together from escaped plain parts and links whose targets are short keys that openLink
 * understands.
 */
#include "shell/agreement/agreement_util.h"

#include "common/channel/qz_method_channel_util.h"
#include "common/config/app_config.h"
#include "common/device/device_utils.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "shell/app_delegate.h"
#include "shell/crash/crash_reporter.h"
#include "shell/shell_hooks.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {

QString link(const QString &href, const QString &text)
{
    // Both values go in with a single arg call, so a percent sequence inside one is not taken for
    // a placeholder. Neither is escaped here, so callers pass text that is already valid markup.
    return QStringLiteral("<a href=\"%1\" style=\"color:#4A89BD;text-decoration:none\">%2</a>").arg(href, text);
}

QString plain(const QString &text)
{
    // Escaping comes first; the other way round the inserted br tags would be escaped too and show
    // up as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QCoro::Task<void> sendAgreePrivacy()
{
    const QString androidId = co_await QZMethodChannelUtil::agreePrivacy();
    // Looked at only after the wait; without a device record the id is dropped.
    if (DeviceUtils::_andDeviceInfo) {
        DeviceUtils::_andDeviceInfo->androidId = androidId;
    }
}

QQmlComponent *contentComponent(QObject *context, const char *file)
{
    // Without a context, or with one no QML engine knows, the result is null and the dialogue gets
    // no content component.
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine) {
        return nullptr;
    }
    // The context is also the parent, so the component is deleted along with it.
    auto *component = new QQmlComponent(
        engine, QUrl(QStringLiteral("qrc:/qt/qml/App/shell/agreement/%1").arg(QString::fromLatin1(file))), context);
    return component;
}

} // namespace

AgreementUtil *AgreementUtil::get()
{
    static AgreementUtil *util = new AgreementUtil();
    return util;
}

AgreementUtil *AgreementUtil::create(QQmlEngine *, QJSEngine *)
{
    // C++ and QML share this one object, so the engine must not delete it.
    QQmlEngine::setObjectOwnership(get(), QQmlEngine::CppOwnership);
    return get();
}

bool AgreementUtil::shouldShow()
{
    // The stored flag is read only on Android with no token; a flag never written counts as not
    // agreed.
    return HostPlatform::isAndroid() && UserModel::get().isTokenEmpty()
        && !SpUtils::getBool(QString::fromLatin1(kShowAgreementsKey)).value_or(false);
}

QString AgreementUtil::firstSpan()
{
    return plain(QStringLiteral("感谢您选择Lumozol，在使用产品前请认真阅读并了解我们的"))
        + link(QStringLiteral("service"), QStringLiteral("《用户服务协议》")) + plain(QStringLiteral("和"))
        + link(QStringLiteral("privacy"), QStringLiteral("《用户隐私政策》"))
        + plain(QStringLiteral(
            "\n1、Lumozol在您未登录账户时仅提供内容展示、阅读、搜索等功能。为提供上述服务，我们会获取及使用"
            "必要的设备信息。通讯录、相机、相册、麦克风和短信权限等均不会默认开启；\n2、Lumozol在您登录后"
            "提供内容订阅、新内容定向推送等功能，为提供上述服务，我们会明示并在获得您的授权后获取及使用必要"
            "的信息。您可以随时取消订阅或关闭定向推送功能；\n3、如您点击“同意并继续”，视为同意《用户服务协"
            "议》和《用户隐私协议》的完整内容，我们将努力为您提供优质的产品及服务。"));
}

QString AgreementUtil::secondSpan()
{
    return plain(QStringLiteral("只有您同意")) + link(QStringLiteral("service"), QStringLiteral("《用户服务协议》"))
        + plain(QStringLiteral("和")) + link(QStringLiteral("privacy"), QStringLiteral("《用户隐私政策》"))
        + plain(QStringLiteral("，我们才能继续为您提供服务"));
}

void AgreementUtil::openLink(const QString &link)
{
    // The keys must match the link targets in firstSpan and secondSpan; a link with another key
    // does nothing.
    if (link == QLatin1String("service")) {
        ShellHooks::openUserServiceAgreement();
    } else if (link == QLatin1String("privacy")) {
        ShellHooks::openUserPrivacyAgreement();
    }
}

void AgreementUtil::showFirstAgreementDlg(QObject *context)
{
    // The button may be pressed after the context is gone; the guarded pointer then reads null and
    // the second dialogue is not opened.
    QPointer<QObject> ctx(context);
    QZDialogueOptions options;
    options.canBack = false;
    options.title = QStringLiteral("欢迎您使用Lumozol");
    options.child = contentComponent(context, "AgreementFirstContent.qml");
    options.cancel = new DialogueAction(
        QStringLiteral("不同意"),
        [this, ctx] {
            if (ctx) {
                showSecondAgreementDlg(ctx);
            }
        },
        context);
    auto *confirm = new DialogueAction(
        QStringLiteral("同意并继续"), [this] { agree(); }, context);
    QZDialogue::qzShowDialogue(confirm, context, options);
}

void AgreementUtil::showSecondAgreementDlg(QObject *context)
{
    QZDialogueOptions options;
    options.canBack = false;
    options.child = contentComponent(context, "AgreementSecondContent.qml");
    options.cancel = new DialogueAction(
        QStringLiteral("不同意并退出"), [this] { exitApp(); }, context);
    auto *confirm = new DialogueAction(
        QStringLiteral("同意并进入"), [this] { agree(); }, context);
    QZDialogue::qzShowDialogue(confirm, context, options);
}

void AgreementUtil::agree()
{
    // Must come before handleClipBoard, which returns early on Android for a user without a token
    // while this flag is unset.
    SpUtils::setBool(QString::fromLatin1(kShowAgreementsKey), true);
    initShareSdk(AppConfig::isProduct());
    CrashReporter::guard(handleClipBoard());
    CrashReporter::guard(sendAgreePrivacy());
    // Emitted without waiting for the clipboard or device id tasks to finish, so listeners cannot
    // count on the Android id being there yet.
    Q_EMIT agreed();
}

void AgreementUtil::exitApp()
{
    QCoreApplication::quit();
}
