#include "shell/service_wiring.h"

#include "common/utils/global_screen_utils.h"
#include "common/widgets/video/qz_video_manager.h"
#include "feature/create_subject/create_subject_hooks.h"
#include "shell/cid/cid_manager.h"
#include "shell/config/config_manager.h"
#include "shell/crash/crash_reporter.h"
#include "shell/push/apn_platform_call_handler.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"
#include "shell/shell_hooks.h"
#include "shell/upgrade/app_upgrade_notifier.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"

#include <QCoreApplication>

namespace ServiceWiring {

void installCreateSubjectRoutes()
{
    // One navigator serves every page, so the caller's context only has to be alive.
    CreateSubjectHooks::pushNamed = [](QObject *, const QString &route, const QVariant &argument) {
        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        return navigator && navigator->pushNamed(route, argument);
    };
    CreateSubjectHooks::openCreatedTopicManager = [](const TopicManagerBean &topic) {
        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        if (!navigator) {
            return false;
        }
        SubjectManagerPageArgument argument;
        argument.topic = topic.toDetailTopicData();
        argument.topic.status = topic.status;
        argument.justCreated = true;
        const QString form = QString::fromLatin1(RouteNames::createTopicHomePage);
        return navigator->pushNamedAndRemoveUntil(QString::fromLatin1(RouteNames::subjectManagerPage),
            QVariant::fromValue(argument), [form](const RouteInfo &route) { return route.name != form; });
    };
}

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

    installCreateSubjectRoutes();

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
