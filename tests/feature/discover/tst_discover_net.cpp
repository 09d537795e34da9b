/*
 * Tests the discover feature's network path from the API calls up to the page state, against a
 * fake HTTP back end that records each request it receives. A test first routes a path to a canned
 * reply, then triggers a load through the API, a repository, the view model or the page state. It
 * then checks both what the server received and what the caller ended up with. Answers arrive
 * through the event loop, so the tests wait with the await helpers or the QTRY macros before
 * reading results. User, server, hosts and tracking hooks are set up afresh around every test.
 */
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "fake_backend.h"
#include "feature/discover/discover_home_viewmodel.h"
#include "feature/discover/discover_net_api.h"
#include "feature/discover/discover_page_state.h"
#include "feature/discover/discover_repositories.h"
#include "feature/discover/discover_track.h"
#include "test_support.h"

#include <QtTest>
#include <functional>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

const QString kDiscovery = QStringLiteral("/tarvo/aggr/channel/v1/discovery");

// Builds the data of a columns answer with n template-one columns, each holding one group of three
// items. Ids follow from the position: for n = 2 the second column gets id 2, title 栏目2 and items
// 21, 22 and 23. With n = 0 the list is empty but still present.
QByteArray columnsJson(int n)
{
    QStringList columns;
    for (int i = 0; i < n; ++i) {
        columns << QStringLiteral(R"({"id":%1,"tplType":1,"tplTitle":"栏目%1","tplData":[{"groupName":"组",
            "groupData":[{"id":%2},{"id":%3},{"id":%4}]}]})")
                       .arg(i + 1)
                       .arg((i + 1) * 10 + 1)
                       .arg((i + 1) * 10 + 2)
                       .arg((i + 1) * 10 + 3);
    }
    return QStringLiteral(R"({"columns":[%1]})").arg(columns.join(QLatin1Char(','))).toUtf8();
}

// Keeps the order in which the query arrived and any repeated key, so a comparison with
// signedKeys() also fails on reordered or doubled parameters.
QStringList keysOf(const QList<QPair<QString, QString>> &query)
{
    QStringList keys;
    for (const auto &[k, v] : query) {
        keys << k;
    }
    return keys;
}

// Gives the key list a request should carry by signing the same map again. ordered_json iterates
// in insertion order, which is what makes the result comparable with keysOf(). Only keys are
// returned, so values that differ between two signings do not matter here.
QStringList signedKeys(const ordered_json &extra)
{
    QStringList keys;
    const ordered_json signedMap = baseRequestParamsSign(&extra);
    for (const auto &[k, v] : signedMap.items()) {
        keys << QString::fromStdString(k);
    }
    return keys;
}

} // namespace

class TestDiscoverNet : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL in init() and dropped in cleanup() before the server is
    // deleted, so the two must keep that order.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QList<QPair<TrackView, QString>> m_views;

