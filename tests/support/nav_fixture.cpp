#include "nav_fixture.h"

#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/qz_router.h"
#include "shell/router/route_table.h"
#include "shell/shell_hooks.h"
#include "source_folder.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QtTest>

void NavRecorder::install()
{
    ShellHooks::trackPage = [this](TrackPage page, TrackManager::PageArgs args) {
        log << QStringLiteral("page:") + TrackEnums::toText(page);
        pages.append({ page, args });
    };
    ShellHooks::trackClick = [this](TrackClick click, TrackManager::ClickArgs args) {
        log << QStringLiteral("click:") + TrackEnums::toText(click);
        clicks.append({ click, args });
    };
    ShellHooks::stopInlineVideo = [this] {
        log << QStringLiteral("video:stop");
        ++videoStops;
    };
    ShellHooks::reportRecommendTopics = [this] {
        log << QStringLiteral("recommend:report");
        ++recommendReports;
    };
}

QString NavFixture::testPageUrl()
{
    return QUrl::fromLocalFile(SourceFolder::path(QStringLiteral("tests/support/qml/TestPage.qml"))).toString();
}

NavFixture::NavFixture(bool allPagesBuilt)
    : m_engine(std::make_unique<QQmlEngine>())
{
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(
        m_engine.get(), QUrl::fromLocalFile(SourceFolder::path(QStringLiteral("tests/support/qml/TestStack.qml"))));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    if (!m_window) {
        qFatal("%s", qPrintable(component.errorString()));
    }
    QZNavigator *nav = QZNavigatorObserver::getInstance().attachToRootStack(m_window);
    // What start-up does: Navigation's requests reach the router.
    QZRouter::connectNavigation();
    if (allPagesBuilt) {
        QList<RouteEntry> routes = qzConfigureRoutes();
        for (RouteEntry &entry : routes) {
            entry.page = testPageUrl();
        }
        nav->setRoutes(routes);
    }
}

NavFixture::~NavFixture()
{
    QZNavigatorObserver::getInstance().detachForTest();
    delete m_window.data();
}

QZNavigator *NavFixture::navigator() const
{
    return QZNavigatorObserver::getInstance().navigator();
}

QQuickItem *NavFixture::stackView() const
{
    return m_window->findChild<QQuickItem *>(QStringLiteral("rootStack"));
}

void NavFixture::settle() const
{
    QTRY_VERIFY_WITH_TIMEOUT(!stackView()->property("busy").toBool(), 3000);
}

LoginAsks::LoginAsks()
{
    QObject::connect(&Navigation::instance(), &Navigation::loginRequested, &listener, [this](LoginSheetAsk *ask) {
        append(*ask);
        if (answer && !ask->sheet) {
            auto *sheet = new QZRouteResult(&listener);
            sheet->complete(*answer);
            ask->sheet = sheet;
        }
    });
}

void loginForTest(bool loggedIn)
{
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    if (loggedIn) {
        UserBeanData user;
        user.uid = 77;
        user.token = QStringLiteral("test-token");
        UserModel::get().saveUserData(user);
    }
}
