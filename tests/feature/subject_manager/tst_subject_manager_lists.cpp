// The two content tabs' view models against the loopback back end: paging and deleting synced
// items, and the manual tab's links: the status poll (with a short injected interval) moving tasks
// through checking, processing, success and failed, finished links moving into the items without
// duplicates among the first 20, retry, deletion, load-more and the tip banner's preference.
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/qz_list_view_handler.h"
#include "fake_backend.h"
#include "feature/subject_manager/subject_manager_feed_list_vm.h"
#include "feature/subject_manager/subject_manager_prefs.h"
#include "feature/subject_manager/subject_manager_source_vm.h"
#include "model/live/live_feed.h"
#include "subject_manager_tests.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QtTest>
#include <nlohmann/json.hpp>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;
using Status = TopicManagerContentSourceStatus;
using nlohmann::ordered_json;

namespace {

const QString kFeedList = QStringLiteral("/tarvo/topic/management/v1/feed-list");
const QString kDeleteFeed = QStringLiteral("/tarvo/api/v1/feed/delete");
const QString kRetry = QStringLiteral("/tarvo/antMove/task/v1/retry");
const QString kDeleteTask = QStringLiteral("/tarvo/antMove/task/v1/delete");
const QString kBatch = QStringLiteral("/tarvo/antMove/task/v1/batchQuery");
const QString kList = QStringLiteral("/tarvo/antMove/task/v1/list");

QByteArray items(int from, int count, bool hasMore, const QString &cursor = QStringLiteral("c"))
{
    ordered_json page = ordered_json::object();
    page["cursor"] = cursor.toStdString();
    if (hasMore) {
        page["has_more"] = true;
    }
    page["data"] = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        page["data"].push_back({ { "id", from + i }, { "title", "条目" + std::to_string(from + i) } });
    }
    return QByteArray::fromStdString(page.dump());
}

// A task as the back end lists it: status, and an item once done.
QByteArray task(const QString &id, int status, std::optional<int> feedId = std::nullopt)
{
    ordered_json t
        = { { "url", "https://a.cn/" + id.toStdString() }, { "status", status }, { "taskId", id.toStdString() } };
    if (feedId) {
        t["feed"] = { { "id", *feedId }, { "title", "链接条目" }, { "readCount", 1 } };
    }
    return QByteArray::fromStdString(t.dump());
}

QByteArray taskList(const QList<QByteArray> &tasks)
{
    return "{\"taskList\":[" + tasks.join(',') + "]}";
}

QList<int> feedIds(const std::vector<SubjectManagerSourceVM::Entry> &entries)
{
    QList<int> ids;
    for (const auto &e : entries) {
        ids << int(e->feed ? e->feed->id.value_or(-1) : -1);
    }
    return ids;
}

QStringList taskIds(const std::vector<SubjectManagerSourceVM::Entry> &entries)
{
    QStringList ids;
    for (const auto &e : entries) {
        ids << e->taskId;
    }
    return ids;
}

} // namespace

