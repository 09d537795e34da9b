#include "shell/service_wiring.h"

#include "common/utils/global_screen_utils.h"
#include "common/widgets/video/qz_video_manager.h"
#include "shell/cid/cid_manager.h"
#include "common/config/config_manager.h"
#include "feature/web/pc_browser_widget.h"
#include "shell/crash/crash_reporter.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/push/apn_platform_call_handler.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/router_functions.h"
#include "shell/shell_hooks.h"
#include "shell/upgrade/app_upgrade_notifier.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"

#include <QCoreApplication>

namespace ServiceWiring {

void install()
{
    auto &pages = RouterHooks::fixedWebPages();
    pages.userPrivacyAgreementUrl = &ConfigManager::getUserPrivacyAgreementUrl;
    pages.userServiceAgreementUrl = &ConfigManager::getUserServiceAgreementUrl;
    pages.userDeregisterAgreementUrl = &ConfigManager::getUserDeregisterAgreementUrl;
    pages.complaintUrl = &ConfigManager::getComplaintUrl;
    pages.experienceUrl = &ConfigManager::getExperienceUrl;

    ApnHooks::savePushToken() = [](const QString &token) { CidManager::_getInstance().savePushToken(token); };

    const auto stopVideo = [] { QZVideoManager::instance()->stopPlay(); };
    QZNavigatorObserver::hooks().stopVideo = stopVideo;
    ShellHooks::stopInlineVideo = stopVideo;
    ShellHooks::openUserServiceAgreement = [] { goUserServiceAgreementWebPage(); };
    ShellHooks::openUserPrivacyAgreement = [] { goUserPrivacyAgreementWebPage(); };

    QObject::connect(PcWebWindowSupport::instance(), &PcWebWindowSupport::appLinkFound, qApp,
                     [](const QString &link) { LumoPushProtocolAnalysis::openUrlDetached(link); });

    QObject::connect(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested, qApp,
                     [](const QString &versionName, const QString &notes, bool compulsory) {
                         UpgradeDialogData data;
                         data.versionName = versionName;
                         if (!notes.isEmpty()) {
                             data.notes = notes;
                         }
                         data.compulsory = compulsory;
                         CrashReporter::guard(VersionUpdateDialogue::show(
                             GlobalScreenUtils::context.data(), data,
                             [](int answer) { AppUpgradeNotifier::instance().answer(answer); }));
                     });
}

} // namespace ServiceWiring