private Q_SLOTS:
    void init()
    {
        // A fresh store in memory keeps a user saved by one test from showing up in the next.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        // The base URL is taken only after start() has succeeded.
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_views.clear();
        // Collects the reported views in m_views instead of passing them on. The lambda holds this
        // object's pointer, so cleanup() takes it out again.
        ExposureViewSink::setForTest([this](TrackView view, QString content, TrackManager::ViewArgs) {
            m_views.append({ view, content });
        });
        DiscoverTrack::setForTest({ [](TrackPage) {}, [](TrackClick, TrackManager::ClickArgs) {} });
    }

    void cleanup()
    {
        // The hooks are removed first. QtTest calls cleanup() after a failed check as well, so
        // nothing here may rely on the test having run to its end.
        ExposureViewSink::setForTest({});
        DiscoverTrack::setForTest({});
        m_hosts.reset();
        delete m_server;
    }

    // Each endpoint: one signed GET on its path with exactly the caller's keys after the common ones.
    void requests_data()
    {
        // The last column picks the case in requests(), so a new row needs a matching case there.
        // The extra map is JSON text whose key order counts, because the sent keys are compared as
        // an ordered list. An extra of {} means that only the common keys are expected.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("which");
        QTest::newRow("columns") << kDiscovery << QByteArray(R"({"supportTpls":"[]"})") << 0;
        QTest::newRow("breaking news") << "/tarvo/topic/incident/v1/big" << QByteArray(R"({"offset":0,"limit":5})")
                                       << 1;
        QTest::newRow("events") << "/tarvo/aggr/incidentTopic/v1/list" << QByteArray(R"({"offset":0,"limit":10})") << 2;
        QTest::newRow("collection topics")
            << "/tarvo/api/v1/subject/topics/" << QByteArray(R"({"offset":0,"subject_id":8,"limit":20})") << 3;
        // The 42 in this path has to match the id passed to getSpecialDetail() in case 4.
        QTest::newRow("collection") << "/tarvo/api/v1/subject/42/" << QByteArray("{}") << 4;
        QTest::newRow("categories") << "/tarvo/api/v1/topics/category/" << QByteArray("{}") << 5;
        QTest::newRow("category topics") << "/tarvo/api/v1/topics/"
                                         << QByteArray(R"({"limit":20,"category":3,"order_by":0,"offset":0})") << 6;
    }
    void requests()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, extra);
        QFETCH(int, which);
        m_server->route("GET", path, FakeBackend::Reply::envelope("null"));
        const ordered_json extraMap = ordered_json::parse(extra.constData());
        const ordered_json query = baseRequestParamsSign(&extraMap);
        DiscoverNetApi api = DiscoverNetApi::getDiscoverHomeClient();
        // Starts empty, so a row whose number has no case fails the comparison with 200 instead of
        // passing unnoticed.
        std::optional<qint64> status;
        switch (which) {
        case 0:
            status = TestSupport::awaitFor(api.getDiscoverTplData(query))->status;
            break;
        case 1:
            status = TestSupport::awaitFor(api.getBreakingNewsList(query))->status;
            break;
        case 2:
            status = TestSupport::awaitFor(api.getDiscoverEventList(query))->status;
            break;
        case 3:
            status = TestSupport::awaitFor(api.getSpecialList(query))->status;
            break;
        case 4:
            status = TestSupport::awaitFor(api.getSpecialDetail(42, query))->status;
            break;
        case 5:
            status = TestSupport::awaitFor(api.getAllClassification(query))->status;
            break;
        case 6:
            status = TestSupport::awaitFor(api.getTopicByType(query))->status;
            break;
        }
        QCOMPARE(status, std::optional<qint64>(200));
        // Exactly one request: a retry or a second call would fail here, and it also makes first()
        // below the request under test.
        QCOMPARE(m_server->requests().size(), 1);
        const FakeBackend::Received &r = m_server->requests().first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, path);
        QVERIFY(r.sigValid);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(keysOf(r.query), signedKeys(extraMap));
    }

    // The repositories sign their caller's map; the collection's id travels in the path only.
    void repositoriesSign()
    {
        m_server->route("GET", "/tarvo/api/v1/subject/42/", FakeBackend::Reply::envelope(R"({"id":42,"name":"专题"})"));
        m_server->route("GET", "/tarvo/api/v1/topics/category/",
            FakeBackend::Reply::envelope(R"([{"id":1,"name":"科技","level":1}])"));
        SpecialRepository special;
        std::optional<SpecialData> detail;
        // The detail is read straight after the wait, so this relies on the callback having run by
        // the time the repository's future completes.
        QVERIFY(TestSupport::awaitVoid(special.process(ordered_json { { "special_id", 42 } },
            [&detail](bool ok, std::optional<SpecialData> data, std::optional<NetException>) {
                if (ok) {
                    detail = data;
                }
            })));
        QCOMPARE(detail->name.value_or(QString()), QStringLiteral("专题"));
        DiscoverSelectRepository select;
        std::optional<std::vector<ClassifyBean>> tree;
        QVERIFY(TestSupport::awaitVoid(select.process(ordered_json::object(),
            [&tree](bool ok, std::optional<std::vector<ClassifyBean>> data, std::optional<NetException>) {
                if (ok) {
                    tree = data;
                }
            })));
        QCOMPARE(tree->size(), std::size_t(1));
        // Both requests are compared with the keys of an empty map. If special_id were sent in the
        // query as well, the first request would have one key too many.
        const ordered_json none = ordered_json::object();
        for (const auto &request : m_server->requests()) {
            QVERIFY(request.sigValid);
            QCOMPARE(keysOf(request.query), signedKeys(none));
        }
    }

    // A status other than 200 is an answer, not a failure; transport and reading failures fail.
    void envelopeAndFailures()
    {
        m_server->route("GET", kDiscovery, FakeBackend::Reply::json(R"({"status":500,"message":"服务繁忙"})"));
        const ordered_json query = baseRequestParamsSign();
        auto reply = TestSupport::awaitFor(DiscoverNetApi::getDiscoverHomeClient().getDiscoverTplData(query));
        QCOMPARE(reply->status, std::optional<qint64>(500));

        // The first body is valid JSON but an array, not an object; the second is an object sent
        // with 502. Routing the same path again replaces the earlier reply. Any exception type
        // counts as a failure here.
        for (const auto &bad : { FakeBackend::Reply::json("[1,2]"), FakeBackend::Reply::json("{}", 502) }) {
            m_server->route("GET", kDiscovery, bad);
            bool failed = false;
            try {
                TestSupport::awaitFor(DiscoverNetApi::getDiscoverHomeClient().getDiscoverTplData(query));
            } catch (...) {
                failed = true;
            }
            QVERIFY(failed);
        }
    }

    void viewModelLoadsAndKeepsColumns()
    {
        int answers = 0;
        DiscoverHomeViewmodel vm;
        // setState is called once per answer, whether it succeeded or failed, so the counter
        // doubles as the signal that an answer has been handled. The totals run 1 for the first
        // load, 2 and 3 for the failures and 4 for the empty list.
        vm.setState = [&answers] { ++answers; };
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope(columnsJson(2)));
        QVERIFY(TestSupport::awaitVoid(vm.getDiscoverHomeTopicData()));
        // The future completes before the answer: the request is still under way.
        QVERIFY(vm.isLoading());
        QTRY_COMPARE(answers, 1);
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.columns()->count(), 2);
        const auto r = m_server->requestsTo(kDiscovery).first();
        // The expected value comes from the view model's own converter, so this checks that types
        // 1 to 5 are announced, not how the text is formatted.
        QCOMPARE(r.queryValue("supportTpls"), DiscoverHomeViewmodel::_supportTplsConvertString({ 1, 2, 3, 4, 5 }));
        QVERIFY(r.sigValid);

        // A failure of either kind keeps the columns shown.
        int expected = 1;
        for (const auto &failure : { FakeBackend::Reply::envelope("null", 500), FakeBackend::Reply::json("x", 500) }) {
            m_server->route("GET", kDiscovery, failure);
            vm.getDiscoverHomeTopicData();
            ++expected;
            QTRY_COMPARE(answers, expected);
            QVERIFY(!vm.isLoading());
            QCOMPARE(vm.columns()->count(), 2);
        }
        QCOMPARE(answers, 3);
        // An empty list replaces them.
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope(R"({"columns":[]})"));
        vm.getDiscoverHomeTopicData();
        QTRY_COMPARE(answers, 4);
        QCOMPARE(vm.columns()->count(), 0);
    }

    // A re-tap keeps the refresh header at least 500 ms from the tap; a pull finishes at once.
    void retapHold_data()
    {
        // The hold is what remains of 500 ms since the tap, never below zero: 500 - 120 = 380,
        // while 500 - 600 would be -100 and gives 0. A negative first value means that no tap is
        // recorded.
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("hold");
        QTest::newRow("answer 120 ms after the tap") << 120 << 380;
        QTest::newRow("answer 600 ms after the tap") << 600 << 0;
        QTest::newRow("answer exactly at 500 ms") << 500 << 0;
        QTest::newRow("no re-tap") << -1 << 0;
    }
    void retapHold()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(int, hold);
        qint64 now = 10000;
        QList<int> holds;
        int answers = 0;
        DiscoverHomeViewmodel vm;
        // Time is a plain variable, so the result does not depend on how long the real request
        // takes. With the 120 ms row the tap is at 10000 and the clock already reads 10120 when
        // the load starts.
        vm.setClockForTest([&now] { return now; });
        // Records the delay and drops the callback, so no timer runs.
        vm.setScheduleForTest([&holds](int ms, QObject *, std::function<void()>) { holds << ms; });
        vm.setState = [&answers] { ++answers; };
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope(columnsJson(1)));
        if (answerAfterMs >= 0) {
            vm.clickTime = now;
            now += answerAfterMs;
        }
        vm.getDiscoverHomeTopicData();
        QTRY_COMPARE(answers, 1);
        // One entry is expected even when the hold is 0: finishing goes through the scheduler in
        // every row.
        QCOMPARE(holds, QList<int>({ hold }));
        // The tap time is used up by the answer; left set, it would make a later pull count as a
        // re-tap.
        QVERIFY(!vm.clickTime.has_value());
    }

    void pageStateFirstLoadFails()
    {
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope("null", 500));
        QZDiscoverPageState page;
        page.initState();
        QVERIFY(page.isFirstLoading());
        // rowCount() includes rows besides the columns: 2 while nothing has loaded yet, 1 after
        // the failed first load, and 2 + 2 = 4 once two columns are in.
        QCOMPARE(page.viewModel()->columns()->rowCount(), 2);
        QTRY_VERIFY(!page.isFirstLoading());
        // The search box alone: no columns and no closing entry.
        QCOMPARE(page.viewModel()->columns()->rowCount(), 1);
        // Pulling down tries again.
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope(columnsJson(2)));
        page._refresh();
        QTRY_COMPARE(page.viewModel()->columns()->rowCount(), 4);
        QCOMPARE(m_server->requestsTo(kDiscovery).size(), 2);
    }

    void pageStateGuardsAndLogin()
    {
        m_server->route("GET", kDiscovery, [](const FakeBackend::Received &) {
            FakeBackend::Reply reply = FakeBackend::Reply::envelope(columnsJson(1));
            // The delay keeps the first load in flight while the three calls below are made; an
            // instant answer could let one of them through the guard.
            reply.delayMs = 150;
            return reply;
        });
        QZDiscoverPageState page;
        page.initState();
        // While the first load runs, refresh, load-more and a re-tap do nothing.
        page._refresh();
        page._loadMore();
        page.clickCurrentTab();
        QVERIFY(!page.viewModel()->clickTime.has_value());
        QTRY_VERIFY(!page.isFirstLoading());
        QCOMPARE(m_server->requestsTo(kDiscovery).size(), 1);
        // A login or a logout reloads the columns once.
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(m_server->requestsTo(kDiscovery).size(), 2);
        // Each reload finishes before the next event is fired, so the counts do not depend on
        // overlapping loads.
        QTRY_VERIFY(!page.viewModel()->isLoading());
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_COMPARE(m_server->requestsTo(kDiscovery).size(), 3);
        QTRY_VERIFY(!page.viewModel()->isLoading());
        // A re-tap when idle notes the time and starts the list's refresh.
        page.clickCurrentTab();
        QVERIFY(page.viewModel()->clickTime.has_value());
        // After disposal nothing more is loaded.
        page.dispose();
        EventBusUtil::fire(LoginEvent { 1 });
        // This checks that something does not happen, so a stray request needs time to reach the
        // server. The count is still the 3 from before the re-tap, so neither the re-tap nor the
        // event after disposal sent one.
        TestSupport::spin(200);
        QCOMPARE(m_server->requestsTo(kDiscovery).size(), 3);
    }

    // Each visible column adds a batch with its ids; batches of one column share them, so a column
    // is reported once until it is built again. A scroll end reports only above 4 ids.
    void exposureBatches()
    {
        m_server->route("GET", kDiscovery, FakeBackend::Reply::envelope(QByteArray(R"({"columns":[
            {"id":1,"tplType":1,"tplTitle":"甲","tplData":[{"groupData":[{"id":11},{"id":12}]}]},
            {"id":2,"tplType":2,"tplTitle":"乙","tplData":[{"groupData":[{"id":21},{"id":22},{"id":23}]}]},
            {"id":3,"tplType":5,"tplTitle":"丙","tplData":[{"groupData":[{"id":31}]}]},
            {"id":4,"tplType":7,"tplTitle":"丁"}]})")));
        QZDiscoverPageState page;
        page.initState();
        QTRY_VERIFY(!page.isFirstLoading());
        page.columnSeen(0);
        page.columnSeen(0);
        page.columnSeen(3); // an unknown template is not reported
        page.columnSeen(1); // template two reports per card, not per column
        // Column 0 was seen twice, which makes at most 2 + 2 = 4 pending ids. That is not above 4,
        // so nothing goes out yet, but the batches stay pending.
        page.reportChecked();
        QVERIFY(m_views.isEmpty());
        page.groupSeen(1, 0);
        page.pageSeen(2, 0);
        page.reportChecked();
        // The group adds three ids and the page one, which passes the limit. Four batches are
        // pending but only three views come out, because the second batch of column 0 finds its
        // shared ids already reported.
        QCOMPARE(m_views.size(), 3);
        QCOMPARE(m_views[0].first, TrackView::discovery);
        QCOMPARE(m_views[0].second, QStringLiteral("11||12"));
        QCOMPARE(m_views[1].second, QStringLiteral("21_0||22_0||23_0"));
        QCOMPARE(m_views[2].second, QStringLiteral("31"));
        // Seen again without a rebuild: the shared ids are spent.
        page.columnSeen(0);
        // reportAll() is used because reportChecked() would stay silent for two ids anyway and so
        // prove nothing about the spent ones.
        page.reportAll();
        QCOMPARE(m_views.size(), 3);
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a .cpp file, so its generated moc code has to be included below it.
QTEST_MAIN(TestDiscoverNet)
#include "tst_discover_net.moc"
