// The home page's controller against the loopback back end (the 15-topic request, subscription
// events, re-tap, login and logout) and the top bar's arithmetic at its thresholds.
#include "common/event_bus/event_bus_util.h"
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "fake_backend.h"
#include "feature/home/home_feed_types.h"
#include "feature/home/qz_home_page_state.h"
#include "feature/home/subscribe_bar_state.h"
#include "feature/home/subscribe_base_state.h"
#include "state_tests.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>

using TestSupport::awaitVoid;

namespace {
const QString kSubscribed = QStringLiteral("/tarvo/aggr/user/subscribed/v1/list");

QByteArray topics(int count)
{
    QByteArray items;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) {
            items += ',';
        }
        items += QStringLiteral(R"({"id":%1,"title":"主题%1","displayTime":%2})").arg(i).arg(1000 * i).toUtf8();
    }
    return "{\"data\":[" + items + "],\"hasMore\":false,\"subscribedCount\":" + QByteArray::number(count) + "}";
}

void logIn()
{
    UserBeanData user;
    user.uid = 10086;
    user.token = QStringLiteral("tok-123");
    UserModel::get().saveUserData(user);
}

SubjectOperatorEvent subscribed(qint64 id)
{
    return SubjectOperatorEvent { 1, QString::number(id), false,
        std::make_shared<TopicBeanData>(id, QStringLiteral("新")) };
}
} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // A logged-in home page with `count` topics loaded.
    std::unique_ptr<QZHomePageState> loaded(int count)
    {
        m_server->route("GET", kSubscribed, FakeBackend::Reply::envelope(topics(count)));
        logIn();
        auto state = std::make_unique<QZHomePageState>();
        state->componentComplete();
        if (!QTest::qWaitFor([&] { return !state->loading(); }, 5000)) {
            return nullptr;
        }
        return state;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        QVERIFY(awaitVoid(SpUtils::init()));
        QZHomePageState::setReportDelayForTest(0);
        SubscribeBarState::setUpThresholdForTest(900);
    }
    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
    }
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        m_server->clearRequests();
    }

    // Logged in: the first 15 subscribed topics (limit 15, status 1), one tab each after "综合".
    // Logged out: nothing is asked.
    void loadsFirstFifteen()
    {
        auto state = loaded(3);
        QVERIFY(state);
        const auto sent = m_server->requestsTo(kSubscribed);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].queryValue("limit"), QStringLiteral("15"));
        QCOMPARE(sent[0].queryValue("status"), QStringLiteral("1"));
        QCOMPARE(sent[0].queryValue("offset"), QStringLiteral("0"));
        QCOMPARE(state->topicCount(), 3);
        QCOMPARE(state->tabsModel()->rowCount(), 4);
        QCOMPARE(state->tabsModel()->data(state->tabsModel()->index(0), HomeTabsModel::TitleRole).toString(),
            QStringLiteral("综合"));
        QCOMPARE(state->tabsModel()->data(state->tabsModel()->index(2), HomeTabsModel::TopicIdRole).toString(),
            QStringLiteral("2"));

        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server->clearRequests();
        QZHomePageState out;
        out.componentComplete();
        TestSupport::spin(50);
        QVERIFY(!out.isLogin());
        QCOMPARE(m_server->requestsTo(kSubscribed).size(), 0);
    }

    // Subscribing: a new last tab, the page kept; no 16th tab; a repeated event for a loaded
    // topic adds nothing; the first subscription switches the combined page and grows the bar.
    void subscribeEvents()
    {
        auto state = loaded(14);
        QVERIFY(state);
        state->setTabIndex(3);
        QSignalSpy jumps(state.get(), &QZHomePageState::jumpToPage);
        EventBusUtil::fire(subscribed(100));
        QTRY_COMPARE(state->topicCount(), 15);
        QCOMPARE(jumps.size(), 1);
        QCOMPARE(jumps[0][0].toInt(), 3);
        QCOMPARE(state->tabIndex(), 3);
        QCOMPARE(state->tabsModel()->data(state->tabsModel()->index(15), HomeTabsModel::TopicIdRole).toString(),
            QStringLiteral("100"));
        EventBusUtil::fire(subscribed(101));
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("102"), false, nullptr });
        drain();
        QCOMPARE(state->topicCount(), 15);

        auto few = loaded(2);
        QVERIFY(few);
        EventBusUtil::fire(subscribed(2));
        drain();
        QCOMPARE(few->topicCount(), 2);

        auto none = loaded(0);
        QVERIFY(none);
        QSignalSpy switched(none.get(), &QZHomePageState::switchToTopicDataRequested);
        QSignalSpy grow(none.get(), &QZHomePageState::topBarGrowRequested);
        EventBusUtil::fire(subscribed(7));
        QTRY_COMPARE(switched.size(), 1);
        QVERIFY(switched[0][0].toBool());
        QCOMPARE(grow.size(), 1);
    }

    // Unsubscribing any loaded topic jumps to page 0; the combined page reloads only when the
    // event asks for it; the last one clears the switch; an unknown topic changes nothing.
    void unsubscribeEvents()
    {
        auto state = loaded(2);
        QVERIFY(state);
        state->setTabIndex(1);
        QSignalSpy jumps(state.get(), &QZHomePageState::jumpToPage);
        QSignalSpy resets(state.get(), &QZHomePageState::combinedResetRequested);
        QSignalSpy switched(state.get(), &QZHomePageState::switchToTopicDataRequested);
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("9"), true, nullptr });
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("2"), false, nullptr });
        QTRY_COMPARE(state->topicCount(), 1);
        QCOMPARE(jumps.size(), 1);
        QCOMPARE(jumps[0][0].toInt(), 0);
        QCOMPARE(state->tabIndex(), 0);
        QCOMPARE(resets.size(), 0);
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("1"), true, nullptr });
        QTRY_COMPARE(state->topicCount(), 0);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets[0][0].toInt(), 0);
        QCOMPARE(switched.size(), 1);
        QVERIFY(!switched[0][0].toBool());
    }

    // A re-tap fires one refresh event with the selected tab's index.
    void reTapFiresSelectedIndex()
    {
        auto state = loaded(3);
        QVERIFY(state);
        state->setTabIndex(2);
        QList<int> indexes;
        QObject listener;
        EventBusUtil::listen<HomeRefreshEvent>(&listener, [&](const HomeRefreshEvent &e) { indexes << e.index; });
        state->clickCurrentTab();
        QTRY_COMPARE(indexes, QList<int>({ 2 }));
    }

    // Logging out clears the topics at once and asks for nothing; logging in loads them again
    // and builds every topic page anew.
    void loginAndLogout()
    {
        auto state = loaded(3);
        QVERIFY(state);
        const int generation = state->keyGeneration();
        m_server->clearRequests();
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_VERIFY(!state->isLogin());
        QCOMPARE(state->topicCount(), 0);
        QVERIFY(state->loading());
        TestSupport::spin(50);
        QCOMPARE(m_server->requestsTo(kSubscribed).size(), 0);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(state->topicCount(), 3);
        QCOMPARE(m_server->requestsTo(kSubscribed).size(), 1);
        QVERIFY(state->keyGeneration() > generation);
    }

    // A logout while the topics are on their way drops them: the former account's answer builds
    // no tab and asks for no page. Logged in again meanwhile, only the new session's answer counts.
    void logoutMidLoad_data()
    {
        QTest::addColumn<bool>("loginAgain");
        QTest::newRow("logged out") << false;
        QTest::newRow("logged in again") << true;
    }
    void logoutMidLoad()
    {
        QFETCH(bool, loginAgain);
        bool release = false;
        FakeBackend::Reply held = FakeBackend::Reply::envelope(topics(4));
        held.heldUntil = [&release] { return release; };
        m_server->route("GET", kSubscribed, held);
        logIn();
        QZHomePageState state;
        QSignalSpy resets(&state, &QZHomePageState::combinedResetRequested);
        state.componentComplete();
        QTRY_COMPARE(m_server->requestsTo(kSubscribed).size(), 1);
        const int generation = state.keyGeneration();
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_VERIFY(!state.isLogin());
        if (loginAgain) {
            m_server->route("GET", kSubscribed, FakeBackend::Reply::envelope(topics(2)));
            EventBusUtil::fire(LoginEvent { 1 });
            QTRY_COMPARE(state.topicCount(), 2);
            QCOMPARE(m_server->requestsTo(kSubscribed).size(), 2);
        }
        release = true;
        // The held answer goes out and is read by no one.
        TestSupport::spin(300);
        QCOMPARE(state.topicCount(), loginAgain ? 2 : 0);
        QCOMPARE(state.tabsModel()->rowCount(), loginAgain ? 3 : 1);
        QCOMPARE(resets.size(), loginAgain ? 1 : 0);
        QCOMPARE(state.keyGeneration(), generation + (loginAgain ? 1 : 0));
        QCOMPARE(state.loading(), !loginAgain);
    }

    // A failed topic request: the no-network state with an empty list; the retry loads again.
    void failedRequest()
    {
        m_server->route("GET", kSubscribed, FakeBackend::Reply { 200, "not json", {}, 0, false });
        logIn();
        QZHomePageState state;
        state.componentComplete();
        QTRY_COMPARE(state.blankStatusValue(), int(BlankPageStatus::noNetworkError));
        QVERIFY(state.loading());
        m_server->route("GET", kSubscribed, FakeBackend::Reply::envelope(topics(2)));
        state.retry();
        QTRY_COMPARE(state.topicCount(), 2);
        QVERIFY(!state.loading());
    }

    // Header height from the drag value: an upward page drag counts beyond 50, a downward bar
    // drag beyond the screen height; steps of a tenth, clamped to 0..40, with the statuses.
    void dragArithmetic_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("touch");
        QTest::addColumn<int>("settled");
        const int e = SubscribeBarState::expand, m = SubscribeBarState::moving, c = SubscribeBarState::collapsed;
        QTest::newRow("up 50: unchanged") << QList<double> { -50 } << 40.0 << e << e;
        QTest::newRow("up 150: -10") << QList<double> { -150 } << 30.0 << m << e;
        QTest::newRow("up, growing steps") << QList<double> { -150, -250 } << 10.0 << m << e;
        QTest::newRow("up far: collapsed") << QList<double> { -1000 } << 0.0 << c << c;
        QTest::newRow("zero: unchanged") << QList<double> { -150, 0 } << 30.0 << m << e;
        QTest::newRow("down inside threshold") << QList<double> { -1000, 900 } << 0.0 << c << c;
        QTest::newRow("down beyond threshold") << QList<double> { -1000, 1100 } << 20.0 << m << c;
        QTest::newRow("down far: expanded") << QList<double> { -1000, 2000 } << 40.0 << e << e;
    }
    void dragArithmetic()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, height);
        QFETCH(int, touch);
        QFETCH(int, settled);
        SubscribeBarState bar;
        for (double v : values) {
            bar.setDragValue(v);
        }
        QCOMPARE(bar.topBarHeight(), height);
        QCOMPARE(bar.touchStatusValue(), touch);
        QCOMPARE(bar.settledStatusValue(), settled);
    }

    // The derived values at the thresholds: header opacity, avatar scale, titles above half
    // height, the arrow from 20.
    void derivedValues()
    {
        SubscribeBarState bar;
        QCOMPARE(bar.headerOpacity(), 1.0);
        QCOMPARE(bar.avatarScale(), 1.0);
        QVERIFY(bar.arrowShown());
        bar.setDragValue(-250); // 40 - 20 = 20
        QCOMPARE(bar.topBarHeight(), 20.0);
        QVERIFY(bar.arrowShown());
        QCOMPARE(bar.titleOpacity(), 0.0); // exactly half: hidden
        QVERIFY(qFuzzyCompare(bar.headerOpacity(), 0.3));
        QVERIFY(qFuzzyCompare(bar.avatarScale(), 0.9));
        bar.setDragValue(-70); // -2
        QCOMPARE(bar.topBarHeight(), 18.0);
        QVERIFY(!bar.arrowShown());
        SubscribeBarState other;
        other.setDragValue(-150);
        QCOMPARE(other.titleOpacity(), 0.75);
        bar.setDragValue(-1000);
        QCOMPARE(bar.headerOpacity(), 0.0);
        QVERIFY(qFuzzyCompare(bar.avatarScale(), 0.8));
    }

    // The timer animations, stepped by hand: a released upward drag keeps collapsing; the
    // expansion grows by 2, 4, 6 ...; a collapsed bar dragged down by 30 and released expands;
    // an expansion of an expanded bar ends at its first step.
    void timerAnimations()
    {
        SubscribeBarState bar;
        bar.setDragValue(-150);
        bar.handlePointerUpAnimation(-150);
        QVERIFY(bar.isAnimating());
        bar.tick(); // -160 as is
        QCOMPARE(bar.topBarHeight(), 14.0);
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 0.0);
        bar.tick();
        QVERIFY(!bar.isAnimating());

        bar.handleExpandAnimation();
        QCOMPARE(bar.dragValue(), 0.0);
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 2.0);
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 6.0);
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 12.0);
        for (int i = 0; i < 10 && bar.isAnimating(); ++i) {
            bar.tick();
        }
        QCOMPARE(bar.topBarHeight(), 40.0);
        QCOMPARE(bar.touchStatus(), SubscribeBarState::expand);
        QVERIFY(!bar.isAnimating());

        bar.setDragValue(-1000);
        QCOMPARE(bar.touchStatus(), SubscribeBarState::collapsed);
        QVERIFY(!bar.barDragCounts(40, 30)); // sideways
        QVERIFY(!bar.barDragCounts(0, -30)); // upward
        bar.barDragMove(0, 30);
        QCOMPARE(bar.topBarHeight(), 3.0);
        bar.barDragEnd(0, 30);
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 40.0);
        bar.tick();
        QVERIFY(!bar.isAnimating());

        bar.handleExpandAnimation();
        bar.tick();
        QCOMPARE(bar.topBarHeight(), 40.0);
        QVERIFY(!bar.isAnimating());
    }

    // Titles of 5 characters stay whole, longer ones are cut to 5 and "...".
    void topicTitle()
    {
        QCOMPARE(SubscribeBarState::getTopicTitle(QStringLiteral("一二三四五")), QStringLiteral("一二三四五"));
        QCOMPARE(SubscribeBarState::getTopicTitle(QStringLiteral("一二三四五六")), QStringLiteral("一二三四五..."));
        QCOMPARE(SubscribeBarState::getTopicTitle(QString()), QString());
    }

    // The dot preference: selecting a topic tab stores its newer display time and its dot goes;
    // an older display time stores nothing.
    void dotPreference()
    {
        const QString key = HomeTopicFeedPageState::displayTimeKey(QStringLiteral("77"));
        SpUtils::setInt(key, 1000);
        SubscribeBarState bar;
        QVERIFY(bar.showDot(QStringLiteral("77"), 2000));
        bar.listenPageChanged(2);
        bar.switchToCurrentIndex(QStringLiteral("77"), 2000);
        QCOMPARE(SpUtils::getInt(key), std::optional<qint64>(2000));
        QCOMPARE(bar.currentTopicId(), qint64(77));
        QVERIFY(!bar.showDot(QStringLiteral("77"), 2000));
        bar.switchToCurrentIndex(QStringLiteral("77"), 500);
        QCOMPARE(SpUtils::getInt(key), std::optional<qint64>(2000));
        bar.listenPageChanged(0);
        bar.switchToCurrentIndex(QString(), 0);
        QCOMPARE(bar.currentTopicId(), qint64(77)); // the combined tab leaves it

        // An id above 2^53 keeps every digit, in the selection and in its preference key.
        const QString big = QStringLiteral("9007199254740993");
        SpUtils::setInt(HomeTopicFeedPageState::displayTimeKey(QStringLiteral("9007199254740992")), 5000);
        SpUtils::setInt(HomeTopicFeedPageState::displayTimeKey(big), 0);
        QVERIFY(bar.showDot(big, 3000));
        bar.listenPageChanged(3);
        bar.switchToCurrentIndex(big, 3000);
        QCOMPARE(bar.property("currentTopicId").toString(), big);
        QVERIFY(!bar.showDot(big, 3000));
    }

    // Drags on the pages: a sideways swipe with little upward part leaves the bar; an upward drag
    // beyond 50 shrinks it and the release collapses it; a fast fling back expands it.
    void pageDrags()
    {
        auto state = loaded(1);
        QVERIFY(state);
        SubscribeBarState bar;
        state->setProperty("bar", QVariant::fromValue(&bar));
        state->pointerDown(100, 500, 0);
        state->pointerMove(200, 460);
        state->pointerUp();
        bar.tick(); // the release ends at once: nothing moved
        QCOMPARE(bar.topBarHeight(), 40.0);
        QVERIFY(!bar.isAnimating());

        state->pointerDown(100, 500, 0);
        state->pointerMove(100, 400);
        state->pointerMove(100, 300);
        QCOMPARE(bar.topBarHeight(), 20.0); // -5, then -15
        state->pointerUp();
        QVERIFY(bar.isAnimating());
        while (bar.isAnimating()) {
            bar.tick();
        }
        QCOMPARE(bar.touchStatus(), SubscribeBarState::collapsed);

        state->pointerDown(100, 300, 500);
        state->velocityCheck(350);
        QVERIFY(bar.isAnimating());
        while (bar.isAnimating()) {
            bar.tick();
        }
        QCOMPARE(bar.touchStatus(), SubscribeBarState::expand);
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
