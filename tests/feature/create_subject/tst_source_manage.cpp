#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "create_subject_test_helpers.h"
#include "fake_backend.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/create_subject/create_list_view_model.h"
#include "feature/create_subject/create_subject_event.h"
#include "feature/create_subject/create_subject_util.h"
#include "feature/create_subject/source_manage_vm.h"
#include "nav_fixture.h"
#include "test_support.h"

#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
const QString kList = QStringLiteral("/tarvo/source/v1/list");
const QString kPoll = QStringLiteral("/tarvo/source/v1/poll");
const QString kCreate = QStringLiteral("/tarvo/source/v1/create");
const QString kDelete = QStringLiteral("/tarvo/source/v1/delete");
const QString kPlatforms = QStringLiteral("/tarvo/source/v1/platform-list");
const QString kCreated = QStringLiteral("/tarvo/topic/v1/created-topics");
const QString kApplies = QStringLiteral("/tarvo/api/v1/topic_apply/list/");

QByteArray source(qint64 id, int status, const char *name = "")
{
    return QStringLiteral(R"({"status":%1,"source_x_id":%2,"icon":"","name":"%3","platform_name":"微博"})")
        .arg(status)
        .arg(id)
        .arg(QString::fromUtf8(name))
        .toUtf8();
}

QByteArray sources(const QList<QByteArray> &items)
{
    QByteArray out = "{\"sources\":[";
    for (int i = 0; i < items.size(); ++i) {
        out += (i ? "," : "") + items[i];
    }
    return out + "]}";
}

const char *kPlatformList = R"({"supported_list":[{"platform_list_id_mapping":"3","icon_url":"","name":"微博",
    "params_list":[{"p_key":"profile_url","p_desc":"主页","p_get_way_desc":"复制主页链接","p_type":1}]}]})";
} // namespace

