/*
 * Runs QML test cases against an in-process fake server. Qt Quick Test calls applicationAvailable
 * before an engine exists, so the session store, the routes and the host override are in place
 * when the first scene loads. Each engine then gets this object as `backend`, through which QML
 * reads request counts, switches the theme and asks for screenshot paths.
 */
#include "comment_routes.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "fake_backend.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The comment list sheet and the positioned list in a real scene, the sheet talking to the
// sample back end's comment routes.
class CommentQuickSetup : public QObject
{
    Q_OBJECT
    FakeBackend m_server;
    // Declared after m_server, so it is also destroyed before it.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

public slots:
    void applicationAvailable()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server.serveFixtures(SourceFolder::sampleFixtures());
        installCommentRoutes(m_server, SourceFolder::sampleFixtures());
        m_server.start();
        // Comes last because it takes the base URL of the server started above.
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server.baseUrl());
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        AppScreenMedia::instance();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), this);
    }

    // Ends the host override while the server member still exists.
    void cleanupTestCase() { m_hosts.reset(); }

public:
    Q_INVOKABLE int requestsTo(const QString &path) const { return int(m_server.requestsTo(path).size()); }
    Q_INVOKABLE void setDark(bool dark) { AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light); }
    Q_INVOKABLE QString shotPath(const QString &name) const
    {
        return TestSupport::shotDir(QStringLiteral("comment-shots")) + QStringLiteral("/%1.png").arg(name);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_comment_quick, CommentQuickSetup)
#include "tst_comment_quick.moc"
