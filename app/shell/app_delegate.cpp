#include "shell/app_delegate.h"

#include "feature/share/share_sdk_utils.h"

#include "common/config/app_config.h"
#include "common/config/config_manager.h"
#include "common/database/database_exception.h"
#include "common/database/database_util.h"
#include "common/device/device_utils.h"
#include "common/image/network_image_loader.h"
#include "common/image/qz_cache_file_image.h"
#include "common/platform/host_platform.h"
#include "common/session/update_user_info.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "feature/create_subject/create_subject_util.h"
#include "feature/create_subject/upload_image_repository.h"
#include "feature/web/js_inject_utils.h"
#include "shell/agreement/agreement_util.h"
#include "shell/cid/cid_manager.h"
#include "shell/crash/crash_reporter.h"
#include "shell/upgrade/app_upgrade_helper.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

// The steps that `setup` starts without waiting, one function each.
namespace {

void startCidUpdate()
{
    CrashReporter::guard(CidManager::_getInstance().updateCid(CidManager::opStartUp));
}

void startRemoteSettings()
{
    ConfigManager::init();
}

void startPlatformListRequest()
{
    CreateSubjectUtil::requestPlatformListDetached();
}

void startUpgradeCheck()
{
    AppUpgradeHelper::checkUpgradeBySys();
}

} // namespace

void initShareSdk(bool isProduct)
{
    CrashReporter::guard(ShareSdkUtils::initSdk(isProduct));
}

AppDelegate &AppDelegate::get()
{
    // Never destroyed: the start-up steps it holds may still be waiting when the program ends.
    static auto *delegate = new AppDelegate;
    return *delegate;
}

void AppDelegate::step(const char *name)
{
    qCDebug(lcApp) << "start-up step" << name;
    if (stepStarted) {
        stepStarted(QString::fromLatin1(name));
    }
}

QCoro::Task<void> AppDelegate::setup()
{
    co_await setupBeforeWindow();
    co_await setupAfterWindow();
}

QCoro::Task<void> AppDelegate::setupBeforeWindow()
{
    // Portrait orientation only matters on phones; the desktop window has no orientation lock.
    step("orientation");

    step("SpUtils.init");
    co_await SpUtils::init();
    // The credential store may be slow to answer (a wallet prompt, a busy service): the read runs
    // while the window is built, and requests wait for it rather than the window. The load is
    // bounded, so start-up goes on without the session when the store stays silent.
    step("UserModel.load");
    m_sessionLoad.emplace(UserModel::get().load());
    // The read history's lookups from the first screen wait for the build, not the window.
    DatabaseUtil::expectBuild();
}

QCoro::Task<void> AppDelegate::setupAfterWindow()
{
    try {
        co_await runAfterWindow();
    } catch (...) {
        // No build is coming after all: readers waiting for it go on without a database.
        DatabaseUtil::abandonBuild();
        throw;
    }
}

QCoro::Task<void> AppDelegate::runAfterWindow()
{
    if (m_sessionLoad) {
        auto load = std::move(*m_sessionLoad);
        m_sessionLoad.reset();
        co_await load;
    }

    step("DeviceUtils.updateDynamicInfo");
    co_await DeviceUtils::updateDynamicInfo();

    step("DatabaseUtil.initDatabase");
    try {
        co_await DatabaseUtil::initDatabase();
    } catch (const DatabaseException &e) {
        // The read history works without a database (lists stay unmarked); the rest needs none,
        // so start-up goes on. The report names no folder of the user's.
        QString reason = e.message();
        reason.replace(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QStringLiteral("<data>"));
        reason.replace(QDir::homePath(), QStringLiteral("~"));
        CrashReporter::instance().captureError(QStringLiteral("local database not opened: ") + reason);
    }

    step("CidManager.updateCid");
    startCidUpdate();

    const bool loggedIn = UserModel::get().isTokenNotEmpty();
    const bool agreed = SpUtils::getBool(QString::fromLatin1(AgreementUtil::kShowAgreementsKey)).value_or(false);
    if (HostPlatform::isIOS() || loggedIn || agreed) {
        step("ShareSdkUtils.initSdk");
        initShareSdk(AppConfig::isProduct());
    }

    step("ConfigManager.init");
    startRemoteSettings();

    if (loggedIn) {
        step("CreateSubjectUtil.requestPlatformList");
        startPlatformListRequest();
    } else {
        awaitLateSession(HostPlatform::isIOS() || agreed);
    }

    step("updateUserInfo");
    CrashReporter::guard(updateUserInfo());

    step("AppUpgradeHelper.checkUpgradeBySys");
    startUpgradeCheck();

    step("JsInjectUtils.downloadJsAndSaveLocal");
    JsInjectUtils::downloadJsAndSaveLocal();

    step("handleClipBoard");
    CrashReporter::guard(handleClipBoard());

    step("QZCacheFileImage.manageClear");
    CrashReporter::guard(QZCacheFileImage::manageClear());
    // Not a step of its own: nothing waits for it, and a failure only leaves the files for next time.
    UploadImageRepository::startSweep();

    step("imageCache.limits");
    NetworkImageLoader::instance()->setMaximumSize(kImageCacheMaxCount);
    NetworkImageLoader::instance()->setMaximumSizeBytes(kImageCacheMaxBytes);
}

void AppDelegate::awaitLateSession(bool shareStarted)
{
    // A stored session that comes in after its read timed out still gets the steps a logged-in
    // start takes; a login or logout made meanwhile means no such answer comes.
    QObject::disconnect(m_lateSession);
    m_lateSession
        = QObject::connect(&UserModel::get(), &UserModel::lateSessionArrived, &UserModel::get(), [this, shareStarted] {
              QObject::disconnect(m_lateSession);
              if (!shareStarted) {
                  step("ShareSdkUtils.initSdk");
                  initShareSdk(AppConfig::isProduct());
              }
              step("CreateSubjectUtil.requestPlatformList");
              startPlatformListRequest();
              step("updateUserInfo");
              CrashReporter::guard(updateUserInfo());
          });
}

QCoro::Task<void> handleClipBoard()
{
    if (HostPlatform::isAndroid() && UserModel::get().isTokenEmpty()
        && !SpUtils::getBool(QString::fromLatin1(AgreementUtil::kShowAgreementsKey)).value_or(false)) {
        co_return;
    }
    const QString key = QString::fromLatin1(AppDelegate::kHandlePasteBoardKey);
    if (SpUtils::getBool(key).value_or(false)) {
        co_return;
    }
    // Stored before reading, so a failed read does not make us look again at the next start.
    SpUtils::setBool(key, true);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        co_return;
    }
    const QString text = clipboard->text();
    const QString prefix = QString::fromLatin1(AppDelegate::kClipboardPrefix);
    if (!text.startsWith(prefix)) {
        co_return;
    }
    DeviceUtils::subChannelId = text.mid(prefix.size());
    clipboard->setText(QString());
    qCInfo(lcApp) << "sub-channel id taken from the clipboard";
}
