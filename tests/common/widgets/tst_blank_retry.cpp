// The blank view's retry in the client's main window, on a page of each kind: a status the page
// keeps fixed through the retry, a status that moves through loading, a view the page shows by its
// visibility (hidden during the retry or shown all along). Every request fails; each tap shows the
// spinner and, once the retry has failed, the error and its button again: the first time and the
// second alike.
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/navigation/route_names.h"
#include "fake_backend.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/router/route_arguments.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace {
enum class Page { subscribe, discoverAll, pushSetting, topicForm, applyList, sourceManage, feedDetail };

// The item under `root` named `name` that is visible, or null.
QQuickItem *visibleChild(QQuickItem *root, const QString &name)
{
    if (!root) {
        return nullptr;
    }
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible()) {
            return child;
        }
        if (QQuickItem *found = visibleChild(child, name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

class TestBlankRetry : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    int requests() const { return m_server ? int(m_server->requests().size()) : 0; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_server = std::make_unique<FakeBackend>();
        // Every request fails as a server in trouble answers.
        for (const char *method : { "GET", "POST" }) {
            m_server->routePrefix(QString::fromLatin1(method), QStringLiteral("/"),
                [](const FakeBackend::Received &) { return FakeBackend::Reply::json("bad gateway", 502); });
        }
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        m_hosts.reset();
        m_server.reset();
        loginForTest(false);
    }

    void retryFailsTwice_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("serverGone");
        QTest::newRow("订阅 logged out, back end gone: a fixed status")
            << int(Page::subscribe) << QStringLiteral("homeUnloginBlank") << false << true;
        QTest::newRow("鱼塘 全部: a status that moves through loading")
            << int(Page::discoverAll) << QStringLiteral("discoverCategoriesBlank") << false << false;
        QTest::newRow("推送设置: a fixed status, shown all along by its visibility")
            << int(Page::pushSetting) << QStringLiteral("pushSettingBlank") << true << false;
        QTest::newRow("the topic edit form: a fixed status, hidden during the retry")
            << int(Page::topicForm) << QStringLiteral("createTopicLoadFailed") << true << false;
        QTest::newRow("申请记录: a fixed status, shown by its visibility")
            << int(Page::applyList) << QStringLiteral("createTopicNoNetwork") << true << false;
        QTest::newRow("the topic's sources: a fixed status, in the list's empty view")
            << int(Page::sourceManage) << QStringLiteral("sourceManageNoNetwork") << true << false;
        QTest::newRow("an item's page: a status bound to the load, unchanged by a failed retry")
            << int(Page::feedDetail) << QStringLiteral("detailBlank") << false << false;
    }
    void retryFailsTwice()
    {
        QFETCH(int, page);
        QFETCH(QString, blank);
        QFETCH(bool, loggedIn);
        QFETCH(bool, serverGone);
        loginForTest(loggedIn);
        if (serverGone) {
            // Nothing listens at the address any more: every request is refused at once.
            m_server.reset();
        }
        SceneHarness scene(QSize(1366, 768));
        switch (Page(page)) {
        case Page::subscribe:
            scene.tap(scene.find(QStringLiteral("bottomBarItem_0")));
            break;
        case Page::discoverAll:
            Navigation::instance().openDiscover(2);
            break;
        case Page::pushSetting:
            QVERIFY(scene.push(QString::fromLatin1(RouteNames::pushSettingPage)));
            break;
        case Page::topicForm:
            QVERIFY(scene.push(QString::fromLatin1(RouteNames::createTopicHomePage),
                QVariantMap { { QStringLiteral("topicId"), 42 } }));
            break;
        case Page::applyList:
            QVERIFY(scene.push(QString::fromLatin1(RouteNames::subjectApplyListPage)));
            break;
        case Page::sourceManage: {
            SourceManagerPageArgument argument;
            argument.topicId = 42;
            QVERIFY(scene.push(QString::fromLatin1(RouteNames::sourceManagerPage), QVariant::fromValue(argument)));
            break;
        }
        case Page::feedDetail: {
            FeedDetailArguments argument;
            argument.feed.id = 7001;
            argument.feed.title = QStringLiteral("巷子里的烘焙坊");
            argument.routeId = QStringLiteral("blank-retry");
            QVERIFY(scene.push(QString::fromLatin1(RouteNames::detailPage), QVariant::fromValue(argument)));
            break;
        }
        }
        auto button = [&] { return visibleChild(scene.find(blank), QStringLiteral("blankButton")); };
        auto spinner = [&] { return visibleChild(scene.find(blank), QStringLiteral("blankLoading")); };
        QTRY_VERIFY_WITH_TIMEOUT(button(), 10000);
        QVERIFY(!spinner());
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const int before = requests();
            scene.tap(button());
            // The spinner, or the page's own view of the retry in its place.
            QVERIFY2(!button(), qPrintable(QStringLiteral("attempt %1").arg(attempt)));
            QTRY_VERIFY2_WITH_TIMEOUT(button(), qPrintable(QStringLiteral("attempt %1").arg(attempt)), 10000);
            QVERIFY(!spinner());
            if (m_server) {
                QVERIFY(requests() > before);
            }
        }
        const QImage shot = scene.grab();
        QVERIFY(
            shot.save(TestSupport::shotDir(QStringLiteral("blank-retry")) + QStringLiteral("/retry-%1.png").arg(page)));
    }
};

QTEST_MAIN(TestBlankRetry)
#include "tst_blank_retry.moc"
