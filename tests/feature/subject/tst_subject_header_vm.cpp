// The topic header's model and the top bar against the loopback back end: subscriber counts and
// push after (un)subscribing, the busy and animation flags on every path, the push-setting body
// and its failures, the texts, the creator check, and the bar's alpha and immersion.
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "fake_backend.h"
#include "feature/subject/subject_app_bar_state.h"
#include "feature/subject/subject_header_vm.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QtTest>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {
// Topic id 42 is written into both paths, matching the id that topic() gives its topic; a change
// of one has to be made in the other too.
const QString kSubscribe = QStringLiteral("/tarvo/api/v1/topics/42/subscribe/");
const QString kUnsubscribe = QStringLiteral("/tarvo/api/v1/topics/42/unsubscribe/");
const QString kPush = QStringLiteral("/tarvo/user/v1/topicPush");
const QString kReport = QStringLiteral("/tarvo-pingback/log/report");

// Writes the same uid to the user data and to the user info, so code that reads either one sees
// the same account. A second call with another uid switches the account, which isManager() uses to
// go from 10086 to 777.
void logIn(qint64 uid = 10086)
{
    UserBeanData user;
    user.uid = uid;
    user.token = QStringLiteral("tok-123");
    UserModel::get().saveUserData(user);
    UserInfo info;
    info.uid = uid;
    UserModel::get().saveUserInfo(info);
}

// A subscribed topic also starts with push type 1 and choice 2, so that unsubscribing has
// something to turn off: subscribeChangesCounts() expects type 0 afterwards. An unsubscribed one
// is left without either. An empty count is passed on as it is, for the rows about a topic with no
// subscriber number.
std::shared_ptr<TopicBeanData> topic(bool subscribed, std::optional<qint64> count, qint64 kind = 0)
{
    auto t = std::make_shared<TopicBeanData>(42, QStringLiteral("咖啡与城市生活"));
    t->kind = kind;
    t->setIsSubscribed(subscribed);
    t->setSubscribeCount(count);
    if (subscribed) {
        t->setPushType(1);
        t->setPushChoice(2);
    }
    return t;
}
} // namespace

