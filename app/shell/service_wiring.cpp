/*
 * Fills the hook tables of the shell, login, account and comment code with calls into the services
 * that do the work, and connects a few singletons' signals to their handlers. Callers invoke a
 * std::function slot or emit a signal, and the lambdas here convert the arguments and pass them
 * on. install() is the main entry and runs the three smaller installers itself. Hook assignments
 * can be repeated, but signal connections add up, so install() belongs once at start-up. The
 * application object must exist by then, because qApp is the receiver of these connections.
 */
#include "shell/service_wiring.h"

#include "common/channel/qz_method_channel_util.h"
#include "common/config/config_manager.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/message/message_manager.h"
#include "common/net/net_exception.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/subscribe/subscribe_manager.h"
#include "common/widgets/video/qz_video_manager.h"
#include "feature/account/account_hooks.h"
#include "feature/account/collection_api.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_list_page.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "feature/home/home_track_util.h"
#include "feature/login/login_half_screen.h"
#include "feature/login/login_view_model.h"
#include "feature/share/share_hooks.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/web/pc_browser_widget.h"
#include "shell/cid/cid_manager.h"
#include "shell/crash/crash_reporter.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/push/apn_platform_call_handler.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/qz_router.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"
#include "shell/shell_hooks.h"
#include "shell/upgrade/app_upgrade_notifier.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"

#include <QCoreApplication>

