/*
 * Exercises address rewriting, time formatting, a daily guide and tap counting without a server,
 * through Qt Test. Slots with a matching `_data` table run once per row, fetching their inputs and
 * expected results by column name. The session, the device clock and the tap clock are static
 * state shared by the tests, so each test sets what it needs and the cleanup step puts them back.
 * Preferences are loaded once before any test, because the guide keeps its last showing there.
 * Time is moved by hand, which lets limits be checked to the millisecond.
 */
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "feature/detail/detail_video_time.h"
#include "feature/detail/feed_detail_view_model.h"
#include "feature/detail/qz_animation_view_state.h"
#include "feature/detail/zol_guide_view_model.h"
#include "test_support.h"

#include <QDateTime>
#include <QtTest>

// The detail page's rules that need no back end: the address given to the web view, the video
// time label, the once-a-day subscribe guide and the counting of zol taps.
class TestDetailLogic : public QObject
{
    Q_OBJECT

    static void logIn(qint64 uid, const QString &token)
    {
        // The fresh store must come before the save: it drops any earlier session, and in the
        // other order it would drop this user too.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        UserBeanData user;
        user.uid = uid;
        user.token = token;
        UserModel::get().saveUserData(user);
    }
    static void logOut() { UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>()); }

    static qint64 localMs(int day, int hour, int minute)
    {
        // QDateTime takes the date and time as local here, so day limits follow the machine's own
        // calendar: (10, 23, 59) and (11, 0, 1) are two minutes apart but on different days.
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
    }

    static FeedBeanData itemOnTopic(std::optional<bool> subscribed)
    {
        FeedBeanData feed;
        feed.id = 1;
        FeedBeanDataTopic topic;
        topic.id = 9;
        // An empty optional leaves the flag unset, which is a different input from an explicit
        // false.
        topic.isSubscribedNew = subscribed;
        feed.topic = topic;
        return feed;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void cleanup()
    {
        // Qt Test calls this after every test function and every data row, also when a check
        // failed. The device clock set by the guide test refers to a local variable of that test,
        // so it must not stay in use afterwards.
        logOut();
        TimeUtil::resetForTest();
        QZAnimationViewState::resetForTest();
    }

    void configUrl_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // The uid is kept out of this shared ending because an address that already has one in its
        // query keeps its own: `?uid=3` gains only the token, version and platform.
        const QString tail = QStringLiteral("token=tk&version=2.8.0&platform=5");
        QTest::newRow("no query") << true << "https://m.lumozol.example/p/1"
                                  << "https://m.lumozol.example/p/1?uid=42&" + tail;
        // The joining character depends on how the address ends: `?a=1` needs an `&`, while the
        // next two rows already end in `&` or `?` and must not get a second separator.
        QTest::newRow("query") << true << "https://m.lumozol.example/p/1?a=1"
                               << "https://m.lumozol.example/p/1?a=1&uid=42&" + tail;
        QTest::newRow("ends in &") << true << "https://m.lumozol.example/p?x=1&"
                                   << "https://m.lumozol.example/p?x=1&uid=42&" + tail;
        QTest::newRow("ends in ?") << true << "https://m.lumozol.example/p?"
                                   << "https://m.lumozol.example/p?uid=42&" + tail;
        QTest::newRow("uid present") << true << "https://m.lumozol.example/p?uid=3"
                                     << "https://m.lumozol.example/p?uid=3&" + tail;
        QTest::newRow("subdomain") << true << "https://a.m.lumozol.example/p"
                                   << "https://a.m.lumozol.example/p?uid=42&" + tail;
        // An address holding `token=` comes back unchanged, wherever the text stands: in the
        // query, the path or the fragment.
        QTest::newRow("token in query") << true << "https://m.lumozol.example/p?token=x"
                                        << "https://m.lumozol.example/p?token=x";
        QTest::newRow("token in path") << true << "https://m.lumozol.example/token=/p"
                                       << "https://m.lumozol.example/token=/p";
        QTest::newRow("token in fragment") << true << "https://m.lumozol.example/p#token=1"
                                           << "https://m.lumozol.example/p#token=1";
        // The session's values go before the fragment, where the server reads them.
        QTest::newRow("hash route") << true << "https://m.lumozol.example/p/1#/detail?id=3"
                                    << "https://m.lumozol.example/p/1?uid=42&" + tail + "#/detail?id=3";
        QTest::newRow("query and fragment") << true << "https://m.lumozol.example/p?a=1#top"
                                            << "https://m.lumozol.example/p?a=1&uid=42&" + tail + "#top";
        // Unlike the token, a uid counts only in the query, so one in the fragment does not stop
        // uid=42 from being added.
        QTest::newRow("uid in fragment only") << true << "https://m.lumozol.example/p#uid=3"
                                              << "https://m.lumozol.example/p?uid=42&" + tail + "#uid=3";
        // From this row to the last the address must come back exactly as given, because there is
        // no session or the address does not qualify for one.
        QTest::newRow("logged out") << false << "https://m.lumozol.example/p/1"
                                    << "https://m.lumozol.example/p/1";
        QTest::newRow("other host") << true << "https://example.com/p/1"
                                    << "https://example.com/p/1";
        // This row and the next hold the domain outside the host part, so a plain text search over
        // the address would wrongly match them.
        QTest::newRow("domain in path") << true << "https://evil.com/m.lumozol.example/p"
                                        << "https://evil.com/m.lumozol.example/p";
        QTest::newRow("domain in query") << true << "https://evil.com/p?u=m.lumozol.example"
                                         << "https://evil.com/p?u=m.lumozol.example";
        QTest::newRow("look-alike host") << true << "https://m.lumozol.example.evil.com/p"
                                         << "https://m.lumozol.example.evil.com/p";
        // The host ends with the domain's letters but has no dot before them, so it is not a
        // subdomain; compare `a.m.lumozol.example` above, which is accepted.
        QTest::newRow("suffix without dot") << true << "https://evilm.lumozol.example/p"
                                            << "https://evilm.lumozol.example/p";
        QTest::newRow("plain http") << true << "http://m.lumozol.example/p"
                                    << "http://m.lumozol.example/p";
        // Port 99999 is above the highest valid port, 65535, so the address cannot be parsed and
        // its original text is returned.
        QTest::newRow("unparsable") << true << "https://m.lumozol.example:99999/p"
                                    << "https://m.lumozol.example:99999/p";
        QTest::newRow("empty") << true << ""
                               << "";
    }
    void configUrl()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        if (loggedIn) {
            // These values must match the uid=42 and token=tk written into the table's expected
            // addresses.
            logIn(42, QStringLiteral("tk"));
        } else {
            logOut();
        }
        QCOMPARE(FeedDetailViewModel::configUrl(url), std::optional<QString>(expected));
        // An absent address stays absent, whereas the empty one in the table gives an empty
        // string.
        QVERIFY(!FeedDetailViewModel::configUrl(std::nullopt));
    }

    void videoTimeText_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("text");
        // 75 s is 1 min 15 s and 190 s is 3 min 10 s; both parts are padded to two digits.
        QTest::newRow("75 of 190") << qint64(75) << qint64(190) << "01:15/03:10";
        QTest::newRow("start") << qint64(0) << qint64(0) << "00:00/00:00";
        QTest::newRow("9 and 10") << qint64(9) << qint64(10) << "00:09/00:10";
        QTest::newRow("59 and 60") << qint64(59) << qint64(60) << "00:59/01:00";
        // Minutes do not roll over into hours: 3725 s is 62 × 60 + 5, and 6000 s gives a
        // three-digit 100.
        QTest::newRow("over an hour") << qint64(3725) << qint64(6000) << "62:05/100:00";
    }
    void videoTimeText()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(QString, text);
        QCOMPARE(detailVideoTimeText(position, duration), text);
    }

    // The guide shows once per local day and remembers it in "zolTimestamp"; a followed topic
    // neither shows it nor moves the stored time.
    void guideOncePerLocalDay()
    {
        SpUtils::remove(QString::fromLatin1(ZolGuideViewModel::kZolTimestampKey));
        qint64 now = localMs(10, 9, 0);
        // The clock captures `now` by reference, so each later assignment to `now` moves the time
        // for all the guides below.
        TimeUtil::setDeviceClockForTest([&now] { return now; });

        // The followed topic is tried while no time is stored, so only the subscription can be
        // what keeps the guide hidden.
        ZolGuideViewModel subscribedFirst;
        subscribedFirst.zolDidClick(itemOnTopic(true));
        QVERIFY(!subscribedFirst.showFlag());
        QVERIFY(!SpUtils::getInt(QString::fromLatin1(ZolGuideViewModel::kZolTimestampKey)));

        ZolGuideViewModel guide;
        guide.zolDidClick(itemOnTopic(false));
        QVERIFY(guide.showFlag());
        QCOMPARE(SpUtils::getInt(QString::fromLatin1(ZolGuideViewModel::kZolTimestampKey)), now);
        // The flag has to be lowered here, otherwise the same-day check below would see the flag
        // left over from the first tap.
        guide.updateShowState();
        QVERIFY(!guide.showFlag());

        // Later the same day, also on another page that reads the stored time.
        now = localMs(10, 23, 59);
        guide.zolDidClick(itemOnTopic(false));
        QVERIFY(!guide.showFlag());
        ZolGuideViewModel samedayPage;
        samedayPage.zolDidClick(itemOnTopic(std::nullopt));
        QVERIFY(!samedayPage.showFlag());

        // After local midnight it shows again; an item without topic counts as not followed.
        now = localMs(11, 0, 1);
        FeedBeanData noTopic;
        noTopic.id = 2;
        ZolGuideViewModel nextDay;
        nextDay.zolDidClick(noTopic);
        QVERIFY(nextDay.showFlag());
        QCOMPARE(nextDay.lastTime(), now);
    }

    // Tap times (ms) and gaps after the last tap, then the reports made: "n" a single report,
    // "cN" a combo of N. `close` disposes the view at the end.
    void zolTaps_data()
    {
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QStringList>("reports");
        // The expected total is the starting count of 10 plus one for each tap; it rises at the
        // tap, before any report is due.
        QTest::addColumn<qint64>("total");
        QTest::newRow("one tap") << QList<qint64> { 0 } << qint64(600) << false << QStringList { "1" } << qint64(11);
        // One millisecond short of the 600 ms after which a lone tap is reported.
        QTest::newRow("one tap, not yet")
            << QList<qint64> { 0 } << qint64(599) << false << QStringList {} << qint64(11);
        // The 700 ms gap outlasts the 600 ms wait, so the taps are reported singly instead of as a
        // combo.
        QTest::newRow("two taps 700 apart")
            << QList<qint64> { 0, 700 } << qint64(600) << false << QStringList { "1", "1" } << qint64(12);
        // A combo waits 800 ms after its last tap: with that tap at 400 the report is due at 1200,
        // and the next row stops at 1199.
        QTest::newRow("five taps 100 apart")
            << QList<qint64> { 0, 100, 200, 300, 400 } << qint64(800) << false << QStringList { "c5" } << qint64(15);
        QTest::newRow("five taps, window still open")
            << QList<qint64> { 0, 100, 200, 300, 400 } << qint64(799) << false << QStringList {} << qint64(15);
        // The third tap comes within the 800 ms combo wait, yet it does not join: the first two
        // make c2, and it is reported alone.
        QTest::newRow("two 300 apart, third 650 later")
            << QList<qint64> { 0, 300, 950 } << qint64(600) << false << QStringList { "c2", "1" } << qint64(13);
        // Closing reports the combo after just 10 ms, without waiting out the window.
        QTest::newRow("pending combo reported on close")
            << QList<qint64> { 0, 100, 200 } << qint64(10) << true << QStringList { "c3" } << qint64(13);
        QTest::newRow("lone tap still reported after close")
            << QList<qint64> { 0 } << qint64(600) << true << QStringList { "1" } << qint64(11);
    }
    void zolTaps()
    {
        QFETCH(QList<qint64>, taps);
        QFETCH(qint64, after);
        QFETCH(bool, close);
        QFETCH(QStringList, reports);
        QFETCH(qint64, total);
        // From here time passes only through advanceForTest, so the clock is switched before the
        // view exists and the first tap is made.
        QZAnimationViewState::useTestClockForTest(1000000);
        // Declared before the view so that it outlives it, since destroying the view can itself
        // send a report.
        QStringList sent;
        QZAnimationViewState::reportObserver = [&sent](const QString &feedId, qint64 count, bool combo) {
            QCOMPARE(feedId, QStringLiteral("77"));
            sent << (combo ? QStringLiteral("c") : QString()) + QString::number(count);
        };
        auto view = std::make_unique<QZAnimationViewState>();
        view->feedId = QStringLiteral("77");
        view->setCount(10);
        int added = 0;
        int launched = 0;
        view->addAction = [&added] { ++added; };
        connect(view.get(), &QZAnimationViewState::launch, this, [&launched] { ++launched; });
        qint64 at = 0;
        for (qint64 tap : taps) {
            // Tap times are absolute but the clock takes steps: 0, 300, 950 advances by 0, 300 and
            // 650.
            QZAnimationViewState::advanceForTest(tap - at);
            at = tap;
            view->zolAdd();
        }
        if (close) {
            // The view goes before the final wait, so a report seen in these rows came from its
            // destruction or outlived it.
            view.reset();
        }
        QZAnimationViewState::advanceForTest(after);
        QCOMPARE(sent, reports);
        QCOMPARE(added, int(taps.size()));
        QCOMPARE(launched, int(taps.size()));
        if (view) {
            QCOMPARE(view->totalCount(), total);
        }
    }

    // Past 100 quick taps the count stops rising, fish keep flying and the combo reports 100.
    void zolComboCap()
    {
        QZAnimationViewState::useTestClockForTest(0);
        QStringList sent;
        QZAnimationViewState::reportObserver = [&sent](const QString &, qint64 count, bool combo) {
            sent << (combo ? QStringLiteral("c") : QString()) + QString::number(count);
        };
        QZAnimationViewState view;
        view.setCount(5);
        int added = 0;
        int launched = 0;
        view.addAction = [&added] { ++added; };
        connect(&view, &QZAnimationViewState::launch, this, [&launched] { ++launched; });
        // Taps 50 ms apart stay in a single combo, so nothing is reported while the loop runs.
        for (int i = 0; i < 150; ++i) {
            view.zolAdd();
            QZAnimationViewState::advanceForTest(50);
        }
        QCOMPARE(added, 100);
        QCOMPARE(launched, 150);
        // The starting 5 plus the 100 counted taps; the last 50 launch a fish without calling
        // addAction.
        QCOMPARE(view.totalCount(), qint64(105));
        // Together with the loop's last 50 ms this passes the 800 ms combo wait, and exactly one
        // report must follow.
        QZAnimationViewState::advanceForTest(1000);
        QCOMPARE(sent, QStringList { "c100" });
    }
};

// Runs the tests under a core application, with no GUI needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDetailLogic)
#include "tst_detail_logic.moc"