class TestSubjectManagerLists : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QObject m_context;
    // The batch lookup's answers by task id, changed by each test as the back end would.
    QHash<QString, QByteArray> m_taskState;

    std::unique_ptr<SubjectManagerSourceVM> makeSource(int pollMs = 20)
    {
        auto vm = std::make_unique<SubjectManagerSourceVM>();
        vm->setTopicId(42);
        vm->setPollInterval(pollMs);
        vm->setContext(&m_context);
        return vm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitVoid(SpUtils::init()));
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }
    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
    }
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        QZToastUtils::resetForTest();
        SpUtils::remove(QString::fromLatin1(SubjectManagerPrefs::firstBanner));
        SpUtils::remove(QString::fromLatin1(SubjectManagerPrefs::secondBanner));
        m_server->clearRequests();
        m_taskState.clear();
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(1, 3, false)));
        m_server->route("POST", kDeleteFeed, FakeBackend::Reply::envelope("null"));
        m_server->route("POST", kRetry, FakeBackend::Reply::envelope("null"));
        m_server->route("POST", kDeleteTask, FakeBackend::Reply::envelope("null"));
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({})));
        m_server->route("GET", kBatch, [this](const FakeBackend::Received &r) {
            QList<QByteArray> answer;
            for (const QString &id : r.queryValue(QStringLiteral("taskIds")).split(QLatin1Char(','))) {
                if (m_taskState.contains(id)) {
                    answer << m_taskState.value(id);
                }
            }
            return FakeBackend::Reply::envelope(taskList(answer));
        });
    }

    // Synced tab: a first page, the next page by cursor, and a reply without "has_more".
    void syncedPaging()
    {
        SubjectManagerFeedListVM vm;
        vm.setTopicId(42);
        // The rows, and the rows under the frame's top area, pass the item-model checks; a page
        // loaded more is inserted after the rows, a read redraws its row only.
        QAbstractItemModelTester rowsTester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester viewTester(vm.listRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(1, 20, true, QStringLiteral("p2"))));
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.count(), 20);
        QCOMPARE(vm.listRows()->rowCount(), 21);
        QVERIFY(vm.hasMore());
        QVERIFY(!vm.isFirstLoading());
        QSignalSpy inserted(vm.listRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(vm.listRows(), &QAbstractItemModel::modelReset);
        QSignalSpy redrawn(vm.listRows(), &QAbstractItemModel::dataChanged);
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(21, 2, false)));
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(vm.count(), 22);
        QVERIFY(!vm.hasMore());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 21);
        auto *opened = qobject_cast<LiveFeed *>(vm.tapFeed(3).value<QObject *>());
        QCOMPARE(opened, vm.feedAt(3));
        QVERIFY(opened->isLocalRead());
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 4);
        QCOMPARE(resets.count(), 0);
        const auto sent = m_server->requestsTo(kFeedList);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].queryValue(QStringLiteral("generator_type")), QStringLiteral("1"));
        QVERIFY(!sent[0].queryValue(QStringLiteral("cursor")).size());
        QCOMPARE(sent[1].queryValue(QStringLiteral("cursor")), QStringLiteral("p2"));

        // A failed refresh keeps the list and ends the first load all the same.
        SubjectManagerFeedListVM failing;
        m_server->route("GET", kFeedList, FakeBackend::Reply::json("{\"status\":500}"));
        QVERIFY(awaitVoid(failing.refresh()));
        QVERIFY(failing.isEmpty());
        QVERIFY(!failing.isFirstLoading());
    }

    // Deleting: the item goes after the server accepted; a failure keeps it and says why; a second
    // deletion while one runs sends nothing.
    void syncedDelete()
    {
        SubjectManagerFeedListVM vm;
        vm.setTopicId(42);
        vm.setContext(&m_context);
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.count(), 3);

        // This test opens no read history: pruning it fails, which the delete only logs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^read history keeps deleted item 2$"));
        auto first = vm.deleteFeed(2);
        auto second = vm.deleteFeed(3);
        QCOMPARE(awaitFor(std::move(second)), std::optional<bool>(false));
        QCOMPARE(awaitFor(std::move(first)), std::optional<bool>(true));
        QCOMPARE(m_server->requestsTo(kDeleteFeed).size(), 1);
        QCOMPARE(vm.count(), 2);
        QCOMPARE(vm.feedIdAt(1), QStringLiteral("3"));
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("删除成功"));

        m_server->route("POST", kDeleteFeed, FakeBackend::Reply::json("{\"status\":501}"));
        QCOMPARE(awaitFor(vm.deleteFeed(1)), std::optional<bool>(false));
        QCOMPARE(vm.count(), 2);
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("用户无权限"));
    }

    // The poll asks only about checking links and moves them through their states.
    void pollMovesTasks()
    {
        m_server->route("GET", kList,
            FakeBackend::Reply::envelope(taskList({ task("1", 0), task("2", 0), task("3", 0), task("4", 2) })));
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(100, 2, false)));
        auto vm = makeSource();
        QVERIFY(awaitVoid(vm->refresh()));
        QCOMPARE(taskIds(vm->links()), (QStringList { "1", "2", "3", "4" }));
        QVERIFY(vm->animating());

        // First answer: 1 processing, 2 failed, 3 done but its item not there yet (still checking).
        m_taskState = { { "1", task("1", 5) }, { "2", task("2", 2) }, { "3", task("3", 1) } };
        m_server->clearRequests();
        QTRY_COMPARE(int(vm->links()[1]->state()), int(Status::failed));
        QCOMPARE(int(vm->links()[0]->state()), int(Status::processing));
        QCOMPARE(int(vm->links()[2]->state()), int(Status::checking));
        // The failed link is never asked about.
        for (const auto &asked : m_server->requestsTo(kBatch)) {
            QVERIFY(!asked.queryValue(QStringLiteral("taskIds")).contains(QLatin1Char('4')));
        }

        // Then 3 is done with its item: it leaves the links for the top of the items.
        m_taskState = { { "3", task("3", 1, 900) } };
        m_server->clearRequests();
        QTRY_COMPARE(vm->linkCount(), 3);
        QCOMPARE(taskIds(vm->links()), (QStringList { "1", "2", "4" }));
        QCOMPARE(feedIds(vm->contents()), (QList<int> { 900, 100, 101 }));
        QCOMPARE(int(vm->contents()[0]->state()), int(Status::success));
        QVERIFY(vm->hasSectionHeader());

        // No link is checking any more: the turning stops though 1 is still processing, and the
        // poll asks nothing.
        QTRY_VERIFY(!vm->animating());
        m_server->clearRequests();
        const int cycles = vm->pollCycles();
        QTRY_VERIFY(vm->pollCycles() >= cycles + 2);
        QCOMPARE(m_server->requestsTo(kBatch).size(), 0);
    }

    // Several links finishing in one cycle go to the top in reverse order, except an item already
    // among the first 20 (counted after the links before it went in); one further down is shown twice.
    void finishedLinksWithoutDuplicates()
    {
        m_server->route(
            "GET", kList, FakeBackend::Reply::envelope(taskList({ task("1", 0), task("2", 0), task("3", 0) })));
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(100, 25, true)));
        auto vm = makeSource();
        QVERIFY(awaitVoid(vm->refresh()));
        m_taskState = { { "1", task("1", 1, 900) }, { "2", task("2", 1, 118) }, { "3", task("3", 1, 120) } };
        QTRY_COMPARE(vm->linkCount(), 0);
        QCOMPARE(vm->contentCount(), 25 + 2);
        QCOMPARE(feedIds(vm->contents()).mid(0, 3), (QList<int> { 120, 900, 100 }));
        QVERIFY(!vm->hasSectionHeader());
    }

    // Retry: the row turns without buttons, then is checked again; a refused retry fails it again.
    void retry()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({ task("5", 2) })));
        auto vm = makeSource(60000);
        QVERIFY(awaitVoid(vm->refresh()));
        auto entry = vm->links()[0];
        auto pending = vm->retryLink(entry);
        QCOMPARE(entry->status, SubjectManagerSourceVM::kRetryingStatus);
        QCOMPARE(int(entry->state()), int(Status::processing));
        QVERIFY(vm->animating());
        QVERIFY(awaitVoid(std::move(pending)));
        QCOMPARE(int(entry->state()), int(Status::checking));

        entry->status = 2;
        m_server->route("POST", kRetry, FakeBackend::Reply::json("{\"status\":1101}"));
        QVERIFY(awaitVoid(vm->retryLink(entry)));
        QCOMPARE(int(entry->state()), int(Status::failed));
        QVERIFY(!vm->animating());
    }

    // Deleting a failed link (1101 counts as done) and a parsed item; a refused deletion stays.
    void deleteEntries()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({ task("6", 2), task("7", 2) })));
        auto vm = makeSource(60000);
        QVERIFY(awaitVoid(vm->refresh()));
        m_server->route("POST", kDeleteTask, FakeBackend::Reply::json("{\"status\":1101}"));
        QCOMPARE(awaitFor(vm->deleteEntry(vm->links()[0])), std::optional<bool>(true));
        QCOMPARE(taskIds(vm->links()), QStringList { "7" });

        m_server->route("POST", kDeleteTask, FakeBackend::Reply::json("{\"status\":500}"));
        QCOMPARE(awaitFor(vm->deleteEntry(vm->links()[0])), std::optional<bool>(false));
        QCOMPARE(vm->linkCount(), 1);

        QCOMPARE(awaitFor(vm->deleteEntry(vm->contents()[1])), std::optional<bool>(true));
        QCOMPARE(feedIds(vm->contents()), (QList<int> { 1, 3 }));
        QCOMPARE(m_server->requestsTo(kDeleteFeed).last().body, QByteArray("{\"feed_id\":2}"));
    }

    // An empty tab: the banner may show after the first refresh and no more once a link is added.
    // Load-more without more items ends at once without a request.
    void emptyTabAndAddedLink()
    {
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(1, 0, false)));
        auto vm = makeSource(60000);
        QVERIFY(!vm->hasContent().isValid());
        QVERIFY(awaitVoid(vm->refresh()));
        QVERIFY(vm->isEmpty());
        QCOMPARE(vm->hasContent(), QVariant(false));
        QVERIFY(!vm->doNotShowTipBanner());
        m_server->clearRequests();
        QVERIFY(awaitVoid(vm->loadMore()));
        QCOMPARE(m_server->requestsTo(kFeedList).size(), 0);

        vm->addTask(QStringLiteral("https://a.cn/new"), QStringLiteral("9001"));
        QCOMPARE(vm->linkCount(), 1);
        QCOMPARE(int(vm->links()[0]->state()), int(Status::checking));
        QCOMPARE(vm->hasContent(), QVariant(true));
        QVERIFY(vm->doNotShowTipBanner());
        QVERIFY(vm->animating());
        QVERIFY(!vm->isEmpty());

        // The next refresh lists the task once, from the back end.
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({ task("9001", 0) })));
        QVERIFY(awaitVoid(vm->refresh()));
        QCOMPARE(taskIds(vm->links()), QStringList { "9001" });
        QVERIFY(vm->localLinks().empty());
    }

    // The manual tab's two sections, and the flat list the page's frame makes of them, pass the
    // item-model checks: a page loaded more inserts its rows, a poll that changes one task redraws
    // that row only, a finished task leaves the links for the top of the items, a tap redraws its
    // item's row, a deletion removes its row; none of it resets the list.
    void manualTabModels()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({ task("1", 0), task("2", 0) })));
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(100, 3, true, QStringLiteral("p2"))));
        auto vm = makeSource();
        const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
        QAbstractItemModelTester linksTester(vm->linkRows(), mode);
        QAbstractItemModelTester contentsTester(vm->contentRows(), mode);
        // As SubjectHeaderList sets it up: the top area, then the links, then the items, each
        // section under a header row.
        QZListViewHandler frame;
        frame.setHasSectionHeader(true);
        frame.setSectionCount(3);
        frame.setSectionModels({ QVariant::fromValue<QObject *>(nullptr),
            QVariant::fromValue<QObject *>(vm->linkRows()), QVariant::fromValue<QObject *>(vm->contentRows()) });
        QAbstractItemModelTester frameTester(&frame, mode);
        const auto recordAt
            = [&frame](int flat) { return frame.data(frame.index(flat), QZListViewHandler::RecordRole).toMap(); };

        QSignalSpy contentResets(vm->contentRows(), &QAbstractItemModel::modelReset);
        QVERIFY(awaitVoid(vm->refresh()));
        QCOMPARE(contentResets.count(), 1);
        // 0 top, 1 links' header, 2-3 links, 4 items' header, 5-7 items
        QCOMPARE(frame.rowCount(), 8);
        QCOMPARE(recordAt(2).value("taskId").toString(), QStringLiteral("1"));
        QCOMPARE(recordAt(5).value("feedId").toString(), QStringLiteral("100"));

        QSignalSpy resets(&frame, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&frame, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&frame, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&frame, &QAbstractItemModel::dataChanged);
        const auto recordsChanged = [&changed] {
            QList<int> rows;
            for (const QList<QVariant> &signal : std::as_const(changed)) {
                if (signal.at(2).value<QList<int>>().contains(QZListViewHandler::RecordRole)) {
                    rows << signal.at(0).value<QModelIndex>().row();
                }
            }
            changed.clear();
            return rows;
        };

        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope(items(103, 2, false)));
        QVERIFY(awaitVoid(vm->loadMore()));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 8);
        QCOMPARE(inserted.first().at(2).toInt(), 9);
        QCOMPARE(recordAt(9).value("feedId").toString(), QStringLiteral("104"));
        inserted.clear();
        recordsChanged();

        // Task 1 fails: its row redraws, nothing else.
        m_taskState = { { "1", task("1", 2) } };
        QTRY_COMPARE(recordAt(2).value("state").toInt(), int(Status::failed));
        QCOMPARE(recordsChanged(), QList<int> { 2 });
        QCOMPARE(inserted.count() + removed.count(), 0);

        // Task 2 is done with its item: its row goes, the item comes first among the items.
        m_taskState = { { "2", task("2", 1, 900) } };
        QTRY_COMPARE(vm->linkCount(), 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 3);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 4);
        QCOMPARE(recordAt(4).value("feedId").toString(), QStringLiteral("900"));
        QCOMPARE(recordAt(4).value("state").toInt(), int(Status::success));
        removed.clear();
        recordsChanged();

        // A tap marks the item read on its live record: its row redraws.
        QVERIFY(!vm->contentRows()->liveAt(1)->isLocalRead());
        auto *opened = qobject_cast<LiveFeed *>(vm->tapContent(1).value<QObject *>());
        QVERIFY(opened);
        QCOMPARE(opened, vm->contentRows()->liveAt(1).data());
        QVERIFY(opened->isLocalRead());
        QCOMPARE(recordsChanged(), QList<int> { 5 });
        QVERIFY(recordAt(5).value("feed").value<FeedBeanData>().isLocalReadValue());

        // Deleting an item removes its row.
        QCOMPARE(awaitFor(vm->deleteEntry(vm->contents()[2])), std::optional<bool>(true));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 6);
        QCOMPARE(feedIds(vm->contents()), (QList<int> { 900, 100, 102, 103, 104 }));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(contentResets.count(), 1);
    }

    // The poll ends with the tab.
    void pollStopsOnDispose()
    {
        m_server->route("GET", kList, FakeBackend::Reply::envelope(taskList({ task("8", 0) })));
        auto vm = makeSource();
        QVERIFY(awaitVoid(vm->refresh()));
        m_server->clearRequests();
        QTRY_VERIFY(m_server->requestsTo(kBatch).size() >= 1);
        vm->dispose();
        QVERIFY(!vm->isPolling());
        QVERIFY(!vm->pollScheduled());
        // A lookup still on its way ends without starting another cycle.
        const int cycles = vm->pollCycles();
        QVERIFY(TestSupport::awaitVoid(vm->refresh()));
        QVERIFY(!vm->pollScheduled());
        QCOMPARE(vm->pollCycles(), cycles);
    }
};

QObject *makeSubjectManagerListsTest()
{
    return new TestSubjectManagerLists;
}

#include "tst_subject_manager_lists.moc"
