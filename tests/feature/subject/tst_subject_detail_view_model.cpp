// The topic page's view model against the loopback back end: the count texts, the load cycle with
// its isLoading guard, failures, and a login or logout that arrives while the list still refreshes.
#include "common/event_bus/event_bus_util.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/subject/subject_detail_view_model.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>

using TestSupport::awaitVoid;

namespace {
const QString kDetail = QStringLiteral("/tarvo/api/v1/topics/42/");

std::shared_ptr<TopicBeanData> brief()
{
    auto topic = std::make_shared<TopicBeanData>(42, QStringLiteral("简介标题"));
    topic->icon = QStringLiteral("https://img.example/brief.png");
    return topic;
}
} // namespace

class TestSubjectDetailViewModel : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    int detailRequests() const { return int(m_server->requestsTo(kDetail).size()); }

private Q_SLOTS:
    void initTestCase()
    {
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
        m_server->clearRequests();
        m_server->route("GET", kDetail,
            FakeBackend::Reply::envelope(
                R"({"id":42,"title":"航天观察","icon":"https://img.example/detail.png","kind":2,)"
                R"("subscribeCount":12345,"total_content":1001,"weeklyUpdate":0,)"
                R"("creator":{"user_id":5,"username":"小鱼"}})"));
    }

    void countText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1000";
        QTest::newRow("1001") << qint64(1001) << "1k";
        QTest::newRow("1999") << qint64(1999) << "2k";
        QTest::newRow("2000") << qint64(2000) << "2k";
        QTest::newRow("1550") << qint64(1550) << "1.6k";
        QTest::newRow("12345") << qint64(12345) << "12.3k";
        QTest::newRow("999999") << qint64(999999) << "1000k";
    }
    void countText()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(SubjectDetailViewModel::stringFromCount(count), text);
    }

    // Before a load the brief record speaks; after it the loaded one, the header keeping its icon.
    void loadFillsTheHeader()
    {
        SubjectDetailViewModel vm(brief());
        QCOMPARE(vm.title(), QStringLiteral("简介标题"));
        QCOMPARE(vm.getSubscribeCount(), QStringLiteral("0"));
        QVERIFY(!vm.showWeaklyUpdate());
        QCOMPARE(vm.topicId(), QStringLiteral("42"));
        QSignalSpy finished(&vm, &SubjectDetailViewModel::detailLoadFinished);
        QVERIFY(awaitVoid(vm.loadDetailAndListData()));
        QVERIFY(vm.topicDetail());
        QVERIFY(vm.firstLoadData());
        QVERIFY(vm.isLoading()); // until the list has refreshed
        QCOMPARE(finished.size(), 1);
        QCOMPARE(vm.title(), QStringLiteral("航天观察"));
        QCOMPARE(vm.icon(), QStringLiteral("https://img.example/detail.png"));
        QCOMPARE(vm.noChangeIcon(), QStringLiteral("https://img.example/brief.png"));
        QCOMPARE(vm.kind(), qint64(2));
        QVERIFY(!vm.isEvent());
        QCOMPARE(vm.creatorName(), QStringLiteral("小鱼"));
        QCOMPARE(vm.getSubscribeCount(), QStringLiteral("12.3k"));
        QCOMPARE(vm.totalCount(), QStringLiteral("1k"));
        QCOMPARE(vm.weaklyUpdate(), QStringLiteral("0"));
        QVERIFY(!vm.showWeaklyUpdate());
        QVERIFY(!vm.errorMsg());
    }

    // While a cycle runs a second load returns at once and sends nothing.
    void isLoadingGuard()
    {
        SubjectDetailViewModel vm(brief());
        FakeBackend::Reply slow = FakeBackend::Reply::envelope(R"({"id":42})");
        slow.delayMs = 100;
        m_server->route("GET", kDetail, slow);
        auto first = vm.loadDetailAndListData();
        QVERIFY(vm.isLoading());
        QVERIFY(awaitVoid(vm.loadDetailAndListData(), 50));
        QVERIFY(awaitVoid(std::move(first)));
        // The list is still refreshing: the loaded record is there, isLoading still guards.
        QVERIFY(awaitVoid(vm.loadDetailAndListData(), 50));
        QCOMPARE(detailRequests(), 1);
        vm.setIsLoading(false);
        QVERIFY(awaitVoid(vm.loadDetailAndListData()));
        QCOMPARE(detailRequests(), 2);
    }

    // A failure leaves no record and its text once; the list still loads its first page.
    void failureStillStartsTheList()
    {
        SubjectDetailViewModel vm(brief());
        QVERIFY(awaitVoid(vm.loadDetailAndListData()));
        m_server->route("GET", kDetail, FakeBackend::Reply::json(R"({"status":600})"));
        vm.setIsLoading(false);
        QSignalSpy first(&vm, &SubjectDetailViewModel::firstLoadDataChanged);
        vm.refreshAll();
        QVERIFY(!vm.firstLoadData());
        QTRY_VERIFY(vm.firstLoadData());
        QCOMPARE(first.size(), 2);
        QVERIFY(!vm.topicDetail());
        QCOMPARE(vm.title(), QStringLiteral("简介标题"));
        QCOMPARE(vm.getSubscribeCount(), QStringLiteral("0"));
        QCOMPARE(vm.takeErrorMsg(), QStringLiteral("主题不见啦，先看看其他主题吧~"));
        QCOMPARE(vm.takeErrorMsg(), QString());
    }

    // A login or logout while the list still refreshes is kept and runs when the refresh ends.
    void loginDuringListRefreshReloadsAfterIt_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("login") << 1;
        QTest::newRow("logout") << 0;
    }
    void loginDuringListRefreshReloadsAfterIt()
    {
        QFETCH(int, status);
        if (status == 0) {
            // A logout changes the login only for a page opened logged in.
            UserBeanData user;
            user.uid = 5;
            user.token = QStringLiteral("tok-5");
            UserModel::get().saveUserData(user);
        }
        SubjectDetailViewModel vm(brief());
        vm.refreshAll();
        QTRY_VERIFY(vm.firstLoadData()); // the list starts its refresh now; isLoading stays up
        QVERIFY(vm.isLoading());
        EventBusUtil::fire(LoginEvent { status });
        QTRY_VERIFY(vm.reloadPending());
        TestSupport::spin(30);
        QCOMPARE(detailRequests(), 1);
        QVERIFY(vm.firstLoadData()); // the running list refresh is not stranded
        QSignalSpy started(&vm, &SubjectDetailViewModel::reloadStarted);
        vm.setIsLoading(false); // the list finished
        QCOMPARE(started.size(), 1);
        QVERIFY(!vm.firstLoadData());
        QTRY_VERIFY(vm.firstLoadData());
        QCOMPARE(detailRequests(), 2);
        QVERIFY(!vm.reloadPending());
    }

    // With no cycle running a login reloads at once, and a repeated announcement of it does not; a
    // disposed model ignores logins.
    void loginWhenIdleAndAfterDispose()
    {
        SubjectDetailViewModel vm(brief());
        EventBusUtil::fire(LoginEvent { 1 });
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(detailRequests(), 1);
        QTRY_VERIFY(vm.firstLoadData());
        vm.setIsLoading(false);
        vm.dispose();
        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin(50);
        QCOMPARE(detailRequests(), 1);
    }
};

QObject *makeSubjectDetailViewModelTest()
{
    return new TestSubjectDetailViewModel;
}

#include "tst_subject_detail_view_model.moc"
