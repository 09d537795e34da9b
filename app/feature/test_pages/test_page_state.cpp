#include "feature/test_pages/test_page_state.h"

#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/download/download_manager.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_manager.h"
#include "common/session/login_event.h"
#include "common/session/update_user_info.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/create_subject/create_subject_entry.h"
#include "feature/good_reputation/reputation_manager.h"
#include "feature/login/binding_phone_view_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

std::optional<TypedAccount> parseTypedAccount(const QString &uid, const QString &token)
{
    bool ok = false;
    const qint64 value = uid.trimmed().toLongLong(&ok, 10);
    if (!ok || token.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return TypedAccount { value, token.trimmed() };
}

QString maskToken(const QString &token)
{
    if (token.size() <= 8) {
        return QString(token.size(), QLatin1Char('*'));
    }
    return token.left(4) + QString(token.size() - 8, QLatin1Char('*')) + token.right(4);
}

TestPageState::TestPageState(QObject *parent)
    : QObject(parent)
{
    connect(&UserModel::get(), &UserModel::sessionChanged, this, &TestPageState::changed);
}

QString TestPageState::storedIp() const
{
    return SpUtils::getString(QString::fromLatin1(NetManager::kLocalIpKey)).value_or(QString());
}

QString TestPageState::storedUid() const
{
    const std::optional<UserBeanData> user = UserModel::get().getUserData();
    return user && user->uid ? QString::number(*user->uid) : QString();
}

QString TestPageState::maskedToken() const
{
    return maskToken(UserModel::get().getToken());
}

bool TestPageState::loggedIn() const
{
    return UserModel::get().isTokenNotEmpty();
}

void TestPageState::saveIp()
{
    SpUtils::setString(QString::fromLatin1(NetManager::kLocalIpKey), _typedIp.trimmed());
    Q_EMIT changed();
}

void TestPageState::clearIp()
{
    _typedIp.clear();
    SpUtils::remove(QString::fromLatin1(NetManager::kLocalIpKey));
    Q_EMIT changed();
}

void TestPageState::copyUid(QObject *context)
{
    if (!AppConfig::forTest()) {
        return;
    }
    QGuiApplication::clipboard()->setText(storedUid());
    QZToastUtils::showToast(context, QStringLiteral("复制成功"));
}

void TestPageState::copyToken(QObject *context)
{
    // The full token leaves the application only in a test build.
    if (!AppConfig::forTest()) {
        return;
    }
    QGuiApplication::clipboard()->setText(UserModel::get().getToken());
    QZToastUtils::showToast(context, QStringLiteral("复制成功"));
}

bool TestPageState::saveUserInfo(QObject *context, const QString &uid, const QString &token)
{
    const std::optional<TypedAccount> account = parseTypedAccount(uid, token);
    if (!account) {
        QZToastUtils::showToast(context, QStringLiteral("请输入数字uid和token"));
        return false;
    }
    UserBeanData user;
    user.uid = account->uid;
    user.token = account->token;
    UserModel::get().saveUserData(user);
    EventBusUtil::fire(LoginEvent { 1 });
    Q_EMIT changed();
    return true;
}

void TestPageState::clearUserInfo()
{
    QCoro::connect(UserModel::get().clearUserData(), this, [] {});
}

void TestPageState::defaultLogin()
{
    QCoro::connect(::defaultLogin(), this, [] {});
}

void TestPageState::bindPhone(QObject *context)
{
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.needBindingPhone = true;
        Navigation::instance().showLoginSheet(context, options);
    } else {
        Navigation::instance().showBindingSheet(context);
    }
}

void TestPageState::unbindPhone(QObject *context, const QString &phone)
{
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    if (UserModel::get().isTokenEmpty() || !info || !info->isBindMobile.value_or(false)) {
        return;
    }
    QCoro::connect(runUnbind(context, phone), this, [] {});
}

QCoro::Task<void> TestPageState::runUnbind(QObject *context, QString phone)
{
    QPointer<QObject> guard(context);
    const bool done = co_await unBindingMobile(phone);
    if (done) {
        QZToastUtils::showToast(guard.data(), QStringLiteral("解除绑定成功"));
    }
}

void TestPageState::resetCreateGuide()
{
    SpUtils::setBool(QString::fromLatin1(kCreatTopicFirstDialogKey), false);
    SpUtils::setBool(QStringLiteral("firstShowClassifyToast"), true);
    SpUtils::setBool(QStringLiteral("firstShowCreateSubjectToast"), true);
}

QString TestPageState::testBridgeUrl() const
{
    return BuildSettings::string(QString::fromLatin1(SettingKeys::devTestBridgeUrl)).trimmed();
}

QString TestPageState::activityLink() const
{
    return BuildSettings::string(QString::fromLatin1(SettingKeys::devActivityLink)).trimmed();
}

bool TestPageState::downloadApk()
{
    const QString url = BuildSettings::string(QString::fromLatin1(SettingKeys::devTestApkUrl)).trimmed();
    if (url.isEmpty()) {
        setDownloadText(QStringLiteral("未配置测试安装包地址"));
        return false;
    }
    QCoro::connect(runDownload(url), this, [] {});
    return true;
}

QCoro::Task<void> TestPageState::runDownload(QString url)
{
    DownloadManager *manager = DownloadManager::instance();
    if (manager->isDownloading(url)) {
        co_return;
    }
    QPointer<TestPageState> self(this);
    auto done = std::make_shared<QString>();
    setDownloadText(QStringLiteral("开始下载"));
    // The callbacks are locals: a temporary inside a co_await expression is not safe with GCC 12.
    DownloadManager::ProgressCallback onProgress = [self](qint64 received, qint64 total, const QString &fileName) {
        if (self && total > 0) {
            self->setDownloadText(
                fileName + QStringLiteral(" 已下载 ") + QString::number(received * 100 / total) + u'%');
        }
    };
    DownloadManager::DoneCallback onDone = [done](const QString &path) { *done = path; };
    QCoro::Task<void> transfer = manager->downLoadFile(url, std::move(onProgress), {}, std::move(onDone));
    co_await transfer;
    if (!self) {
        co_return;
    }
    setDownloadText(done->isEmpty() ? QStringLiteral("下载未完成") : QStringLiteral("下载完成：") + *done);
}

void TestPageState::cancelDownloadApk()
{
    const QString url = BuildSettings::string(QString::fromLatin1(SettingKeys::devCancelApkUrl)).trimmed();
    if (!url.isEmpty()) {
        DownloadManager::instance()->cancelDownload(url);
    }
}

void TestPageState::deleteAllDownloads()
{
    QCoro::connect(DownloadManager::instance()->deleteAllDownloads(), this, [this] {
        if (!_downloadText.isEmpty()
            && !DownloadManager::instance()->isDownloading(
                BuildSettings::string(QString::fromLatin1(SettingKeys::devTestApkUrl)).trimmed())) {
            setDownloadText(QStringLiteral("下载目录已清空"));
        }
    });
}

void TestPageState::clearReputation()
{
    ReputationManager::instance().clearCache();
}

void TestPageState::setDownloadText(const QString &text)
{
    if (_downloadText != text) {
        _downloadText = text;
        Q_EMIT changed();
    }
}
