/*
 * Hosts QML tests of the login sheets in one process with a fake server. Before any scene loads,
 * applicationAvailable() redirects the preferences, opens an empty session, starts the server and
 * points the application's hosts at it. qmlEngineAvailable() then gives the setup object to the
 * scene as "backend". Through it the scripts count requests, read the last body sent, and switch
 * session and theme while the sheets are running.
 */
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "login_routes.h"
#include "scene_items.h"
#include "shell/service_wiring.h"
#include "test_support.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// The login sheets in a real scene, talking to the sample back end's account routes.
class LoginQuickSetup : public QObject
{
    Q_OBJECT
    FakeBackend m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // A fresh preferences folder: a code sent by an earlier run would still throttle this one.
    QTemporaryDir m_config;

public slots:
    void applicationAvailable()
    {
        // Set before SpUtils::init(), so that the preferences it opens are looked for in the
        // temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        TestSupport::awaitVoid(SpUtils::init());
        installLoginRoutes(m_server);
        m_server.start();
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server.baseUrl());
        // The sheets are asked of Navigation, as features do; start-up wires the answer.
        ServiceWiring::installLoginSheet();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Asked for here so that the instance exists before the scene uses it.
        AppScreenMedia::instance();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), this);
    }

    void cleanupTestCase() { m_hosts.reset(); }

public:
    Q_INVOKABLE int requestsTo(const QString &path) const { return int(m_server.requestsTo(path).size()); }
    Q_INVOKABLE QString lastBody(const QString &path) const
    {
        const auto list = m_server.requestsTo(path);
        return list.isEmpty() ? QString() : QString::fromUtf8(list.last().body);
    }
    Q_INVOKABLE void logOut() { UserModel::get().clearUserData(); }
    Q_INVOKABLE void logIn()
    {
        // The uid is the same in session and profile, and the profile starts unbound, so bound()
        // turns true just after a binding.
        UserModel::get().saveUserData(UserBeanData::of(20001, QStringLiteral("abc")));
        UserInfo info;
        info.uid = 20001;
        info.isBindMobile = false;
        UserModel::get().saveUserInfo(info);
    }
    Q_INVOKABLE void setDark(bool dark) { AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light); }
    Q_INVOKABLE QString shotPath(const QString &name) const
    {
        return TestSupport::shotDir(QStringLiteral("login-shots")) + QStringLiteral("/%1.png").arg(name);
    }
    Q_INVOKABLE bool bound() const
    {
        const auto info = UserModel::get().getUserInfo();
        return info && info->isBindMobile.value_or(false);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_login_quick, LoginQuickSetup)
#include "tst_login_quick.moc"