namespace ServiceWiring {

namespace {
QCoro::Task<bool> supportAppleSignIn()
{
    co_return co_await QZMethodChannelUtil::supportAppleSignIn();
}

// Turns the host's answer into the login feature's result type. A HostChannelError becomes a
// NetException carrying the host's text; other exceptions pass through unchanged.
QCoro::Task<AppleSignInResult> appleSign()
{
    AppleSignInData data;
    try {
        data = co_await QZMethodChannelUtil::appleSign();
    } catch (const HostChannelError &e) {
        // The host's own words reach the toast.
        throw NetException::withMessage(std::nullopt, e.text);
    }
    AppleSignInResult result;
    // A reply without a success flag counts as failed, and a missing reason becomes an empty
    // string. The identity fields are handed on as they came.
    result.success = data.success.value_or(false);
    result.reason = data.reason.value_or(QString());
    result.reply.name = data.name;
    result.reply.user = data.user;
    result.reply.identityToken = data.identityToken;
    result.reply.authorizationCode = data.authorizationCode;
    co_return result;
}

// A message's link; its path reaches `onPath` before the action.
QCoro::Task<bool> openAccountLink(QString link, std::function<void(const QString &)> onPath, QPointer<QObject> context)
{
    try {
        // The match callback holds its own copy of onPath, and the coroutine takes its parameters
        // by value, because the work goes on after the caller's arguments are gone. An empty
        // onPath is allowed.
        MatchPath match = [onPath](const QString &path, const LinkParams &) {
            if (onPath) {
                onPath(path);
            }
        };
        const bool opened = co_await LumoPushProtocolAnalysis::openUrl(link, match, context);
        co_return opened;
    } catch (const LinkError &e) {
        // A link that cannot be opened is an answer, not an error: any exception ends as a log
        // line and false, so the caller needs no try block.
        qCInfo(lcApp).noquote() << "link not opened:" << e.message;
    } catch (...) {
        qCInfo(lcApp) << "link not opened";
    }
    co_return false;
}
} // namespace

void installLoginSheet()
{
    // install() calls this too, so the flag keeps a second call from adding a second connection,
    // which would open two sheets for one request.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // Every feature and widget asks Navigation for the one login sheet; it opens over the asking
    // page's window, or the main window when the asker has none.
    QObject::connect(&Navigation::instance(), &Navigation::loginRequested, qApp, [](LoginSheetAsk *ask) {
        QObject *context = ask->context ? ask->context.data() : GlobalScreenUtils::context();
        if (!context) {
            // The ask keeps whatever sheet value it came with, so the asker can tell that nothing
            // was opened only by looking at it.
            qCWarning(lcApp) << "login sheet asked for without a page to show it on";
            return;
        }
        // The result goes back through the ask itself. With the signal emitted on qApp's thread
        // the connection is direct, so the sheet is set before the emit returns.
        ask->sheet = ask->bindingOnly ? showBindingPhone(context) : showLoginHalfScreen(context, ask->options);
    });
}

void installCommentHooks()
{
    // The comment bar's favourites are the account feature's own.
    CommentHooks::addCollection = [](qint64 feedId) { return addCollection(feedId); };
    CommentHooks::deleteCollection = [](qint64 feedId) { return deleteCollection(feedId); };
}

void installShareHooks()
{
    // The request is copied field by field into the share feature's own argument type. A field
    // added to CommentShareRequest reaches the share sheet only when it is copied here as well.
    CommentHooks::shareSetup = [](QPointer<QObject> context, CommentShareRequest request) {
        ShareSetupArgs args;
        args.title = request.title;
        args.content = request.content;
        args.desc = request.desc;
        args.url = request.url;
        args.page = request.page;
        args.shareType = request.shareType;
        args.showReport = request.showReport;
        args.feedId = request.feedId;
        args.isCollection = request.isCollection;
        ShareSdkUtils::shareSetup(context, std::move(args));
    };
}

// Replaces the defaults that ShellHooks::reset() put in place; calling reset() afterwards drops
// these ShellHooks entries again. Only the login sheet guards itself against a repeated call: the
// app link and upgrade dialogue connections below would each fire twice.
void install()
{
    // Features and widgets open pages through Navigation; the router does it.
    QZRouter::connectNavigation();
    // These are function addresses, not values, so the settings are asked each time a page is
    // opened and a later change of the settings is seen.
    ShellHooks::userPrivacyAgreementUrl = &ConfigManager::getUserPrivacyAgreementUrl;
    ShellHooks::userServiceAgreementUrl = &ConfigManager::getUserServiceAgreementUrl;
    ShellHooks::userDeregisterAgreementUrl = &ConfigManager::getUserDeregisterAgreementUrl;
    ShellHooks::complaintUrl = &ConfigManager::getComplaintUrl;
    ShellHooks::experienceUrl = &ConfigManager::getExperienceUrl;

    // A 601/602 reply to any request corrects every page's view of that topic's subscription.
    NetException::setSubscriptionNotice([](bool subscribed, const QString &topicId) {
        if (subscribed) {
            SubscribeManager::doubleRefreshSubscribe(topicId);
        } else {
            SubscribeManager::doubleRefreshUnsubscribe(topicId);
        }
    });
    // The hook gives its caller nothing to wait for; the task goes to CrashReporter::guard instead
    // of being dropped here.
    LoginHooks::updateCid = [](int opType) { CrashReporter::guard(CidManager::_getInstance().updateCid(opType)); };
    LoginHooks::supportAppleSignIn = &supportAppleSignIn;
    LoginHooks::appleSign = &appleSign;

    ShellHooks::savePushToken = [](const QString &token) { CidManager::_getInstance().savePushToken(token); };
    ShellHooks::refreshReadNum = [] { CrashReporter::guard(MessageManager::instance().refreshReadNum()); };
    ShellHooks::unreadCount = [] { return MessageManager::instance().unreadCount(); };

    ShellHooks::stopInlineVideo = [] { QZVideoManager::instance()->stopPlay(); };
    ShellHooks::reportRecommendTopics = [] { HomeTrackUtil::get().reportRecommendTopics(); };
    ShellHooks::openUserServiceAgreement = [] { goUserServiceAgreementWebPage(); };
    ShellHooks::openUserPrivacyAgreement = [] { goUserPrivacyAgreementWebPage(); };

    // Found while the browser engine decides a navigation, inside its own task: the screen the
    // link opens is made from the event loop, not under the engine's frames.
    QObject::connect(
        PcWebWindowSupport::instance(), &PcWebWindowSupport::appLinkFound, qApp,
        [](const QString &link, bool fromServicePage) {
            LumoPushProtocolAnalysis::openUrlFromWebPage(link, fromServicePage);
        },
        Qt::QueuedConnection);
    installLoginSheet();
    installCommentHooks();
    installShareHooks();
    AccountHooks::openLink = &openAccountLink;

    // The notifier knows no view, so the round trip is closed here: its signal opens the dialogue,
    // and the dialogue's integer answer goes back to AppUpgradeNotifier::answer, which runs the
    // callback stored by showDialogue.
    QObject::connect(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested, qApp,
        [](const QString &versionName, const QString &notes, bool compulsory) {
            UpgradeDialogData data;
            data.versionName = versionName;
            // Empty notes leave data.notes at its default, so the dialogue can tell a release
            // without notes from one with text.
            if (!notes.isEmpty()) {
                data.notes = notes;
            }
            data.compulsory = compulsory;
            CrashReporter::guard(VersionUpdateDialogue::show(
                GlobalScreenUtils::context(), data, [](int answer) { AppUpgradeNotifier::instance().answer(answer); }));
        });
}

} // namespace ServiceWiring
