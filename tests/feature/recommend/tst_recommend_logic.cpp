/*
 * Drives the recommend page's logic through Qt Test: the view model's loads and card filtering,
 * the looping swiper's state, the layout arithmetic, and the maps and tap actions made from cards.
 * Before each test function and each data row, init() builds a new user model, a local fake
 * backend and two sinks that append view and click reports to members, and cleanup() takes them
 * down again. Tests of the view model route an answer on the backend, await a load, then compare
 * its state, the requests received and the recorded reports. Swiper tests play the part of the
 * animation themselves: they wait for a move request and then call moveFinished(). Most cases come
 * from a _data function that fills the table for the test of the same name.
 */
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "fake_backend.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/recommend/custom_layout_state.h"
#include "feature/recommend/recommend_card_actions.h"
#include "feature/recommend/recommend_card_layout.h"
#include "feature/recommend/recommend_card_view.h"
#include "feature/recommend/recommend_vm.h"
#include "source_folder.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using namespace RecommendSwipe;

namespace {

// The path for which tests route answers and count requests, so it has to equal the path the view
// model asks for.
const QString kToday = QStringLiteral("/tarvo/aggr/v1/today");
// Milliseconds in a day. The LL suffix makes the product 64-bit from the start, and the row ages
// built on it stay qint64: 3 * kDay is 259200000.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// Builds a card through the same fromJson the tests rely on for real answers. The text must be
// valid JSON, as parse throws on anything else.
RecommendTpl cardOf(const char *json)
{
    RecommendTpl card;
    card.fromJson(ordered_json::parse(json));
    return card;
}

// Reduces cards to their type codes, giving a list that QCOMPARE can size or print without needing
// to compare whole cards.
QList<int> kindsOf(const std::vector<RecommendTpl> &cards)
{
    QList<int> kinds;
    for (const RecommendTpl &card : cards) {
        kinds << int(card.type());
    }
    return kinds;
}

} // namespace

class TestRecommendLogic : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Held by pointer so that cleanup() can end the host override at a chosen moment, before the
    // server it points to is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Filled by the exposure sink in order of arrival; a report that carries no type is stored
    // with an empty string.
    QList<QPair<QString, QString>> m_views; // (content, type)
    QList<TrackClick> m_clicks;