// The content sources of a topic against the loopback back end: loading, the poll loop with a
// short interval, the add-source and delete requests; then the paged created-topics list.
class TestSourceManage : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    CreationRecorder m_recorder;

    // A view model for topic 5 with a fresh tip, polling every 20 ms.
    struct Fixture {
        QObject context;
        AddSourceTip tip;
        SourceManageVM vm;
        Fixture()
        {
            vm.setContext(&context);
            vm.start(5, &tip);
            vm.setPollInterval(20);
        }
    };

    bool load(SourceManageVM &vm) { return TestSupport::awaitVoid(vm.refresh()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        loginForTest(true);
        CreateSubjectUtil::get().resetForTest();
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_recorder = {};
        m_recorder.install();
    }

    void cleanup()
    {
        m_recorder.uninstall();
        m_hosts.reset();
        delete m_server;
    }

    // A source in its check is polled with its id until an answer ends the check; the listed
    // source takes the answer's status, icon and name, and the loop stops.
    void pollsUntilTheCheckEnds()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(sources({ source(1, 1, "甲"), source(2, 0) })));
        int polls = 0;
        m_server->route("GET", kPoll, [&polls](const FakeBackend::Received &) {
            ++polls;
            return FakeBackend::Reply::envelope(
                polls < 3 ? sources({ source(2, 0) }) : sources({ source(2, 1, "乙") }));
        });
        Fixture f;
        QVERIFY(load(f.vm));
        QCOMPARE(f.vm.count(), 2);
        QCOMPARE(f.vm.tileCount(), 3);
        QVERIFY(f.vm.hadSourcesOnOpen());
        QTRY_VERIFY(!f.vm.isPolling());
        QCOMPARE(polls, 3);
        for (const auto &request : m_server->requestsTo(kPoll)) {
            QCOMPARE(request.queryValue(QStringLiteral("source_x_ids")), QStringLiteral("2"));
            QVERIFY(request.body.isEmpty());
        }
        QCOMPARE(f.vm.values[1].status, std::optional<qint64>(1));
        QCOMPARE(f.vm.values[1].name, std::optional<QString>(QStringLiteral("乙")));
        QVERIFY(f.vm.pendingSourceIds.isEmpty());
        // The card shows the answer; outside the list it is empty.
        const SourceManageCardView card = f.vm.sourceAt(1);
        QCOMPARE(card.sourceId, QStringLiteral("2"));
        QCOMPARE(card.status, 1);
        QCOMPARE(card.name, QStringLiteral("乙"));
        QVERIFY(!card.checking);
        QCOMPARE(f.vm.sourceAt(2).sourceId, QString());
        QCOMPARE(f.vm.sourceAt(2).status, -1);
        // Sources on open: polling never announces success.
        QVERIFY(!f.tip.syncSuccess);
    }

    // A reload during polling lists a pending id twice; each final answer removes it once, so the
    // loop ends one cycle later, and both copies travel in the query meanwhile.
    void duplicatePendingIdsLeaveOnePerAnswer()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(sources({ source(9, 0) })));
        QList<QString> queries;
        m_server->route("GET", kPoll, [&queries](const FakeBackend::Received &r) {
            queries << r.queryValue(QStringLiteral("source_x_ids"));
            return FakeBackend::Reply::envelope(
                queries.size() < 2 ? sources({ source(9, 0, "丙") }) : sources({ source(9, 1) }));
        });
        Fixture f;
        // The wait between polls never ends on its own here: the test makes the later polls, so
        // the reload lands in the wait however slow the machine is.
        f.vm.setPollInterval(3600 * 1000);
        QVERIFY(load(f.vm));
        // The first answer is in and the loop waits.
        QTRY_COMPARE(f.vm.values[0].name, std::optional<QString>(QStringLiteral("丙")));
        QCOMPARE(queries.size(), 1);
        QVERIFY(load(f.vm)); // during the wait: the id is pending twice and joins the running loop
        QCOMPARE(f.vm.pendingSourceIds, QList<qint64>({ 9, 9 }));
        QVERIFY(f.vm.isPolling());
        QVERIFY(TestSupport::awaitVoid(f.vm.pollSources()));
        QVERIFY(f.vm.isPolling());
        QVERIFY(TestSupport::awaitVoid(f.vm.pollSources()));
        QVERIFY(!f.vm.isPolling());
        QCOMPARE(queries, QList<QString>({ QStringLiteral("9"), QStringLiteral("9,9"), QStringLiteral("9") }));
        QVERIFY(f.vm.pendingSourceIds.isEmpty());
    }

    // A topic without sources on open: the success flag follows the checks of the added sources.
    void successFlag_data()
    {
        QTest::addColumn<bool>("sourcesOnOpen");
        QTest::addColumn<int>("finalStatus");
        QTest::addColumn<bool>("flag");
        QTest::newRow("new topic, followed") << false << 1 << true;
        QTest::newRow("new topic, stopped (3)") << false << 3 << true;
        QTest::newRow("new topic, failed") << false << 2 << false;
        QTest::newRow("sources on open, followed") << true << 1 << false;
    }
    void successFlag()
    {
        QFETCH(bool, sourcesOnOpen);
        QFETCH(int, finalStatus);
        QFETCH(bool, flag);
        m_server->route("GET", kList,
            FakeBackend::Reply::envelope(sourcesOnOpen ? sources({ source(1, 1) }) : QByteArray("{\"sources\":[]}")));
        m_server->route("GET", kPlatforms, FakeBackend::Reply::envelope(kPlatformList));
        m_server->route("POST", kCreate, FakeBackend::Reply::envelope(source(44, 0)));
        m_server->route("GET", kPoll, FakeBackend::Reply::envelope(sources({ source(44, finalStatus) })));
        QVERIFY(TestSupport::awaitFor(CreateSubjectUtil::get().requestPlatformList()));
        Fixture f;
        QVERIFY(load(f.vm));
        QCOMPARE(f.vm.hadSourcesOnOpen(), sourcesOnOpen);
        const auto error = TestSupport::awaitFor(f.vm.submitLink(0, QStringLiteral("https://weibo.example/u/1")));
        QVERIFY(error && !error->has_value());
        QVERIFY(f.tip.sourceAdded);
        QTRY_VERIFY(!f.vm.isPolling());
        QCOMPARE(f.tip.syncSuccess, flag);
    }

    // The add-source request: its body, the new card in its check with the platform's name, the
    // id polled; the back end's refusals come back as the sheet's error text.
    void addSourceRequestAndRefusals()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(sources({ source(1, 1) })));
        m_server->route("GET", kPlatforms, FakeBackend::Reply::envelope(kPlatformList));
        QList<FakeBackend::Reply> replies {
            FakeBackend::Reply::envelope(R"({"status":0,"source_x_id":44})"),
            FakeBackend::Reply::envelope(R"({"status":0,"source_x_id":1})"),
            FakeBackend::Reply::envelope("null", 500, QString()),
            FakeBackend::Reply::envelope("null", 403, QStringLiteral("最多添加5个追踪对象")),
        };
        m_server->route("POST", kCreate, [&replies](const FakeBackend::Received &) { return replies.takeFirst(); });
        m_server->route("GET", kPoll, FakeBackend::Reply::envelope(sources({ source(44, 0) })));
        QVERIFY(TestSupport::awaitFor(CreateSubjectUtil::get().requestPlatformList()));
        Fixture f;
        f.vm.setPollInterval(60000);
        QVERIFY(load(f.vm));

        const QString link = QStringLiteral("https://weibo.example/u/1");
        auto error = TestSupport::awaitFor(f.vm.submitLink(0, link));
        QVERIFY(error && !error->has_value());
        const auto sent = m_server->requestsTo(kCreate);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body,
            QByteArray(R"({"topic_id":5,"source":{"platform_list_id_mapping":"3","params_values":{"profile_url":")")
                + link.toUtf8() + "\"}}}");
        QVERIFY(sent[0].sigValid);
        QCOMPARE(f.vm.count(), 2);
        QCOMPARE(f.vm.values[1].sourceXId, std::optional<qint64>(44));
        QCOMPARE(f.vm.values[1].status, std::optional<qint64>(0));
        QCOMPARE(f.vm.values[1].platformName, std::optional<QString>(QStringLiteral("微博")));
        QCOMPARE(f.vm.pendingSourceIds, QList<qint64>({ 44 }));
        QTRY_COMPARE(m_server->requestsTo(kPoll).size(), 1);

        const QStringList expected { QStringLiteral("已添加过相同的链接,请重新添加~"), QStringLiteral("网络异常"),
            QStringLiteral("最多添加5个追踪对象") };
        for (const QString &text : expected) {
            error = TestSupport::awaitFor(f.vm.submitLink(0, link));
            QVERIFY(error && error->has_value());
            QCOMPARE(**error, text);
            QCOMPARE(f.vm.count(), 2);
        }
        m_server->route("POST", kCreate, FakeBackend::Reply { 200, {}, {}, 0, true });
    }

    // The card's deletion: the request, the card and its pending id gone; a failure keeps the card
    // and says why; a second tap while the request runs sends nothing.
    void deleteFromCard()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(sources({ source(1, 0), source(2, 2) })));
        m_server->route("GET", kPoll, FakeBackend::Reply::envelope(sources({ source(1, 0) })));
        QList<FakeBackend::Reply> replies { FakeBackend::Reply::envelope("null", 500, QString()),
            FakeBackend::Reply { 200, R"({"status":200,"data":null})", {}, 300, false } };
        m_server->route("POST", kDelete, [&replies](const FakeBackend::Received &) { return replies.takeFirst(); });
        Fixture f;
        f.vm.setPollInterval(60000);
        f.tip.syncSuccess = true;
        QVERIFY(load(f.vm));

        QVERIFY(TestSupport::awaitVoid(f.vm.deleteFromCard(1)));
        QCOMPARE(m_recorder.toasts.value(0), QStringLiteral("网络异常"));
        QCOMPARE(f.vm.count(), 2);

        auto first = f.vm.deleteFromCard(1);
        QVERIFY(TestSupport::awaitVoid(f.vm.deleteFromCard(1)));
        QVERIFY(TestSupport::awaitVoid(std::move(first)));
        const auto sent = m_server->requestsTo(kDelete);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].body, QByteArray(R"({"topic_id":5,"source_x_id":1})"));
        QCOMPARE(f.vm.count(), 1);
        QVERIFY(f.vm.pendingSourceIds.isEmpty());
        QCOMPARE(m_recorder.count(TrackClick::delete_), 2); // the refused tap reports nothing

        f.vm.onDeleted(2);
        QCOMPARE(f.vm.count(), 0);
        QCOMPARE(f.vm.tileCount(), 1); // only the add tile
        QVERIFY(!f.tip.syncSuccess);
    }

    // Five sources leave no add tile; a failed first load shows nothing but the no-network blank;
    // a later empty answer keeps the cards shown.
    void tilesAndFailedLoads()
    {
        m_server->route("GET", kList,
            FakeBackend::Reply::envelope(
                sources({ source(1, 1), source(2, 1), source(3, 1), source(4, 1), source(5, 1) })));
        Fixture f;
        QCOMPARE(f.vm.tileCount(), 0);
        QVERIFY(load(f.vm));
        QCOMPARE(f.vm.tileCount(), 5);
        m_server->route("GET", kList, FakeBackend::Reply::envelope("{\"sources\":[]}"));
        QVERIFY(load(f.vm));
        QCOMPARE(f.vm.count(), 5);
        m_server->route("GET", kList, FakeBackend::Reply::envelope("null", 500));
        QVERIFY(load(f.vm));
        QVERIFY(f.vm.loadFailed());
        QVERIFY(!f.vm.showNoNetwork());
        QCOMPARE(f.vm.tileCount(), 5);

        Fixture empty;
        QVERIFY(load(empty.vm));
        QVERIFY(empty.vm.showNoNetwork());
        QCOMPARE(empty.vm.tileCount(), 0);
    }

    // The add tile without a cached platform list: a failed request says why and opens nothing.
    void addTileNeedsThePlatforms()
    {
        m_server->route("GET", kPlatforms, FakeBackend::Reply::envelope("null", 400, QStringLiteral("服务繁忙")));
        Fixture f;
        QSignalSpy opened(&f.vm, &SourceManageVM::openPlatformSheet);
        QVERIFY(TestSupport::awaitVoid(f.vm.addSource()));
        QCOMPARE(opened.size(), 0);
        QCOMPARE(m_recorder.toasts.value(0), QStringLiteral("参数错误")); // the request's own error text
        m_server->route("GET", kPlatforms, FakeBackend::Reply::envelope(kPlatformList));
        QVERIFY(TestSupport::awaitVoid(f.vm.addSource()));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(m_recorder.count(TrackClick::addPlatformContent), 1);
        QCOMPARE(
            f.vm.platforms().value(0).toMap().value(QStringLiteral("tips")).toString(), QStringLiteral("复制主页链接"));
    }

    // Paging: offsets 0, 20, 40 by 20; a failed load-more changes nothing and asks for the same
    // page again; a refresh replaces every row; a failed first page shows the no-network blank.
    void createdTopicsPaging()
    {
        int failNext = 0;
        m_server->route("GET", kCreated, [&failNext](const FakeBackend::Received &r) {
            if (failNext > 0) {
                --failNext;
                return FakeBackend::Reply::envelope("null", 500);
            }
            const int offset = r.queryValue(QStringLiteral("offset")).toInt();
            return FakeBackend::Reply::envelope(QStringLiteral(R"({"has_more":%1,"data":[{"id":%2,"title":"主题%2"}]})")
                                                    .arg(offset < 40 ? "true" : "false")
                                                    .arg(offset + 1)
                                                    .toUtf8());
        });
        CreateListViewModel vm;
        EasyRefreshController controller;
        vm.setController(&controller);
        QVERIFY(TestSupport::awaitVoid(vm.getListData(false)));
        QVERIFY(TestSupport::awaitVoid(vm.getListData(true)));
        failNext = 1;
        QVERIFY(TestSupport::awaitVoid(vm.getListData(true)));
        QCOMPARE(vm.count(), 2);
        QVERIFY(!vm.showNetError());
        QVERIFY(TestSupport::awaitVoid(vm.getListData(true)));
        QCOMPARE(vm.count(), 3);
        QStringList offsets;
        for (const auto &request : m_server->requestsTo(kCreated)) {
            offsets << request.queryValue(QStringLiteral("offset"));
            QCOMPARE(request.queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        }
        QCOMPARE(offsets, QStringList({ "0", "20", "40", "40" }));
        QCOMPARE(vm.hasMore(), std::optional<bool>(false));

        // A topic created elsewhere reloads the first page, replacing the rows.
        EventBusUtil::fire(CreateSubjectEvent { 7 });
        QTRY_COMPARE(m_server->requestsTo(kCreated).size(), 5);
        QTRY_COMPARE(vm.count(), 1);
        failNext = 1;
        QVERIFY(TestSupport::awaitVoid(vm.getListData(false)));
        QVERIFY(vm.showNetError());
        QCOMPARE(vm.count(), 1);
    }

    // The applications list shows applications as cards: an application offline is labelled so.
    void applicationsAsCards()
    {
        m_server->route("GET", kApplies,
            FakeBackend::Reply::envelope(R"({"data":[{"apply_id":"a1","topic_title":"申请一","status":1}]})"));
        ApplyListViewModel vm;
        QVERIFY(TestSupport::awaitVoid(vm.getListData(false)));
        const CreateSubjectCardView card = vm.topicAt(0);
        QCOMPARE(card.title, QStringLiteral("申请一"));
        QCOMPARE(card.statusLabel, QStringLiteral("主题已下线"));
        QVERIFY(!card.hasId);
        QCOMPARE(card.id, QString());
        QCOMPARE(vm.hasMore(), std::nullopt);
        // Without an id the offline entry sends nothing.
        QVERIFY(TestSupport::awaitVoid(vm.offlineTask(0)));
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/topic/v1/offline")).isEmpty());
    }

    // Taking a topic offline: true and the card labelled offline; a refusal without a message says
    // "网络异常" and changes nothing.
    void offline()
    {
        m_server->route("GET", kCreated,
            FakeBackend::Reply::envelope(R"({"data":[{"id":3,"title":"甲","status":0,"audit_state":1}]})"));
        QList<FakeBackend::Reply> replies { FakeBackend::Reply::envelope("null", 500, QString()),
            FakeBackend::Reply::envelope("null") };
        m_server->route("POST", "/tarvo/topic/v1/offline",
            [&replies](const FakeBackend::Received &) { return replies.takeFirst(); });
        CreateListViewModel vm;
        QVERIFY(TestSupport::awaitVoid(vm.getListData(false)));
        QVERIFY(TestSupport::awaitVoid(vm.offlineTask(0)));
        QCOMPARE(m_recorder.toasts.value(0), QStringLiteral("网络异常"));
        QCOMPARE(vm.topicAt(0).status, 0);
        QCOMPARE(vm.topicAt(0).id, QStringLiteral("3"));
        QVERIFY(TestSupport::awaitVoid(vm.offlineTask(0)));
        QCOMPARE(vm.topicAt(0).statusLabel, QStringLiteral("主题已下线"));
        QVERIFY(!vm.topicAt(0).canOffline);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/topic/v1/offline")).value(1).body,
            QByteArray(R"({"topic_id":3})"));
    }
};

int runSourceManageTests(int argc, char **argv)
{
    TestSourceManage tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_source_manage.moc"
