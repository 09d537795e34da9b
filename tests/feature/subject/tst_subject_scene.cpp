// The topic page in the client's main window, against the sample back end: a tap goes to the
// control drawn under the pointer and to nothing else, whatever lies under the control.
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/subject/event/subject_detail_event_list_vm.h"
#include "feature/subject/event/subject_event_sheet_state.h"
#include "feature/subject/subject_app_bar_state.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "feature/subject/subject_header_vm.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_start.h"
#include "shell/router/qz_router.h"
#include "source_folder.h"
#include "tap_probe.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

class TestSubjectScene : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

    // The event topic of the sample (its timeline, chat room and long image) pushed as the discover
    // tab opens it, loaded, its list at rest.
    static QQuickItem *openEventTopic(SceneHarness &scene)
    {
        // A row that opens is counted (Navigation's request) and opens nothing: an item's page is
        // not what is tested. The harness has connected the router by now.
        QObject::disconnect(&Navigation::instance(), &Navigation::feedRequested, &QZRouter::instance(), nullptr);
        // A loaded machine (the sanitized build) takes a while for each step.
        QQuickItem *page = TestSupport::openTopicPage(scene.window(), 1001, 30000);
        if (!page) {
            qWarning("the topic page was not pushed");
            return nullptr;
        }
        // The timeline is built once the topic has loaded as an event topic.
        if (!QTest::qWaitFor([page] { return TestSupport::topicPageLoaded(page); }, 30000)) {
            qWarning("the topic did not load");
            return nullptr;
        }
        return page;
    }

    static QQuickItem *rowUnder(const SceneHarness &scene, QPointF at)
    {
        QQuickItem *list = scene.find(QStringLiteral("subjectDetailEventListPage"));
        for (QQuickItem *cell : scene.findAll(QStringLiteral("subjectDetailEventFeedCell"))) {
            if (SceneHarness::sceneRect(cell).contains(at) && list && SceneHarness::sceneRect(list).contains(at)) {
                return cell;
            }
        }
        return nullptr;
    }

    // Wheel notches down the timeline until `done` holds.
    static bool wheelDownUntil(SceneHarness &scene, const std::function<bool()> &done)
    {
        QQuickItem *list = scene.find(QStringLiteral("subjectDetailEventListPage"));
        const QPointF at = SceneHarness::centreOf(list) - QPointF(0, 100);
        for (int i = 0; i < 40 && !done(); ++i) {
            scene.wheelNotches(at, -1);
            QTest::qWait(80);
        }
        return QTest::qWaitFor(done, 1000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        SubjectHeaderVM::setStepDurationForTest(30);
        m_server = std::make_unique<SceneBackend>(SceneBackend::Sample);
        QVERIFY(m_server->startTrusted());
    }

    void cleanup() { m_server.reset(); }

    // Each control of the topic's bar, over the header (the bar see-through) and over the timeline
    // (the bar opaque, a row under it), takes its tap alone: nothing under the bar reacts, and the
    // control does what it is for. The bar's own area (its title) takes a tap and does nothing.
    void barControlsTakeTheirTapsAlone_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        // Logged in as the topic's creator, who manages it and has it among the subscribed (the
        // bar offers "管理"); logged out the collapsed bar offers "订阅", which asks for a login.
        QTest::addColumn<bool>("creator");
        QTest::newRow("over the header: back") << false << "subjectBackButton"
                                               << "back" << true;
        QTest::newRow("over the header: long image") << false << "subjectLongImageButton"
                                                     << "longImage" << true;
        QTest::newRow("over the header: manage") << false << "subjectManageButton"
                                                 << "manage" << true;
        QTest::newRow("over the header: the bar") << false << "subjectAppBar"
                                                  << "" << true;
        QTest::newRow("over a row: back") << true << "subjectBackButton"
                                          << "back" << true;
        QTest::newRow("over a row: long image") << true << "subjectLongImageButton"
                                                << "longImage" << true;
        QTest::newRow("over a row: manage") << true << "subjectManageButton"
                                            << "manage" << true;
        QTest::newRow("over a row: subscribe") << true << "subjectCompactSubscribe"
                                               << "subscribe" << false;
        QTest::newRow("over a row: title") << true << "subjectAppBarTitle"
                                           << "" << true;
    }
    void barControlsTakeTheirTapsAlone()
    {
        QFETCH(bool, collapsed);
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(bool, creator);
        if (creator) {
            TestSupport::logInAs(20001);
        }
        LoginAsks loginAsks;
        loginAsks.answer = false;
        SceneHarness scene;
        QQuickItem *page = openEventTopic(scene);
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        QQuickItem *bar = scene.find(QStringLiteral("subjectAppBar"));
        QVERIFY(bar);
        auto *barState = bar->property("barState").value<SubjectAppBarState *>();
        QVERIFY(barState);

        const auto target = [&] { return scene.find(control); };
        // The bar's middle for the bar itself; the control's middle otherwise.
        const auto point = [&] {
            return control == QLatin1String("subjectAppBar")
                ? QPointF(SceneHarness::sceneRect(bar).center().x(), SceneHarness::sceneRect(bar).bottom() - 14)
                : SceneHarness::centreOf(target());
        };
        if (collapsed) {
            QVERIFY(
                wheelDownUntil(scene, [&] { return barState->alpha() >= 1 && target() && rowUnder(scene, point()); }));
        } else {
            QVERIFY(barState->immerse());
        }
        QQuickItem *tapped = target();
        QVERIFY2(tapped, qPrintable(control));
        QTest::qWait(300); // the list's settle after the wheel

        QSignalSpy rowsOpened(&Navigation::instance(), &Navigation::feedRequested);
        QSignalSpy managerOpened(&Navigation::instance(), &Navigation::subjectManagerRequested);
        QSignalSpy longImage(state, &SubjectDetailPageState::picShareFinished);
        const int depth = scene.navigator()->depth();
        TapProbe probe(scene.window()->contentItem());
        const QQuickItem *container = tapped->objectName() == QLatin1String("subjectAppBarTitle") ? bar : tapped;
        scene.tap(point());

        const QStringList outside = probe.reactedOutside(container);
        QVERIFY2(outside.isEmpty(), qPrintable(QStringLiteral("reacted too: ") + outside.join(QStringLiteral(", "))));
        QVERIFY(probe.reactedIn(container));
        if (action == QLatin1String("back")) {
            QTRY_COMPARE(scene.navigator()->depth(), depth - 1);
        } else if (action == QLatin1String("longImage")) {
            QTRY_COMPARE_WITH_TIMEOUT(longImage.size(), 1, 10000);
            QVERIFY(longImage[0][0].toBool());
            QTRY_VERIFY(scene.find(QStringLiteral("longImagePage")));
        } else if (action == QLatin1String("manage")) {
            QCOMPARE(managerOpened.size(), 1);
        } else if (action == QLatin1String("subscribe")) {
            QTRY_COMPARE(loginAsks.size(), 1);
        }
        QTest::qWait(100);
        QCOMPARE(rowsOpened.size(), 0);
        if (action != QLatin1String("manage")) {
            QCOMPARE(managerOpened.size(), 0);
        }
        if (action != QLatin1String("longImage")) {
            QCOMPARE(longImage.size(), 0);
        }
    }

    // The chat strip takes a tap only where it draws (its band, its panel and the bump of its
    // handle); the rest of the handle is see-through, and the timeline row showing there takes the
    // tap there.
    void stripTakesWhatItDraws_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("opensRow");
        QTest::newRow("beside the bump") << "beside" << true;
        QTest::newRow("beside the bump's curve") << "curve" << true;
        QTest::newRow("on the bump") << "bump" << false;
        QTest::newRow("on the band") << "band" << false;
    }
    void stripTakesWhatItDraws()
    {
        QFETCH(QString, where);
        QFETCH(bool, opensRow);
        SceneHarness scene;
        QQuickItem *page = openEventTopic(scene);
        QVERIFY(page);
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        QVERIFY(sheet);
        QQuickItem *strip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((strip = scene.find(QStringLiteral("subjectAutoScrollComments"))), 10000);
        QQuickItem *bump = scene.find(QStringLiteral("stripHandleBump"));
        QVERIFY(bump);

        const auto point = [&] {
            const QRectF s = SceneHarness::sceneRect(strip);
            const QRectF b = SceneHarness::sceneRect(bump);
            if (where == QLatin1String("beside")) {
                return QPointF(s.left() + 20, s.top() + 8);
            }
            if (where == QLatin1String("curve")) {
                return QPointF(b.left() + 6, b.top() + 10);
            }
            if (where == QLatin1String("bump")) {
                return QPointF(b.center().x(), b.top() + 4);
            }
            return QPointF(s.left() + 20, s.top() + 22);
        };
        // A row of the timeline shows under the point (the list runs on under the strip).
        QVERIFY(wheelDownUntil(scene, [&] { return rowUnder(scene, point()); }));
        QTest::qWait(300);
        QVERIFY(!sheet->commentListVisible());

        QSignalSpy rowsOpened(&Navigation::instance(), &Navigation::feedRequested);
        scene.tap(point());
        if (opensRow) {
            QTRY_COMPARE(rowsOpened.size(), 1);
            QTest::qWait(200);
            QVERIFY(!sheet->commentListVisible());
        } else {
            QTRY_VERIFY(sheet->commentListVisible());
            QCOMPARE(rowsOpened.size(), 0);
        }
    }
};

QTEST_MAIN(TestSubjectScene)
#include "tst_subject_scene.moc"