private Q_SLOTS:
    // Runs once before everything else, and waits, because init() already removes keys from this
    // store.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // Qt Test calls this for every data row as well as every function, so no row sees the reports
    // or routes of the row before it.
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_views.clear();
        m_clicks.clear();
        // The sink gets each view report in place of the real tracker. A failed QCOMPARE returns
        // from the lambda, so a report with the wrong view is not appended and the later list
        // comparison fails too.
        ExposureViewSink::setForTest([this](TrackView view, QString content, TrackManager::ViewArgs args) {
            QCOMPARE(view, TrackView::recommend);
            m_views.append({ content, args.type.value_or(QString()) });
        });
        // Same arrangement for clicks: the page is checked here, once for all tests, and only the
        // click itself is kept.
        RecommendCardActions::setClickSinkForTest([this](TrackClick click, TrackManager::ClickArgs args) {
            QCOMPARE(args.page, std::optional<TrackPage>(TrackPage::recommend));
            m_clicks.append(click);
        });
        // First-shown times outlive a single row in the store. Without this removal the "first
        // shown" row for 2.8.0 could find a time left by another row and take the wrong branch.
        for (const char *version : { "2.8.0", "2.7.0", "abc" }) {
            SpUtils::remove(RecommendVM::_versionKey(QString::fromLatin1(version)));
        }
    }

    // The sinks capture this object, so they are replaced first; the hosts are then restored, and
    // the server goes last because they refer to it.
    void cleanup()
    {
        ExposureViewSink::setForTest({});
        RecommendCardActions::setClickSinkForTest({});
        m_hosts.reset();
        delete m_server;
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("version");
        // An optional<bool> is folded into one int so the table can hold all three outcomes.
        QTest::addColumn<int>("expected"); // 1 above, 0 not above, -1 not comparable
        QTest::newRow("2.8.1") << "2.8.1" << 1;
        QTest::newRow("2.9") << "2.9" << 1;
        QTest::newRow("3") << "3" << 1;
        // Compared as text, "2.10" would sort below "2.8"; compared part by part, 10 is above 8.
        QTest::newRow("2.10 is numeric, not text") << "2.10" << 1;
        QTest::newRow("2.8") << "2.8" << 0;
        QTest::newRow("2.8.0.0") << "2.8.0.0" << 0;
        QTest::newRow("2.7.9") << "2.7.9" << 0;
        QTest::newRow("1.99.99") << "1.99.99" << 0;
        QTest::newRow("letters") << "2.8.a" << -1;
        QTest::newRow("empty part") << "2..1" << -1;
        // Read leniently this would be 2.9 and so above. One part that is not purely a number
        // makes the whole version incomparable instead.
        QTest::newRow("beta") << "2.9-beta" << -1;
    }
    void versionComparison()
    {
        QFETCH(QString, version);
        QFETCH(int, expected);
        // No value becomes -1, and true or false becomes 1 or 0, matching the table's encoding.
        const std::optional<bool> over = RecommendVM::isOverCurrentVersion(version);
        QCOMPARE(over.has_value() ? int(*over) : -1, expected);
    }

    // The 72-hour rule on the injected clock, and what the new-feature filter leaves.
    void newFeatureFilter_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("storedAgo"); // -1: never shown before
        QTest::addColumn<bool>("kept");
        QTest::newRow("first shown today") << "2.8.0" << qint64(-1) << true;
        // 259200000 - 3600000 = 255600000 ms, which is 71 hours and still inside the window.
        QTest::newRow("2 days 23 hours later") << "2.8.0" << qint64(3 * kDay - 3600 * 1000) << true;
        // Exactly 72 hours is already too old, so the window excludes its upper end.
        QTest::newRow("3 days later") << "2.8.0" << qint64(3 * kDay) << false;
        // Dropped on version alone: nothing is stored for it, so age cannot be the cause.
        QTest::newRow("newer app's feature") << "2.8.1" << qint64(-1) << false;
        QTest::newRow("older version, first shown") << "2.7.0" << qint64(-1) << true;
        // A version that cannot be compared is treated like a newer one and its card is removed.
        QTest::newRow("version not numbers") << "abc" << qint64(-1) << false;
    }
    void newFeatureFilter()
    {
        QFETCH(QString, version);
        QFETCH(qint64, storedAgo);
        QFETCH(bool, kept);
        // A fixed instant makes the ages exact; with the real clock the 72-hour row could not sit
        // precisely on the boundary.
        const qint64 now = 1765700000000;
        const QString key = RecommendVM::_versionKey(version);
        // The key is spelled out because stored times are found again only under this exact name.
        // A changed prefix would make every feature look newly shown.
        QCOMPARE(key, QStringLiteral("recommendNewFeatureTimePrefix_") + version);
        // Rows with -1 write nothing, which leaves the key absent as on a first showing.
        if (storedAgo >= 0) {
            SpUtils::setInt(key, now - storedAgo);
        }
        RecommendVM vm;
        // Must be set before filtering, since both the age check and the stamp read this clock.
        vm.setClockForTest([now] { return now; });
        // An ordinary card, the card under test, and a second new-feature card whose 9.0 is above
        // the current version. That last one would be removed if it were examined, so its survival
        // shows where the filter stops.
        std::vector<RecommendTpl> cards = { cardOf(R"({"tpl":7,"topic":{"id":1}})"),
            cardOf(QStringLiteral(R"({"tpl":10,"newFeature":{"version":"%1"}})").arg(version).toUtf8().constData()),
            cardOf(R"({"tpl":10,"newFeature":{"version":"9.0"}})") };
        std::vector<RecommendTpl> &out = vm.flitterCards(cards);
        // The addresses match, so filtering happens in place and the returned reference is the
        // caller's own vector, valid only as long as that vector is.
        QCOMPARE(&out, &cards);
        // Only the first new-feature card is examined: the second always stays.
        QCOMPARE(kindsOf(cards).size(), kept ? 3 : 2);
        QCOMPARE(cards.back().newFeature->version, std::optional<QString>(QStringLiteral("9.0")));
        // Showing a feature for the first time records the moment, and this is what later loads
        // measure their age from.
        if (storedAgo < 0 && kept) {
            QCOMPARE(SpUtils::getInt(key), std::optional<qint64>(now));
        }
        // If each load wrote the time again, the age would return to zero and the card would stay
        // for good.
        if (storedAgo >= 0) {
            QCOMPARE(SpUtils::getInt(key), std::optional<qint64>(now - storedAgo)); // never re-stamped
        }
    }

    // Looks are dealt out per kind by position in the list: event cards take turns between two
    // styles, and topicColor cards cycle through four colours.
    void looksAlternate()
    {
        // event, topicColor, event, topicColor x4
        std::vector<RecommendTpl> cards;
        for (int tpl : { 7, 9, 7, 9, 9, 9, 9 }) {
            cards.push_back(cardOf(QStringLiteral(R"({"tpl":%1,"topic":{"id":1}})").arg(tpl).toUtf8().constData()));
        }
        // The two kinds are counted separately. The event at index 2 is the second event and gets
        // style2, although a topicColor card stands between it and the first.
        RecommendVM::assignLooks(cards);
        QCOMPARE(cards[0].eventCardStyle, EventCardStyle::style1);
        QCOMPARE(cards[2].eventCardStyle, EventCardStyle::style2);
        QList<qint64> colours;
        for (const RecommendTpl &card : cards) {
            if (card.type() == RecommendCardType::topicColor) {
                colours << card.colorIndex;
            }
        }
        // The topicColor cards sit at indexes 1, 3, 4, 5 and 6; the fifth of them wraps from
        // colour 3 back to 0.
        QCOMPARE(colours, (QList<qint64> { 0, 1, 2, 3, 0 }));
        QCOMPARE(RecommendCardLayout::interestLightColor(3),
            QColor::fromRgbF(0xA3 / 255.0, 0x9B / 255.0, 0xED / 255.0, 0.8f));
        QCOMPARE(RecommendCardLayout::interestDarkColor(3), QColor(QStringLiteral("#8077D4")));
        // The 0.8 opacity checked for index 3 does not apply to the whole palette; index 0 is
        // opaque.
        QCOMPARE(RecommendCardLayout::interestLightColor(0).alphaF(), 1.0f);
    }

    // The request, the filtering and the first view report against the sample fixtures.
    void loadsSampleCards()
    {
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        RecommendVM vm;
        QVERIFY(TestSupport::awaitVoid(vm.loadData()));
        QCOMPARE(vm.loadingType(), RecommendVM::end);
        QCOMPARE(vm.loadCounter(), 1);
        QCOMPARE(int(vm.shownCards().size()), 9);
        QCOMPARE(vm.cardViews().size(), 9);
        const QList<FakeBackend::Received> sent = m_server->requestsTo(kToday);
        QCOMPARE(sent.size(), 1);
        // The fake backend checks the signature of what it receives, so this covers the signing of
        // the request and not just its path.
        QVERIFY(sent.first().sigValid);
        // The codes sent are the same six, 7 to 12, that the tests in this class use as tpl
        // values.
        QVERIFY(sent.first().query.contains({ QStringLiteral("supportTpls"), QStringLiteral("7,8,9,10,11,12") }));
        // The load reports the first card by itself; no index change has happened yet.
        QCOMPARE(m_views, (QList<QPair<QString, QString>> { { QStringLiteral("7_1201"), QStringLiteral("1") } }));
        // The index callback: a card reports its content, the end card type "3" and no content.
        vm.onIndexChanged(1);
        vm.onIndexChanged(-1);
        // mid(1) skips the report made by the load, leaving those of the two index changes.
        QCOMPARE(m_views.mid(1),
            (QList<QPair<QString, QString>> {
                { QStringLiteral("8_1202"), QStringLiteral("1") }, { QString(), QStringLiteral("3") } }));
        // The end card is held as -1, so code that uses the current index to reach into the cards
        // must check for it first.
        QCOMPARE(vm.currentIndex(), -1);
    }

    // Empty or failed results: the placeholder's type, what stays, what the counter does.
    void results_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("loadingType");
        QTest::addColumn<int>("cards");
        // The first load has already brought the counter to 1. A 2 therefore means the second
        // answer was accepted, even if it was empty, and a 1 means it was refused.
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("leftOut"); // cards left out as unreadable, each with a line in the log
        QTest::newRow("empty cards") << 200 << QByteArray(R"({"cards":[]})") << int(RecommendVM::noData) << 0 << 2 << 0;
        QTest::newRow("no data") << 200 << QByteArray("null") << int(RecommendVM::noData) << 0 << 2 << 0;
        // Cards that parse but lack their topic are dropped without a log line, and a list emptied
        // this way counts as no data rather than as a failure.
        QTest::newRow("only topic cards without topic")
            << 200 << QByteArray(R"({"cards":[{"tpl":7},{"tpl":9}]})") << int(RecommendVM::noData) << 0 << 2 << 0;
        // The 8 goes for want of a topic, the 9 has one, and the 12 needs none, so two cards
        // remain.
        QTest::newRow("some without topic")
            << 200 << QByteArray(R"({"cards":[{"tpl":8},{"tpl":9,"topic":{"id":5}},{"tpl":12}]})")
            << int(RecommendVM::end) << 2 << 2 << 0;
        // A failure keeps the previous result (one card) and leaves the counter alone.
        QTest::newRow("status failure") << 500 << QByteArray("null") << int(RecommendVM::noNet) << 1 << 1 << 0;
        // Cards that were there but could none be read: a failure too, not an empty day.
        QTest::newRow("every card unreadable")
            << 200 << QByteArray(R"({"cards":[{"tpl":{"n":7}},{"tpl":12,"hotEvents":"x"},3]})")
            << int(RecommendVM::noNet) << 1 << 1 << 3;
        // One readable card is enough for success: the new list replaces the old one, the counter
        // moves, and only the unreadable card is logged.
        QTest::newRow("one card readable")
            << 200 << QByteArray(R"({"cards":[{"tpl":{"n":7}},{"tpl":9,"topic":{"id":6}}]})") << int(RecommendVM::end)
            << 1 << 2 << 1;
    }
    void results()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, data);
        QFETCH(int, loadingType);
        QFETCH(int, cards);
        QFETCH(int, counter);
        QFETCH(int, leftOut);
        // Gives the view model one good card first, so that the failure rows have a previous
        // result to keep.
        m_server->route(
            QStringLiteral("GET"), kToday, FakeBackend::Reply::envelope(R"({"cards":[{"tpl":9,"topic":{"id":4}}]})"));
        RecommendVM vm;
        // Removes the wait that a second load would otherwise have before its request.
        vm.setLaterLoadHoldForTest(0);
        QVERIFY(TestSupport::awaitVoid(vm.loadData()));
        QCOMPARE(vm.loadingType(), RecommendVM::end);
        // Routing the same method and path again replaces the earlier answer, so the next load
        // gets the row's data and status.
        m_server->route(
            QStringLiteral("GET"), kToday, FakeBackend::Reply::envelope(data, status, QStringLiteral("服务繁忙")));
        // Each call absorbs one matching warning and has to come before the load that logs it. Qt
        // Test fails the test if an expected message does not arrive, so the number of lines is
        // checked as well.
        for (int i = 0; i < leftOut; ++i) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list")));
        }
        QVERIFY(TestSupport::awaitVoid(vm.loadData()));
        QCOMPARE(int(vm.loadingType()), loadingType);
        QCOMPARE(int(vm.shownCards().size()), cards);
        QCOMPARE(vm.isEmpty(), cards == 0);
        QCOMPARE(vm.loadCounter(), counter);
        // Has to hold after failures too: a view model left busy would ignore every later load.
        QVERIFY(!vm.busy());
    }

    // The same tap handler has two outcomes: with no data it asks the page to go to discover, and
    // with no network it loads again.
    void placeholderTap()
    {
        RecommendVM vm;
        QSignalSpy discover(&vm, &RecommendVM::discoverRequested);
        vm.onPlaceholderTapped(RecommendVM::noData);
        QCOMPARE(discover.size(), 1);
        QCOMPARE(discover.first().first().toInt(), 0);
        // The noData tap only emits its signal; it starts no load.
        QVERIFY(!vm.busy());
        vm.onPlaceholderTapped(RecommendVM::noNet);
        QVERIFY(vm.busy()); // a reload started
        // Waits for the reload to end in either way, so the view model is not destroyed in the
        // middle of it.
        QTRY_VERIFY(!vm.busy());
    }

    // A load while one runs is ignored; a later load waits its hold before the request.
    void busyAndLaterHold()
    {
        m_server->route(QStringLiteral("GET"), kToday, FakeBackend::Reply::envelope(R"({"cards":[{"tpl":12}]})"));
        RecommendVM vm;
        vm.setLaterLoadHoldForTest(250);
        vm.load();
        vm.load(); // ignored
        QTRY_VERIFY(!vm.busy());
        // A single request after the view model is idle shows that the second call was dropped and
        // not kept for later.
        QCOMPARE(m_server->requestsTo(kToday).size(), 1);
        QElapsedTimer clock;
        clock.start();
        vm.load();
        // The loading state shows at once, while the request itself is still waiting for the hold
        // to pass.
        QCOMPARE(vm.loadingType(), RecommendVM::loading);
        QTRY_COMPARE(m_server->requestsTo(kToday).size(), 2);
        // The bound sits 10 ms under the 250 ms hold to leave room for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 240);
        QTRY_COMPARE(vm.loadingType(), RecommendVM::end);
    }

    // The loop is a fixed run of positions, each mapped to a card index or to -1 for the end card.
    // One card gives 2 positions; more give the cards, the end card and the cards again, so 3
    // cards make 3 + 1 + 3 = 7.
    void swiperMaps_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QList<int>>("shown"); // by position
        QTest::newRow("one card") << 1 << QList<int> { 0, -1 };
        QTest::newRow("two cards") << 2 << QList<int> { 0, 1, -1, 0, 1 };
        QTest::newRow("three cards") << 3 << QList<int> { 0, 1, 2, -1, 0, 1, 2 };
    }
    void swiperMaps()
    {
        QFETCH(int, cards);
        QFETCH(QList<int>, shown);
        QCOMPARE(transformCount(cards), shown.size());
        QList<int> got;
        for (int position = 0; position < shown.size(); ++position) {
            got << transFormIndex(position, cards);
        }
        QCOMPARE(got, shown);
        // One past the last position yields -1 and does not wrap; wrapping is done by
        // CustomLayoutState.
        QCOMPARE(transFormIndex(shown.size(), cards), -1);
    }

    // Moving round the loop: the cards told to the page, and the slots' cards after each move.
    void wrapAround_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QList<int>>("told");
        // The walk visits positions 1 to 6 and then returns to 0. Position 6 is card 2 and
        // position 0 is card 0, which is why 2 is followed directly by 0 here, with no end card
        // between them.
        QTest::newRow("3 cards forward from 0") << 3 << 0 << true << QList<int> { 1, 2, -1, 0, 1, 2, 0, 1 };
        // Going back from position 0 enters the loop at position 6, so the end card at position 3
        // comes up only on the fourth step.
        QTest::newRow("3 cards back from 0") << 3 << 0 << false << QList<int> { 2, 1, 0, -1, 2 };
        QTest::newRow("1 card forward") << 1 << 0 << true << QList<int> { -1, 0, -1 };
        QTest::newRow("1 card back") << 1 << 0 << false << QList<int> { -1, 0 };
    }
    void wrapAround()
    {
        QFETCH(int, cards);
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(QList<int>, told);
        CustomLayoutState state;
        state.setCardCount(cards);
        state.setStartIndex(start);
        QSignalSpy moves(&state, &CustomLayoutState::moveRequested);
        QSignalSpy changes(&state, &CustomLayoutState::cardChanged);
        QList<int> got;
        for (int i = 0; i < told.size(); ++i) {
            forward ? state.next() : state.previous();
            QCOMPARE(moves.size(), i + 1);
            // A target of 0.0 brings in the next card and 1.0 the previous one; 0.5 is the resting
            // place between them.
            QCOMPARE(moves.last().first().toDouble(), forward ? 0.0 : 1.0);
            // Stands in for the animation: the value reaches its target, and only then is the move
            // reported as finished.
            state.setValue(forward ? 0.0 : 1.0);
            state.moveFinished();
            // Finishing puts the value back to rest in the same step that changes the index, so
            // the slots are ready for the next move.
            QCOMPARE(state.value(), 0.5);
            got << changes.last().first().toInt();
            QCOMPARE(state.cardAt(1, state.currentIndex()), got.last()); // the front slot shows it
        }
        QCOMPARE(got, told);
    }

    // Slots 0, 1 and 2 hold the previous, front and next card, found by wrapping around the seven
    // positions that three cards make.
    void slotsAround()
    {
        CustomLayoutState state;
        state.setCardCount(3);
        state.setStartIndex(0);
        // Previous (above), front, next (below) at position 0: the loop's last card, card 0, card 1.
        QCOMPARE(state.cardAt(0, 0), 2);
        QCOMPARE(state.cardAt(1, 0), 0);
        QCOMPARE(state.cardAt(2, 0), 1);
        QCOMPARE(state.cardAt(2, 2), -1); // the end card follows the last card
        state.setStartIndex(-1);
        // A start index of -1 is taken as one step before position 0, which is the last position,
        // 6.
        QCOMPARE(state.activeIndex(), 6);
    }

    // Where a released drag goes: thresholds on the value and on the velocity.
    void snap_data()
    {
        QTest::addColumn<double>("dragPx"); // downwards; the box is 400 wide, so 200 px = 0.25
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("target");
        // -2 marks "no change" because -1 already means the end card.
        QTest::addColumn<int>("told"); // -2: no change
        // 192 / 400 / 2 = 0.24, so the value is 0.74, just short of the limit.
        QTest::newRow("slow at 0.74 snaps back") << 192.0 << 10.0 << 0.5 << -2;
        QTest::newRow("at 0.75 previous card") << 200.0 << 0.0 << 1.0 << 2;
        QTest::newRow("fling down 600 from rest") << 0.0 << 600.0 << 1.0 << 2;
        QTest::newRow("fling up 600 from rest") << 0.0 << -600.0 << 0.0 << 1;
        // The velocity limit is exclusive: 500 snaps back while 600 moves on.
        QTest::newRow("exactly 500 is no fling") << 0.0 << 500.0 << 0.5 << -2;
        // The two distance limits differ at their edge. Reaching 0.75 is enough for the previous
        // card, but 0.25 has to be passed: -204 px gives 0.245 and moves on.
        QTest::newRow("at 0.25 stays") << -200.0 << 0.0 << 0.5 << -2;
        QTest::newRow("below 0.25 next card") << -204.0 << 0.0 << 0.0 << 1;
    }
    void snap()
    {
        QFETCH(double, dragPx);
        QFETCH(double, velocity);
        QFETCH(double, target);
        QFETCH(int, told);
        CustomLayoutState state;
        state.setCardCount(3);
        // The drag distance is divided by this width, so it has to be set before the first
        // panUpdate.
        state.setProperty("boxWidth", 400.0);
        QSignalSpy moves(&state, &CustomLayoutState::moveRequested);
        QSignalSpy changes(&state, &CustomLayoutState::cardChanged);
        // Starts far from zero to show that only the distance from the start point counts.
        state.panStart(1000);
        state.panUpdate(1000 + dragPx);
        QCOMPARE(state.value(), 0.5 + dragPx / 400 / 2);
        state.panEnd(velocity);
        // A move is requested even when the card only returns to 0.5, since the animation back
        // also has to run and finish.
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves.first().first().toDouble(), target);
        state.moveFinished();
        // A snap back ends without cardChanged, so the page is not told again about a card it is
        // already showing.
        QCOMPARE(changes.size(), told == -2 ? 0 : 1);
        if (told != -2) {
            QCOMPARE(changes.first().first().toInt(), told);
        }
        QVERIFY(!state.locked());
    }

    // While a move runs, key presses and drags are dropped, not queued.
    void lock()
    {
        CustomLayoutState state;
        state.setCardCount(3);
        state.setProperty("boxWidth", 400.0);
        QSignalSpy moves(&state, &CustomLayoutState::moveRequested);
        // Takes the lock. The next four calls arrive before moveFinished(), and none of them may
        // leave a trace.
        state.next();
        state.next();
        state.previous();
        state.panStart(0);
        state.panUpdate(300);
        QVERIFY(state.locked());
        QCOMPARE(moves.size(), 1);
        // The 300 px drag would have changed the value, had it been accepted.
        QCOMPARE(state.value(), 0.5);
        state.moveFinished();
        // Only the first next() counted: two queued steps would have ended at 2.
        QCOMPARE(state.currentIndex(), 1);
        state.next();
        QCOMPARE(moves.size(), 2);
    }

    // Wheel events, each (angle, pixels, phase, time ms), and the moves they ask for in order
    // (-1 previous, 1 next); every move finishes before the next event.
    void wheel_data()
    {
        QTest::addColumn<QList<QList<double>>>("events");
        QTest::addColumn<QList<int>>("moves");
        using E = QList<QList<double>>;
        // Events are plain lists of doubles, so the phase is stored as one too and turned back
        // into an int when the event is sent.
        const double none = Qt::NoScrollPhase;
        QTest::newRow("notch down, notch up")
            << E { { -120, 0, none, 0 }, { 120, 0, none, 10 } } << QList<int> { 1, -1 };
        // One event asks for at most one move, however many notches its angle covers.
        QTest::newRow("a turn of three notches") << E { { -360, 0, none, 0 } } << QList<int> { 1 };
        // The distance adds up until it is enough for a move; the rest of the gesture, including
        // the 200 px update and the momentum, asks for nothing more.
        QTest::newRow("touchpad gesture with phases")
            << E { { 0, -10, Qt::ScrollBegin, 0 }, { 0, -20, Qt::ScrollUpdate, 10 }, { 0, -30, Qt::ScrollUpdate, 20 },
                   { 0, -200, Qt::ScrollUpdate, 30 }, { 0, -50, Qt::ScrollMomentum, 40 }, { 0, 0, Qt::ScrollEnd, 50 } }
            << QList<int> { 1 };
        // Only 10 ms separate these gestures, so it is the phases and not a pause that let the
        // second one ask for its own move.
        QTest::newRow("two touchpad gestures") << E { { 0, 50, Qt::ScrollBegin, 0 }, { 0, 0, Qt::ScrollEnd, 20 },
            { 0, -50, Qt::ScrollBegin, 30 } } << QList<int> { -1, 1 };
        // 15 + 15 = 30 px is below the distance needed, whereas the 50 px of the row above is
        // enough.
        QTest::newRow("too short a gesture") << E { { 0, -15, Qt::ScrollBegin, 0 }, { 0, -15, Qt::ScrollUpdate, 10 },
            { 0, 0, Qt::ScrollEnd, 20 } } << QList<int> {};
        // Without phases, time divides the streams. The first five events are 30 ms apart and give
        // one move; the 380 ms gap before the sixth starts a new stream, which gives the second.
        QTest::newRow("smooth steps without phases, one stream then a pause") << E { { -15, 0, none, 0 },
            { -30, 0, none, 30 }, { -45, 0, none, 60 }, { -90, 0, none, 90 }, { -60, 0, none, 120 },
            { -90, 0, none, 500 }, { -60, 0, none, 520 } } << QList<int> { 1, 1 };
    }
    void wheel()
    {
        QFETCH(QList<QList<double>>, events);
        QFETCH(QList<int>, moves);
        CustomLayoutState state;
        state.setCardCount(3);
        QList<int> asked;
        // Turns the target into a direction: 1.0 becomes -1 and 0.0 becomes 1.
        connect(
            &state, &CustomLayoutState::moveRequested, this, [&](double target) { asked << (target > 0.5 ? -1 : 1); });
        for (const QList<double> &e : events) {
            // An event is reported as handled even when it asks for no move.
            QVERIFY(state.wheel(e[0], e[1], int(e[2]), e[3]));
            // Releases the lock after each event, so extra moves in a gesture are held back by the
            // wheel logic and not by a move still running.
            state.moveFinished();
        }
        QCOMPARE(asked, moves);
    }

    void layoutValues()
    {
        // Space 800 high, inset 60: card 700 high, front offset 10.
        const CustomLayoutOption option = customLayoutOption(800, 700, 60);
        // The entries are offsets for successive places in the stack, with the front at index 1.
        // The third works out to 655, and the front's 10 is the inset 60 less the 50 left above a
        // centred card.
        QCOMPARE(option.translate, (QList<double> { -800, 10, 700 + 10 + 15 - 70, 1600 }));
        QCOMPARE(layoutValue(option.translate, 1, 0.5), 10.0);
        QCOMPARE(layoutValue(option.translate, 2, 0.0), 10.0); // the next card reaches the front
        QCOMPARE(layoutValue(option.translate, 0, 1.0), 10.0); // the previous card reaches the front
        // Halfway through a move to the next card, the slot below is partway between its resting
        // scale and the front one.
        QCOMPARE(layoutValue(option.scale, 2, 0.25), 0.9);
        // Opacity holds at 0.5 when a card is moving away from the front, as here for slot 0 below
        // 0.5 and in the next check for slot 2 above it.
        QCOMPARE(layoutValue(option.opacity, 0, 0.2), 0.5);
        QCOMPARE(layoutValue(option.opacity, 2, 0.9), 0.5);
        // At rest the front card's top sits at the inset: centred (50 from the top) plus the offset.
        QCOMPARE((800 - 700) / 2 + layoutValue(option.translate, 1, 0.5), 60.0);
    }

    // Titles of up to six characters stay on one line. Longer ones break after (n - 1) / 2
    // characters in whole division, so 7 and 8 both break after 3 and 9 after 4, and the second
    // line is the longer one.
    void titleSplit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("split");
        QTest::newRow("6 stays") << "一二三四五六"
                                 << "一二三四五六";
        QTest::newRow("7 after 3") << "一二三四五六七"
                                   << "一二三\n四五六七";
        QTest::newRow("8 after 3") << "一二三四五六七八"
                                   << "一二三\n四五六七八";
        QTest::newRow("9 after 4") << "一二三四五六七八九"
                                   << "一二三四\n五六七八九";
        QTest::newRow("empty") << ""
                               << "";
    }
    void titleSplit()
    {
        QFETCH(QString, title);
        QFETCH(QString, split);
        QCOMPARE(RecommendCardLayout::splitTitle(title), split);
    }

    void rowCounts_data()
    {
        // Chooses which function a row exercises. Only "rows" uses the header column, and only
        // "hot" uses width and topics.
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("header");
        QTest::addColumn<int>("topics");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows card 600 high") << "rows" << 300.0 << 600.0 << 202.0 << 0 << 3;
        // 250 - 202 leaves 48 px, too little for a single row, and the count is 0 rather than
        // negative.
        QTest::newRow("rows card too short") << "rows" << 300.0 << 250.0 << 202.0 << 0 << 0;
        QTest::newRow("hot events 7 fit") << "hot" << 346.0 << 700.0 << 0.0 << 10 << 7;
        // The count is the smaller of what fits and what exists: seven would fit, but there are
        // five topics.
        QTest::newRow("hot events fewer topics") << "hot" << 346.0 << 700.0 << 0.0 << 5 << 5;
        QTest::newRow("hot events none") << "hot" << 346.0 << 700.0 << 0.0 << 0 << 0;
    }
    void rowCounts()
    {
        QFETCH(QString, what);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, header);
        QFETCH(int, topics);
        QFETCH(int, rows);
        if (what == QLatin1String("rows")) {
            QCOMPARE(RecommendCardLayout::rowCount(height, header), rows);
        } else {
            // Checked ahead of the row count, so a changed header height shows up as the cause of
            // a changed count.
            QCOMPARE(RecommendCardLayout::hotHeaderHeight(width), 140.0);
            QCOMPARE(RecommendCardLayout::hotRowCount(width, height, topics), rows);
        }
    }

    void measuredParts()
    {
        QCOMPARE(RecommendCardLayout::rowsPanelTop(600, 3), 275.0);
        // A short title and description keep the header at its 202 floor.
        QCOMPARE(RecommendCardLayout::rowsHeaderHeight(QStringLiteral("咖啡"), QStringLiteral("笔记"), 300), 202.0);
        const QString longTitle = QStringLiteral("城市咖啡地图与独立咖啡馆探店笔记合集");
        // Hot-events titles: one line when short, two when they wrap at width - 135.
        QCOMPARE(RecommendCardLayout::hotTitleLines(QStringLiteral("高铁新线"), 346), 1);
        QCOMPARE(RecommendCardLayout::hotTitleLines(longTitle + longTitle, 346), 2);
        // Shrinking in whole steps: a short title keeps 28, a long one goes down, never below 18.
        QCOMPARE(RecommendCardLayout::fitFontSize(QStringLiteral("台风"), 300, 28, 18, 500), 28);
        const int shrunk
            = RecommendCardLayout::fitFontSize(QStringLiteral("城市咖啡地图与独立咖啡馆"), 300, 28, 18, 500);
        // The exact size depends on the font in use, so only the range is checked: smaller than
        // the start and above the floor.
        QVERIFY2(shrunk < 28 && shrunk > 18, qPrintable(QString::number(shrunk)));
        // Text that does not fit even at 18 still gets 18, so callers have to cope with overflow.
        QCOMPARE(RecommendCardLayout::fitFontSize(longTitle + longTitle + longTitle, 300, 28, 18, 500), 18);
        // Below 500 the factor is the height over 540, about 0.924 here; from 500 upwards it is 1.
        QCOMPARE(RecommendCardLayout::emptyCardFactor(499), 499.0 / 540);
        QCOMPARE(RecommendCardLayout::emptyCardFactor(500), 1.0);
        QCOMPARE(RecommendCardLayout::emptyCardFactor(499.2), 1.0); // rounded up first
        // The inset does not grow with its argument: 44 gives 67, while 47 gives 60.
        QCOMPARE(RecommendCardLayout::topInset(44), 67.0);
        QCOMPARE(RecommendCardLayout::topInset(47), 60.0);
        // A third of the spare height goes above the image: (696 - 600) / 3 = 32.
        QCOMPARE(RecommendCardLayout::newFeatureImageTop(348, 696, 300, 600), (696 - 600.0) / 3);
        // An image of 692 by 812 shown 346 wide is halved to 406 high, which leaves 294 for the
        // top part.
        QCOMPARE(RecommendCardLayout::h5TopHeight(346, 700, 692, 812, 300), 700 - 406.0);
        // Here the remainder would be 400 - 406 = -6, so a minimum of 150 takes over.
        QCOMPARE(RecommendCardLayout::h5TopHeight(346, 400, 692, 812, 300), 150.0);
    }

    // The card views: topic kinds carry the refer id by template code; rows carry their feed
    // with the card's topic; a tap's action by kind reports the right click.
    void cardViewsAndTaps_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("referId");
        QTest::addColumn<QList<TrackClick>>("clicks");
        QTest::newRow("event") << QByteArray(R"({"tpl":7,"topic":{"id":1}})") << int(RecommendCardActions::OpenTopic)
                               << "7" << QList<TrackClick> {};
        QTest::newRow("rows") << QByteArray(R"({"tpl":8,"topic":{"id":1}})") << int(RecommendCardActions::OpenTopic)
                              << "8" << QList<TrackClick> {};
        QTest::newRow("colour") << QByteArray(R"({"tpl":9,"topic":{"id":1}})") << int(RecommendCardActions::OpenTopic)
                                << "9" << QList<TrackClick> {};
        QTest::newRow("new feature") << QByteArray(R"({"tpl":10})") << int(RecommendCardActions::OpenLink) << "10"
                                     << QList<TrackClick> {};
        QTest::newRow("activity") << QByteArray(R"({"tpl":11})") << int(RecommendCardActions::OpenLink) << "11"
                                  << QList<TrackClick> {};
        QTest::newRow("hot events") << QByteArray(R"({"tpl":12})") << int(RecommendCardActions::DiscoverEvents) << "12"
                                    << QList<TrackClick> { TrackClick::event };
        // A card with no template code is the end card, and its refer id is empty.
        QTest::newRow("end card") << QByteArray("{}") << int(RecommendCardActions::DiscoverFirst) << ""
                                  << QList<TrackClick> { TrackClick::discovery };
    }
    void cardViewsAndTaps()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, action);
        QFETCH(QString, referId);
        QFETCH(QList<TrackClick>, clicks);
        const QVariantMap view = recommendCardView(cardOf(json.constData()));
        QCOMPARE(view.value("referId").toString(), referId);
        // The call has two effects: it returns the action for the kind and sends any click to the
        // sink set in init(), so it must come before m_clicks is compared.
        QCOMPARE(RecommendCardActions::tapAction(view.value("kind").toInt()), action);
        // Comparing the whole list also shows that topic and link cards report no click from here.
        QCOMPARE(m_clicks, clicks);
    }

    // The cards hand on live records: two cards and a hot-events row of one topic share its
    // instance; a subscription accepted anywhere shows on all of them and stays when the cards are
    // made again from an answer that does not know it yet; a row's item is the one the detail page
    // opened from it changes.
    void cardsShareLiveRecords()
    {
        // The feed id is 2^53 + 1, the first whole number a double cannot hold, so it survives
        // only if no step passes it through floating point.
        m_server->route(QStringLiteral("GET"), kToday, FakeBackend::Reply::envelope(R"({"cards":[
            {"tpl":9,"topic":{"id":4,"title":"咖啡","isSubscribed":false,"subscribeCount":10}},
            {"tpl":8,"topic":{"id":4,"title":"咖啡","isSubscribed":false,"subscribeCount":10,
                "recentFeeds":[{"id":9007199254740993,"title":"一行"}]}},
            {"tpl":12,"hotEvents":{"title":"热点","topics":[{"id":4,"title":"咖啡"}]}}]})"));
        RecommendVM vm;
        vm.setLaterLoadHoldForTest(0);
        QVERIFY(TestSupport::awaitVoid(vm.loadData()));
        // qobject_cast gives null for a missing or different object, which turns a wrong map into
        // a failed check on the pointer.
        auto topicOf = [](const QVariant &view) {
            return qobject_cast<LiveTopic *>(view.toMap().value(QStringLiteral("liveTopic")).value<QObject *>());
        };
        // value(0) on an empty list gives an invalid QVariant instead of failing, so a card
        // without rows ends as null here.
        auto rowOf = [](const QVariant &card) {
            const QVariantMap row = card.toMap().value(QStringLiteral("feeds")).toList().value(0).toMap();
            return qobject_cast<LiveFeed *>(row.value(QStringLiteral("live")).value<QObject *>());
        };
        QVariantList cards = vm.cardViews();
        QCOMPARE(cards.size(), 3);
        LiveTopic *topic = topicOf(cards[0]);
        QVERIFY(topic);
        // Pointers are compared, not contents: equal but separate records would miss each other's
        // changes.
        QCOMPARE(topicOf(cards[1]), topic);
        QCOMPARE(topicOf(cards[2].toMap().value(QStringLiteral("hotTopics")).toList().value(0)), topic);
        QVERIFY(!topic->isSubscribed());

        // Applied to the shared records and not to the view model, as if the subscription had been
        // made on another page. The count follows it from 10 to 11.
        LiveRecords::get().applySubscription(4, true, true);
        QVERIFY(topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);
        QVERIFY(rowOf(cards[1])->record()->topic->isSubscribedValue());

        // Made again from the same (older) answer: still subscribed, still the same instance.
        QVERIFY(TestSupport::awaitVoid(vm.loadData()));
        // Fetched again because the list held so far was made by the earlier load.
        cards = vm.cardViews();
        QCOMPARE(topicOf(cards[0]), topic);
        QVERIFY(topic->isSubscribed());
        LiveFeed *row = rowOf(cards[1]);
        QVERIFY(row);
        QCOMPARE(row->idText(), QStringLiteral("9007199254740993"));
        QVERIFY(row->record()->topic->isSubscribedValue());

        FeedDetailPageState page;
        // Wrapped as a QObject pointer, the same type in which the card maps carry their live
        // records.
        page.setFeedValue(QVariant::fromValue<QObject *>(row));
        QCOMPARE(page.liveFeed(), row);
        QSignalSpy rowChanged(row, &LiveRecord::changed);
        page.reaction(21);
        QCOMPARE(row->zols(), 21);
        // One reaction gives one change signal, so views bound to the row update once.
        QCOMPARE(rowChanged.count(), 1);

        // The records are reached through a global accessor and outlive this function, so topic 4
        // would otherwise still be subscribed in later tests.
        EventBusUtil::fire(LoginEvent { 0 }); // the session's subscriptions go with this test
        TestSupport::spin();
    }

    void rowFeedCarriesTopic()
    {
        // The feeds carry no topic of their own, so any topic found on a row must have been copied
        // from the card.
        const RecommendTpl card = cardOf(R"({"tpl":8,"topic":{"id":12,"title":"咖啡","icon":"i.png","kind":2,
            "isSubscribed":true,"recentFeeds":[{"id":5,"type":1,"title":"标题","text":"正文"},{"id":6,"title":"只有标题"}]}})");
        const QVariantMap view = recommendCardView(card);
        const QVariantList feeds = view.value("feeds").toList();
        QCOMPARE(feeds.size(), 2);
        QCOMPARE(feeds[0].toMap().value("rowText").toString(), QStringLiteral("正文")); // type 1 shows its text
        QCOMPARE(feeds[1].toMap().value("rowText").toString(), QStringLiteral("只有标题")); // no type: ordinary
        // value() yields a default FeedBeanData if the map holds another type, and the topic check
        // that follows would then fail.
        const FeedBeanData feed = feeds[0].toMap().value("feed").value<FeedBeanData>();
        QVERIFY(feed.topic.has_value());
        QCOMPARE(feed.topic->id, std::optional<qint64>(12));
        QCOMPARE(feed.topic->title, std::optional<QString>(QStringLiteral("咖啡")));
        QCOMPARE(feed.topic->kind, std::optional<qint64>(2));
        QCOMPARE(feed.topic->isSubscribedOld, std::optional<bool>(true));
        // The single isSubscribed of the card's topic fills both the old and the new field.
        QCOMPARE(feed.topic->isSubscribedNew, std::optional<bool>(true));
        // Absent picture sizes and a zero width take the defaults rather than dividing by zero.
        const QVariantMap nf = recommendCardView(cardOf(R"({"tpl":10,"newFeature":{"image":{"width":0}}})"));
        // The width is given as 0 and the height is absent, and both cases fall back to the
        // default size.
        QCOMPARE(nf.value("imageWidth").toDouble(), 298.0);
        QCOMPARE(nf.value("imageHeight").toDouble(), 602.0);
    }
};

// Supplies main() with an application object. The .moc include below it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestRecommendLogic)
#include "tst_recommend_logic.moc"