// The server and the hosts are set up once for the whole class, while init() puts the session,
// toasts and routes back before each row. The tests build their own model and topic, so no
// subscription or push state passes from one to the next.
class TestSubjectHeaderVM : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL and released before the server is deleted, so the host
    // setting never outlasts the server it names.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Stands in for the page that subscribe() and tapCompactSubscribe() take. As a member it
    // outlives the coroutines started with it.
    QObject m_page;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        // The report path is listed as unsigned; the push request still has to carry a valid
        // signature, which pushBody() checks.
        m_server->setUnsignedPathPrefixes({ kReport });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        QVERIFY(awaitVoid(SpUtils::init()));
        // Runs once for the class, not before each test, so a test that needs another duration has
        // to put 20 back itself, as eventDuringAnimationKeepsIt() does.
        SubjectHeaderVM::setStepDurationForTest(20);
        SubjectAppBarState::setSubscribedHoldForTest(30);
    }
    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
    }
    // Qt Test calls this before each test function and again before each data row. Every row
    // therefore starts logged out, online and with an empty request list, and a route that one
    // test replaced, such as a 500 answer, is back to its successful reply for the next.
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        QZToastUtils::resetForTest();
        // The clock stands still at 0 and the second function drops the callback it is given, so
        // nothing a toast schedules through it runs in the middle of a test.
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        m_server->clearRequests();
        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":200})"));
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope(R"({"has_subscribe":true})"));
        m_server->route("POST", kUnsubscribe, FakeBackend::Reply::envelope(R"({"has_subscribe":false})"));
        m_server->route("POST", kPush, FakeBackend::Reply::envelope(R"({"push_type":1})"));
    }

    // Subscribing adds one subscriber and runs the three steps; unsubscribing turns push off,
    // takes one away and resets at once.
    void subscribeChangesCounts_data()
    {
        QTest::addColumn<bool>("subscribed");
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::addColumn<qint64>("expectedCount");
        QTest::newRow("subscribe") << false << std::optional<qint64>(999) << qint64(1000);
        // A missing count works as 0, so the first subscriber makes it 0 + 1 = 1.
        QTest::newRow("subscribe, no count") << false << std::optional<qint64>() << qint64(1);
        QTest::newRow("unsubscribe") << true << std::optional<qint64>(1001) << qint64(1000);
        // The count has a floor: a missing one works as 0 and must not become -1.
        QTest::newRow("unsubscribe, no count stays 0") << true << std::optional<qint64>() << qint64(0);
    }
    void subscribeChangesCounts()
    {
        QFETCH(bool, subscribed);
        QFETCH(std::optional<qint64>, count);
        QFETCH(qint64, expectedCount);
        logIn();
        SubjectHeaderVM vm;
        auto t = topic(subscribed, count);
        vm.setTopic(t);
        // Setting a topic places the control at once, without an animation: step 2 is already 1.0
        // for a subscribed topic before anything is tapped.
        QCOMPARE(vm.stepValue(2), subscribed ? 1.0 : 0.0);

        // The task ends when the change is done, not when the animation is: in the subscribe
        // branch below isAnimating() is still true right after this line.
        QVERIFY(awaitVoid(vm.subscribe(&m_page)));
        QCOMPARE(vm.isSubscribed(), !subscribed);
        QCOMPARE(t->subscribeCountValue(), expectedCount);
        // The topic keeps an old and a new count. Both must hold the result, so for the first row
        // both are 1000 and neither is left at 999.
        QCOMPARE(t->subscribeCountOld, t->subscribeCountNew);
        QVERIFY(!vm.isSubscribing());
        QCOMPARE(m_server->requestsTo(subscribed ? kUnsubscribe : kSubscribe).size(), 1);
        if (subscribed) {
            // Unsubscribing starts from push type 1, set by topic(), and must bring both the old
            // and the new value to 0; isPushOn() follows from that.
            QCOMPARE(t->pushTypeNew, std::optional<qint64>(0));
            QCOMPARE(t->pushTypeOld, std::optional<qint64>(0));
            QVERIFY(!vm.isPushOn());
            QVERIFY(!vm.isAnimating());
            QCOMPARE(vm.stepValue(0), 0.0);
            QCOMPARE(vm.subscribeWidth(), 98.0);
        } else {
            QVERIFY(vm.isAnimating());
            QTRY_VERIFY(!vm.isAnimating());
            QCOMPARE(vm.stepValue(0), 1.0);
            QCOMPARE(vm.stepValue(1), 1.0);
            QCOMPARE(vm.stepValue(2), 1.0);
            // The finished animation narrows the button from 98 to 39 and leaves it white at 51 /
            // 255 = 20 % opacity. The unsubscribe branch above expects the full 98 again with no
            // wait.
            QCOMPARE(vm.subscribeWidth(), 39.0);
            QCOMPARE(vm.subscribeColor(), QColor(255, 255, 255, 51));
        }
    }

    // Every path that does not animate leaves isAnimating clear, so a later subscription event
    // still moves the control.
    void pathsWithoutAnimationClearTheFlag_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("logged out: login sheet, no request") << false << 200;
        QTest::newRow("refused by the back end") << true << 500;
    }
    void pathsWithoutAnimationClearTheFlag()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, status);
        if (loggedIn) {
            logIn();
        }
        // The status is the one inside the envelope. The logged-out row gets a 200 here, but its
        // expected request count of 0 shows that the answer is never asked for.
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope("null", status, QStringLiteral("服务繁忙")));
        SubjectHeaderVM vm;
        auto t = topic(false, 10);
        vm.setTopic(t);
        QVERIFY(awaitVoid(vm.subscribe(&m_page)));
        QVERIFY(!vm.isAnimating());
        QVERIFY(!vm.isSubscribing());
        QVERIFY(!vm.isSubscribed());
        // Neither path may leave a counted subscriber behind: the number is still 10, not 11.
        QCOMPARE(t->subscribeCountValue(), qint64(10));
        QCOMPARE(m_server->requestsTo(kSubscribe).size(), loggedIn ? 1 : 0);
        // A subscription made elsewhere now shows at once.
        vm.setSubscription(true);
        QCOMPARE(vm.stepValue(1), 1.0);
    }

    // A second tap while a change is in flight sends nothing and keeps the first one's flags.
    void busyTapIsIgnored()
    {
        logIn();
        FakeBackend::Reply slow = FakeBackend::Reply::envelope(R"({"has_subscribe":true})");
        // Holds the first answer back long enough for the second tap to fall inside the change.
        slow.delayMs = 150;
        m_server->route("POST", kSubscribe, slow);
        SubjectHeaderVM vm;
        auto t = topic(false, 5);
        vm.setTopic(t);
        // A QCoro task starts running when it is called, so the request gets under way without an
        // await. The task is kept in a variable to be awaited after the second tap.
        QCoro::Task<void> first = vm.subscribe(&m_page);
        QTRY_VERIFY(vm.isSubscribing());
        QVERIFY(awaitVoid(vm.subscribe(&m_page)));
        // The first call set this flag; the ignored tap returns early and must not clear it on its
        // way out.
        QVERIFY(vm.isAnimating());
        QVERIFY(awaitVoid(std::move(first)));
        QCOMPARE(m_server->requestsTo(kSubscribe).size(), 1);
        // 5 + 1 = 6; a tap counted twice would give 7.
        QCOMPARE(t->subscribeCountValue(), qint64(6));
        QTRY_VERIFY(!vm.isAnimating());
    }

    // The event of the change arrives after the animation began and must not cut it short.
    void eventDuringAnimationKeepsIt()
    {
        logIn();
        // Long steps make sure the animation is still running when the event comes in below. With
        // the usual 20 it could be over by then, and the check on step 2 would prove nothing.
        SubjectHeaderVM::setStepDurationForTest(200);
        SubjectHeaderVM vm;
        vm.setTopic(topic(false, 1));
        QVERIFY(awaitVoid(vm.subscribe(&m_page)));
        // Stands for the event of this same change. While isAnimating() is set it must not jump to
        // the end state, in contrast to pathsWithoutAnimationClearTheFlag(), where the same call
        // moves the control at once.
        vm.setSubscription(true);
        QVERIFY(vm.isAnimating());
        QVERIFY(vm.stepValue(2) < 1.0);
        SubjectHeaderVM::setStepDurationForTest(20);
        QTRY_VERIFY_WITH_TIMEOUT(!vm.isAnimating(), 3000);
    }

    // The push body keeps its key order and types; the values follow the switch or the choice.
    void pushBody_data()
    {
        // The columns choice and on are the two arguments of setNotificationAlter(); pushType and
        // pushChoice are what the topic holds before the call. An empty optional means the
        // argument is not given or the topic has no value.
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<std::optional<qint64>>("pushType");
        QTest::addColumn<std::optional<qint64>>("pushChoice");
        QTest::addColumn<std::optional<int>>("choice");
        QTest::addColumn<std::optional<bool>>("on");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("storedChoice");
        QTest::newRow("switch on, interest, no choice")
            << qint64(0) << std::optional<qint64>() << std::optional<qint64>() << std::optional<int>()
            << std::optional<bool>(true) << QByteArray(R"({"pushType":1,"topicId":"42","pushChoice":1})") << qint64(1);
        // Switching off still sends a choice and stores it: the event topic, kind 1, ends with 3
        // although it held 1 before.
        QTest::newRow("switch off, event: choice 3")
            << qint64(1) << std::optional<qint64>(1) << std::optional<qint64>(1) << std::optional<int>()
            << std::optional<bool>(false) << QByteArray(R"({"pushType":0,"topicId":"42","pushChoice":3})") << qint64(3);
        QTest::newRow("choice 2, push type kept")
            << qint64(0) << std::optional<qint64>(1) << std::optional<qint64>(1) << std::optional<int>(2)
            << std::optional<bool>() << QByteArray(R"({"pushType":1,"topicId":"42","pushChoice":2})") << qint64(2);
        // With neither argument given and nothing stored, the request falls back to push type 1
        // and choice 1.
        QTest::newRow("choice without push type")
            << qint64(0) << std::optional<qint64>() << std::optional<qint64>() << std::optional<int>()
            << std::optional<bool>() << QByteArray(R"({"pushType":1,"topicId":"42","pushChoice":1})") << qint64(1);
    }
    void pushBody()
    {
        QFETCH(qint64, kind);
        QFETCH(std::optional<qint64>, pushType);
        QFETCH(std::optional<qint64>, pushChoice);
        QFETCH(std::optional<int>, choice);
        QFETCH(std::optional<bool>, on);
        QFETCH(QByteArray, body);
        QFETCH(qint64, storedChoice);
        logIn();
        SubjectHeaderVM vm;
        auto t = topic(true, 3, kind);
        // topic() has already set type 1 and choice 2 for a subscribed topic. Both the old and the
        // new values are overwritten, so that an empty column really means the topic has none.
        t->pushTypeOld = t->pushTypeNew = pushType;
        t->pushChoiceOld = t->pushChoiceNew = pushChoice;
        vm.setTopic(t);
        const std::optional<bool> done = awaitFor(vm.setNotificationAlter(choice, on));
        QCOMPARE(done, std::optional<bool>(true));
        const auto sent = m_server->requestsTo(kPush);
        QCOMPARE(sent.size(), 1);
        // Compared byte by byte on purpose: a parsed comparison would miss a changed key order,
        // and the topic id has to stay a string while the other two values are numbers.
        QCOMPARE(sent.first().body, body);
        QVERIFY(sent.first().sigValid);
        QCOMPARE(t->pushChoice(), std::optional<qint64>(storedChoice));
        QVERIFY(!vm.isSettingPush());
    }

    // Takes one model through a call without a topic, a call made while another is pending, and a
    // refused one. The first two answer false; the refused one throws, so a caller has to handle
    // both.
    void pushBusyAndFailure()
    {
        logIn();
        SubjectHeaderVM vm;
        QCOMPARE(awaitFor(vm.setNotificationAlter(1)), std::optional<bool>(false)); // no topic
        auto t = topic(true, 3);
        vm.setTopic(t);
        FakeBackend::Reply slow = FakeBackend::Reply::envelope(R"({"push_type":1})");
        slow.delayMs = 150;
        m_server->route("POST", kPush, slow);
        QCoro::Task<bool> first = vm.setNotificationAlter(1);
        // Checked without turning the event loop: the flag is set before the coroutine first
        // suspends, which leaves no gap for a second call to slip through.
        QVERIFY(vm.isSettingPush());
        QCOMPARE(awaitFor(vm.setNotificationAlter(2)), std::optional<bool>(false));
        QCOMPARE(awaitFor(std::move(first)), std::optional<bool>(true));
        // Counts the three calls so far: neither the one without a topic nor the one made while
        // busy reached the back end.
        QCOMPARE(m_server->requestsTo(kPush).size(), 1);

        m_server->route("POST", kPush, FakeBackend::Reply::envelope("null", 500, QStringLiteral("设置失败")));
        bool threw = false;
        // The coroutine uses the captures through the lambda object, so the lambda is a named
        // local that lives until the task has been awaited.
        auto failing = [&]() -> QCoro::Task<void> {
            try {
                co_await vm.setNotificationAlter(2);
            } catch (const NetException &e) {
                threw = !e.toString().isEmpty();
            }
        };
        QVERIFY(awaitVoid(failing()));
        QVERIFY(threw);
        QVERIFY(!vm.isSettingPush());
        // The refused choice 2 is not kept; the topic still has the 1 that the earlier call
        // stored.
        QCOMPARE(t->pushChoice(), std::optional<qint64>(1));
    }

    void notificationText_data()
    {
        QTest::addColumn<std::optional<qint64>>("pushType");
        QTest::addColumn<std::optional<qint64>>("pushChoice");
        QTest::addColumn<QString>("text");
        // The push type decides first: with type 0 the stored choice 2 has no effect on the text.
        QTest::newRow("off") << std::optional<qint64>(0) << std::optional<qint64>(2) << "未开启推送";
        QTest::newRow("on, no choice") << std::optional<qint64>(1) << std::optional<qint64>() << "未开启推送";
        QTest::newRow("on, 1") << std::optional<qint64>(1) << std::optional<qint64>(1) << "定时推送";
        QTest::newRow("on, 2") << std::optional<qint64>(1) << std::optional<qint64>(2) << "暴风推送";
        QTest::newRow("on, 3") << std::optional<qint64>(1) << std::optional<qint64>(3) << "已开启推送";
    }
    void notificationText()
    {
        QFETCH(std::optional<qint64>, pushType);
        QFETCH(std::optional<qint64>, pushChoice);
        QFETCH(QString, text);
        SubjectHeaderVM vm;
        // Without a topic the text is empty, which is not the same as the text for push turned
        // off.
        QCOMPARE(vm.notificationText(), QString());
        auto t = topic(true, 1);
        t->pushTypeOld = t->pushTypeNew = pushType;
        t->pushChoiceOld = t->pushChoiceNew = pushChoice;
        vm.setTopic(t);
        QCOMPARE(vm.notificationText(), text);
    }

    void isManager()
    {
        SubjectHeaderVM vm;
        QVERIFY(!vm.isManager());
        auto t = topic(false, 1);
        t->creator = TopicCreator();
        t->creator->userId = 10086;
        vm.setTopic(t);
        QVERIFY(!vm.isManager()); // nobody logged in
        logIn(10086);
        // The account is looked up on each call. The same model and topic answer false, true and
        // false again as the login changes, with no new setTopic().
        QVERIFY(vm.isManager());
        logIn(777);
        QVERIFY(!vm.isManager());
    }

    // Alpha and immersion of the bar at the thresholds (no top inset: the desktop window).
    void appBar_data()
    {
        QTest::addColumn<qreal>("immerseHeight");
        QTest::addColumn<qreal>("topInset");
        QTest::addColumn<qreal>("v");
        QTest::addColumn<bool>("immerse");
        QTest::addColumn<qreal>("alpha");
        // header height 244: alpha 1 from 244 - 0 - 44 = 200, linear (v - T) / (H - 2T - 44) below.
        QTest::newRow("top") << 138.0 << 0.0 << 0.0 << true << 0.0;
        // Without an inset the immersion ends 24 before immerseHeight: 114 - 24 = 90 here and 138
        // - 24 = 114 for the interest rows. The threshold itself is already outside, so each pair
        // tests the last immersive value and the first that is not.
        QTest::newRow("event 89") << 114.0 << 0.0 << 89.0 << true << 89.0 / 200;
        QTest::newRow("event 90") << 114.0 << 0.0 << 90.0 << false << 90.0 / 200;
        QTest::newRow("interest 113") << 138.0 << 0.0 << 113.0 << true << 113.0 / 200;
        QTest::newRow("interest 114") << 138.0 << 0.0 << 114.0 << false << 114.0 / 200;
        QTest::newRow("opaque at H - T - 44") << 138.0 << 0.0 << 200.0 << false << 1.0;
        QTest::newRow("beyond") << 138.0 << 0.0 << 900.0 << false << 1.0;
        QTest::newRow("inset: inside it") << 138.0 << 20.0 << 20.0 << true << 0.0;
        // With an inset of 20 the range is 244 - 40 - 44 = 160 and starts at 20, so 40 gives (40 -
        // 20) / 160 = 0.125. The row before sits right at the start and gives 0.
        QTest::newRow("inset: 40") << 138.0 << 20.0 << 40.0 << true << 20.0 / 160;
        // A negative offset is held at alpha 0 instead of going below it.
        QTest::newRow("pulled down") << 138.0 << 0.0 << -30.0 << true << 0.0;
    }
    void appBar()
    {
        QFETCH(qreal, immerseHeight);
        QFETCH(qreal, topInset);
        QFETCH(qreal, v);
        QFETCH(bool, immerse);
        QFETCH(qreal, alpha);
        SubjectHeaderVM vm;
        SubjectAppBarState bar;
        bar.setHeaderVM(&vm);
        bar.setProperty("topInset", topInset);
        bar.setProperty("headerHeight", 244.0);
        bar.setProperty("immerseHeight", immerseHeight);
        bar.scrollChange(150); // away from the start, so a pull must bring it back
        bar.scrollChange(v);
        QCOMPARE(bar.immerse(), immerse);
        // An absolute tolerance, because Qt's fuzzy comparison of doubles is relative and leaves
        // no room for rounding in the rows that expect 0.
        QVERIFY(qAbs(bar.alpha() - alpha) < 1e-9);
        // The bar passes its immersion on to the header model, so the two have to agree after each
        // scroll.
        QCOMPARE(vm.isImmerse(), immerse);
    }

    // The compact button shows "已订阅" for a moment after subscribing, then gives way to the
    // creator's manage button.
    void compactSubscribe()
    {
        logIn(10086);
        SubjectHeaderVM vm;
        auto t = topic(false, 1);
        // The creator is the logged-in account, so the manage button is due as soon as the compact
        // button gives way.
        t->creator = TopicCreator();
        t->creator->userId = 10086;
        vm.setTopic(t);
        SubjectAppBarState bar;
        bar.setHeaderVM(&vm);
        bar.setProperty("headerHeight", 244.0);
        bar.scrollChange(150);
        // Until the topic is subscribed, the compact button takes precedence over the manage
        // button, even for the creator.
        QVERIFY(bar.showCompactSubscribe());
        QVERIFY(!bar.showManage());
        // The hold is short in tests: what the bar showed is recorded as it changes, so a slow
        // machine cannot miss it.
        bool sawSubscribedCompact = false;
        // Connected before the tap, or a change made early in the tap could be missed. Both
        // conditions are read in the same signal, since the text only counts while the compact
        // button is the one showing.
        connect(&bar, &SubjectAppBarState::changed, this, [&] {
            sawSubscribedCompact = sawSubscribedCompact || (bar.showSubscribed() && bar.showCompactSubscribe());
        });
        // The tap does not hand back a task to await, so its effects are polled for below.
        bar.tapCompactSubscribe(&m_page);
        QTRY_VERIFY(vm.isSubscribed());
        QTRY_VERIFY(sawSubscribedCompact);
        QTRY_VERIFY(!bar.showSubscribed());
        QVERIFY(!bar.showCompactSubscribe());
        QVERIFY(bar.showManage());
        bar.scrollChange(0);
        QVERIFY(bar.showManage()); // immersive: the creator still manages
    }
};

// The class is local to this source file, so the object is reached through this function. It has
// no parent, which leaves deleting it to the caller.
QObject *makeSubjectHeaderVMTest()
{
    return new TestSubjectHeaderVM;
}

#include "tst_subject_header_vm.moc"
