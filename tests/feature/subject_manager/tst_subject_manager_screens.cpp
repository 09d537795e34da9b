// The topic manager page in a real scene: pushed by its route name on the real navigator, against
// the fake back end with the sample back end's manager routes. Both tabs in both themes (PNG files
// for review), and what its QML does: switching tabs, the bottom button's text, a link added
// through the sheet, a failed link retried and finished by the poll, the created sheet.
#include "common/database/app_database.h"
#include "common/database/database_util.h"
#include "common/database/feed_dao.h"
#include "common/network_state/network_utils.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "feature/subject_manager/subject_manager_feed_list_vm.h"
#include "feature/subject_manager/subject_manager_page_state.h"
#include "feature/subject_manager/subject_manager_prefs.h"
#include "feature/subject_manager/subject_manager_source_vm.h"
#include "feature/subject_manager/subject_manager_vm.h"
#include "nav_fixture.h"
#include "sample_backend.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/route_arguments.h"
#include "source_folder.h"
#include "test_support.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

using Status = TopicManagerContentSourceStatus;

class TestSubjectManagerScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("manager-shots")); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }

    static QQuickItem *findAnywhere(const QString &name)
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                if (QQuickItem *item = find(quick->contentItem(), name)) {
                    return item;
                }
            }
        }
        return nullptr;
    }

    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->inherits("QQuickImageBase") && item->isVisible() && item->property("status").toInt() == 2) {
                return false;
            }
        }
        return true;
    }

    static QQuickItem *enclosing(QQuickItem *item, const QString &name)
    {
        while (item && item->objectName() != name) {
            item = item->parentItem();
        }
        return item;
    }

    static void tap(QQuickWindow *window, QQuickItem *item)
    {
        QTest::mouseClick(
            window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QQuickItem *openManager(SceneHarness &nav, qint64 id, bool justCreated)
    {
        SubjectManagerPageArgument argument;
        argument.topic = TopicBeanData(id, QStringLiteral("载入中"));
        argument.justCreated = justCreated;
        if (!nav.navigator()->pushNamed(QStringLiteral("SubjectManagerPage"), QVariant::fromValue(argument))) {
            return nullptr;
        }
        nav.settle();
        return find(nav.window()->contentItem(), QStringLiteral("subjectManagerPage"));
    }

    void shoot(SceneHarness &nav, const QString &name)
    {
        QQuickItem *root = nav.window()->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        const QImage shot = nav.window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        SpUtils::remove(QString::fromLatin1(SubjectManagerPrefs::firstBanner));
        SpUtils::remove(QString::fromLatin1(SubjectManagerPrefs::secondBanner));
        m_server = new FakeBackend;
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        // The sample reader, whose topics the fixtures' made ones are.
        UserModel::get().saveUserData(UserBeanData::of(10086, QStringLiteral("tok")));
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        AppScreenMedia::setTheme(Brightness::light);
        m_hosts.reset();
        delete m_server;
    }

    // Both tabs of a topic the fixtures give sources, links and items: its synced items, then links
    // and parsed items; the second tab follows the header's place and changes the bottom button.
    // Leaving the page takes both lists with it and logs no script error. A topic without any of
    // them opens empty, under the account banner.
    void tabs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void tabs()
    {
        QFETCH(bool, dark);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        QQuickItem *page = openManager(nav, 10021, false);
        QVERIFY(page);
        auto *vm = page->property("vm").value<SubjectManagerVM *>();
        QTRY_COMPARE(vm->hasSources(), QVariant(true));
        auto *synced = page->findChild<SubjectManagerFeedListVM *>();
        QVERIFY(synced);
        QTRY_VERIFY_WITH_TIMEOUT(synced->count() == 4, 10000);
        QTRY_VERIFY(find(page, QStringLiteral("subjectManagerPlayIcon")));
        QVERIFY(!find(page, QStringLiteral("subjectHeaderListBanner")));
        QVERIFY(!find(page, QStringLiteral("subjectManagerBadge")));
        shoot(nav, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-synced"));

        auto *state = page->property("pageState").value<SubjectManagerPageState *>();
        tap(nav.window(), find(page, QStringLiteral("subjectManagerTab1")));
        QCOMPARE(state->currentTab(), 1);
        QTRY_COMPARE(find(page, QStringLiteral("subjectManagerBottomText"))->property("text").toString(),
            QStringLiteral("添加链接"));
        auto *manual = page->findChild<SubjectManagerSourceVM *>();
        QVERIFY(manual);
        QTRY_VERIFY_WITH_TIMEOUT(manual->contentCount() == 1 && manual->linkCount() == 3, 10000);
        QTRY_VERIFY(find(page, QStringLiteral("subjectManagerParsedHeader")));
        QTRY_VERIFY(find(page, QStringLiteral("subjectManagerLinkRetry")));
        shoot(nav, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-manual"));

        const QPointer<QQuickItem> gone(page);
        nav.navigator()->pop();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000);
        QTest::qWait(200);

        page = openManager(nav, 10086, false);
        QVERIFY(page);
        vm = page->property("vm").value<SubjectManagerVM *>();
        QTRY_COMPARE(vm->hasSources(), QVariant(false));
        synced = page->findChild<SubjectManagerFeedListVM *>();
        QVERIFY(synced);
        QTRY_VERIFY(find(page, QStringLiteral("subjectHeaderListBanner")));
        QTRY_VERIFY(!synced->isFirstLoading());
        QCOMPARE(synced->count(), 0);
        shoot(nav, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-empty"));
    }

    // Ids above 2^53 cross the page as text: the list asks for the topic and the confirmed delete
    // sends the item's id exactly as the back end gave them, and takes that item, not its
    // neighbour, out of the read history.
    void deleteSendsExactIds()
    {
        const QByteArray feedId("9007199254740993");
        const qint64 topicId = 9007199254740995LL;
        QVERIFY(TestSupport::awaitVoid(DatabaseUtil::initDatabase()));
        for (const qint64 id : { 9007199254740992LL, 9007199254740993LL }) {
            auto read = std::make_shared<FeedBeanData>();
            read->id = id;
            read->title = QStringLiteral("读过");
            QVERIFY(TestSupport::awaitVoid(FeedDaoProxy::get().insertFeed(read)));
        }
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/topic/management/v1/feed-list"),
            FakeBackend::Reply::envelope(R"({"cursor":"end","has_more":false,"data":[{"id":)" + feedId
                + R"(,"type":0,"title":"一条很长的编号","text":"正文","url":"","contentType":0,"content_type":0}]})"));
        SceneHarness nav(QSize(500, 800));
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        QQuickItem *page = openManager(nav, topicId, false);
        QVERIFY(page);
        auto *synced = page->findChild<SubjectManagerFeedListVM *>();
        QVERIFY(synced);
        QTRY_COMPARE_WITH_TIMEOUT(synced->count(), 1, 10000);
        const auto listed = m_server->requestsTo(QStringLiteral("/tarvo/topic/management/v1/feed-list"));
        QCOMPARE(listed.last().queryValue(QStringLiteral("topic_id")), QString::number(topicId));

        QQuickItem *control = nullptr;
        QTRY_VERIFY((control = find(page, QStringLiteral("subjectManagerFeedDelete"))));
        tap(nav.window(), control);
        QQuickItem *confirm = nullptr;
        QTRY_VERIFY((confirm = findAnywhere(QStringLiteral("sheetItem0"))));
        // The sheet lays out its title row after it opens, which moves its items up: tap the item
        // once its place has held for a few polls (a slow machine tapped where it had been).
        QPointF last(-1, -1);
        int still = 0;
        QTRY_VERIFY([&] {
            const QPointF now = confirm->mapToScene(QPointF(0, 0));
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 4;
        }());
        tap(confirm->window(), confirm);
        const QString deletePath = QStringLiteral("/tarvo/api/v1/feed/delete");
        QTRY_COMPARE(m_server->requestsTo(deletePath).size(), 1);
        QVERIFY(m_server->requestsTo(deletePath)[0].body.contains("\"feed_id\":" + feedId));
        QTRY_COMPARE(synced->count(), 0);
        FeedDao &dao = DatabaseUtil::database()->feedDao();
        QTRY_VERIFY(!TestSupport::awaitFor(dao.findFeedBeanDataById(9007199254740993LL)).value_or(std::nullopt));
        QVERIFY(TestSupport::awaitFor(dao.findFeedBeanDataById(9007199254740992LL)).value_or(std::nullopt));
        // Closed while the application is still there.
        DatabaseUtil::shutdown();
    }

    // Adding a link through the sheet lists it at once; the poll finishes it into the items; the
    // failed link is retried and finishes too.
    void addAndRetryLinks()
    {
        SceneHarness nav(QSize(500, 800));
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        QQuickItem *page = openManager(nav, 10021, false);
        QVERIFY(page);
        tap(nav.window(), find(page, QStringLiteral("subjectManagerTab1")));
        auto *manual = page->findChild<SubjectManagerSourceVM *>();
        QVERIFY(manual);
        manual->setPollInterval(50);
        QTRY_VERIFY_WITH_TIMEOUT(manual->linkCount() == 3, 10000);
        // The rows on screen before the poll moves anything: a poll redraws the rows it changes and
        // adds or removes rows, but leaves every other delegate standing.
        QQuickItem *retry = nullptr;
        QTRY_VERIFY((retry = find(page, QStringLiteral("subjectManagerLinkRetry"))));
        const QPointer<QQuickItem> failedRow = enclosing(retry, QStringLiteral("subjectManagerLinkRow"));
        QVERIFY(failedRow);
        QPointer<QQuickItem> firstItem;
        QTRY_VERIFY((firstItem = find(page, QStringLiteral("subjectManagerFeedCell"))));

        tap(nav.window(), find(page, QStringLiteral("subjectManagerBottomButton")));
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findAnywhere(QStringLiteral("addContentLinkInput"))));
        input->setProperty("text", QStringLiteral("看看这个 https://www.example.cn/ride/new-route 复制打开"));
        tap(input->window(), findAnywhere(QStringLiteral("addContentLinkConfirm")));
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addContentLinkInput")));
        const auto added = m_server->requestsTo(QStringLiteral("/tarvo/antMove/task/v1/create"));
        QCOMPARE(added.size(), 1);
        QVERIFY(added[0].body.contains("\"url\":\"https://www.example.cn/ride/new-route\""));

        // The seeded checking link and the new one finish into the items; the failed link waits.
        QTRY_VERIFY_WITH_TIMEOUT(manual->contentCount() == 3, 20000);
        // The new item's picture can still move the rows: tap once they stand still.
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(page), 10000);
        QVERIFY(failedRow);
        QVERIFY(firstItem);
        QCOMPARE(find(page, QStringLiteral("subjectManagerLinkRetry")), retry);
        tap(nav.window(), retry);
        // The retried link's row turns in place at once: its delegate stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(failedRow);
        QVERIFY(!find(page, QStringLiteral("subjectManagerLinkRetry")));
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/antMove/task/v1/retry")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(manual->contentCount() == 4, 20000);
        QCOMPARE(manual->linkCount(), 1); // the processing one
        QCOMPARE(int(manual->links()[0]->state()), int(Status::processing));
    }

    // A link row shows its address whole when it fits, else cut with "..." (as every link text),
    // never past the actions beside it; a huge address costs no more than a line's worth.
    void linkRowCutsItsAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("https://a.cn/x") << false;
        QTest::newRow("long") << QStringLiteral("https://www.example.cn/ride/a/very/long/path/to/the/route?id=1")
                              << true;
        QTest::newRow("huge") << QStringLiteral("https://b.cn/") + QString(200000, QLatin1Char('a')) << true;
    }
    void linkRowCutsItsAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, cut);
        QQmlEngine engine;
        engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport App.feature\nSubjectManagerLinkRow { width: 320 }", QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto *row = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(row, qPrintable(component.errorString()));
        row->setProperty("row", QVariantMap { { QStringLiteral("url"), url }, { QStringLiteral("state"), 2 } });
        QQuickItem *text = find(row, QStringLiteral("subjectManagerLinkUrl"));
        QVERIFY(text);
        const QString shown = text->property("text").toString();
        QCOMPARE(shown.endsWith(QLatin1String("...")), cut);
        QVERIFY(!shown.contains(QChar(0x2026)));
        QCOMPARE(shown == url, !cut);
        QVERIFY(url.startsWith(shown.chopped(cut ? 3 : 0)));
        QVERIFY(text->property("contentWidth").toDouble() <= text->width());
        QVERIFY(text->x() + text->width()
            <= find(row, QStringLiteral("subjectManagerLinkRetry"))->mapToItem(row, QPointF()).x());
    }

    // A topic just created: the review badge, a dimmed preview and the created sheet a second later.
    void justCreated()
    {
        SceneHarness nav(QSize(500, 800));
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        QQuickItem *page = openManager(nav, 10086, true);
        QVERIFY(page);
        auto *vm = page->property("vm").value<SubjectManagerVM *>();
        QTRY_COMPARE(vm->checkText(), QStringLiteral("主题审核中"));
        QVERIFY(find(page, QStringLiteral("subjectManagerBadge")));
        QCOMPARE(find(page, QStringLiteral("subjectManagerPreview"))->opacity(), 0.4);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = findAnywhere(QStringLiteral("subjectManagerCreateSuccess"))), 5000);
        // Shot once the sheet stands on the window's bottom edge.
        QTRY_VERIFY(qAbs(sheet->mapToScene(QPointF(0, sheet->height())).y() - nav.window()->height()) < 1.0);
        shoot(nav, QStringLiteral("created-light"));
        tap(nav.window(), findAnywhere(QStringLiteral("subjectManagerCreatedOk")));
        QTRY_VERIFY(!findAnywhere(QStringLiteral("subjectManagerCreateSuccess")));
    }
};

QTEST_MAIN(TestSubjectManagerScreens)
#include "tst_subject_manager_screens.moc"
