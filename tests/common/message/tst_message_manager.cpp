// The unread-message count: fetched from the message host, kept across runs, announced on the
// event bus, and the main tab bar's dot that follows it.

#include "common/event_bus/event_bus_util.h"
#include "common/message/message_count_event.h"
#include "common/message/message_manager.h"
#include "common/message/message_net_api.h"
#include "common/net/net_exception.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "nav_fixture.h"
#include "services_fixture.h"
#include "shell/main_tab/qz_bottom_bar_state.h"
#include "shell/service_wiring.h"
#include "shell/shell_hooks.h"
#include "split_hosts.h"
#include "state_tests.h"
#include "test_support.h"

#include <QtTest>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

class TestMessageManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<SplitHosts> m_hosts;
    QObject m_listener;
    int m_events = 0;

    static QString key() { return QString::fromLatin1(MessageManager::kUnreadCountKey); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(freshPreferences());
        EventBusUtil::listen<MessageCountEvent>(&m_listener, [this](const MessageCountEvent &) { ++m_events; });
    }

    void init()
    {
        loginForTest(true);
        m_hosts = std::make_unique<SplitHosts>();
        QVERIFY(m_hosts->start());
        SpUtils::remove(key());
        MessageManager::reloadForTest();
        drain();
        m_events = 0;
    }

    void cleanup() { m_hosts.reset(); }

    void countComesFromTheMessageHost_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("logged"); // the error line a failed fetch leaves
        QTest::newRow("first type") << QByteArray(
            R"({"status":200,"data":{"types":[{"count":7,"type":3},{"count":2,"type":1}]}})")
                                    << 200 << 7 << QString();
        QTest::newRow("count as text") << QByteArray(R"({"status":200,"data":{"types":[{"count":"12","type":1}]}})")
                                       << 200 << 12 << QString();
        QTest::newRow("types empty") << QByteArray(R"({"status":200,"data":{"types":[]}})") << 200 << 0 << QString();
        QTest::newRow("types absent") << QByteArray(R"({"status":200,"data":{}})") << 200 << 0 << QString();
        QTest::newRow("no data") << QByteArray(R"({"status":200})") << 200 << 0 << QString();
        QTest::newRow("refused") << QByteArray(R"({"status":500,"message":"服务繁忙"})") << 200 << 0
                                 << QStringLiteral("^unread count refused: ");
        QTest::newRow("transport failure")
            << QByteArray("oops") << 502 << 0 << QStringLiteral("^unread count failed: Http status error \\[502\\]");
        QTest::newRow("not json") << QByteArray("<html/>") << 200 << 0
                                  << QStringLiteral("^unread count failed: .* is not JSON");
    }

    void countComesFromTheMessageHost()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, httpStatus);
        QFETCH(int, expected);
        QFETCH(QString, logged);
        if (!logged.isEmpty()) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
        }
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v1/msg/count"),
            FakeBackend::Reply::json(reply, httpStatus));
        // A count stored earlier is replaced by every fetch, also by a failed one.
        SpUtils::setInt(key(), 4);
        MessageManager::reloadForTest();
        QCOMPARE(MessageManager::instance().unreadCount(), 4);
        m_events = 0;

        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum()));
        QCOMPARE(MessageManager::instance().unreadCount(), expected);
        QCOMPARE(SpUtils::getInt(key()), std::optional<qint64>(expected));
        QTRY_COMPARE(m_events, 1);

        const QList<FakeBackend::Received> sent
            = m_hosts->message.requestsTo(QStringLiteral("/msg-notification/v1/msg/count"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().sigValid);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("token test-token"));
        QVERIFY(m_hosts->api.requests().isEmpty());
    }

    // The shell's hooks reach the manager: the side bar's dot on the "me" item follows the count.
    void sideBarDotFollowsTheCount()
    {
        ServiceWiring::install();
        QZBottomBarState bar;
        SpUtils::setInt(key(), 3);
        MessageManager::reloadForTest();
        QVERIFY(bar.itemUnread(bar.itemCount() - 1));
        QVERIFY(!bar.itemUnread(0));
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v1/msg/count"),
            FakeBackend::Reply::envelope(R"({"types":[]})"));
        ShellHooks::refreshReadNum();
        QTRY_COMPARE(m_events, 1);
        QVERIFY(!bar.unread());
        QCOMPARE(m_hosts->message.requestsTo(QStringLiteral("/msg-notification/v1/msg/count")).size(), 1);
        ShellHooks::reset();
    }

    void sameCountIsAnnouncedAgain()
    {
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v1/msg/count"),
            FakeBackend::Reply::envelope(R"({"types":[{"count":3,"type":1}]})"));
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum()));
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum()));
        QTRY_COMPARE(m_events, 2);
        QCOMPARE(MessageManager::instance().unreadCount(), 3);
    }

    void storedCountIsReadAtCreation()
    {
        SpUtils::setInt(key(), 9);
        MessageManager::reloadForTest();
        QCOMPARE(MessageManager::instance().unreadCount(), 9);
        SpUtils::remove(key());
        MessageManager::reloadForTest();
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
    }

    // The count is the logged-in user's: logged out it reads 0 and nothing is asked; a login
    // fetches it, a logout clears it (stored too), and a count answered after its session ended
    // is dropped.
    void countFollowsTheLogin()
    {
        const QString path = QStringLiteral("/msg-notification/v1/msg/count");
        bool answer = true;
        m_hosts->message.route(QStringLiteral("GET"), path, [&answer](const FakeBackend::Received &) {
            FakeBackend::Reply reply = FakeBackend::Reply::envelope(R"({"types":[{"count":6,"type":1}]})");
            reply.heldUntil = [&answer] { return answer; };
            return reply;
        });
        SpUtils::setInt(key(), 4);
        loginForTest(false);
        MessageManager::reloadForTest();
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QVERIFY(awaitVoid(MessageManager::instance().refreshReadNum()));
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QVERIFY(m_hosts->message.requestsTo(path).isEmpty());

        loginForTest(true);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(MessageManager::instance().unreadCount(), 6);
        QVERIFY(awaitVoid(UserModel::get().clearUserData()));
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QTRY_COMPARE(SpUtils::getInt(key()), std::optional<qint64>(0));

        loginForTest(true);
        const int asked = int(m_hosts->message.requestsTo(path).size());
        answer = false;
        QCoro::Task<void> late = MessageManager::instance().refreshReadNum();
        QTRY_COMPARE(m_hosts->message.requestsTo(path).size(), asked + 1);
        QVERIFY(awaitVoid(UserModel::get().clearUserData()));
        answer = true;
        QVERIFY(awaitVoid(std::move(late)));
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QCOMPARE(SpUtils::getInt(key()), std::optional<qint64>(0));
    }

    void readClearsOnlyACount_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("events");
        QTest::newRow("count 5") << 5 << 1;
        QTest::newRow("count 0") << 0 << 0;
    }

    void readClearsOnlyACount()
    {
        QFETCH(int, stored);
        QFETCH(int, events);
        SpUtils::setInt(key(), stored);
        MessageManager::reloadForTest();
        m_events = 0;
        MessageManager::instance().read();
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QCOMPARE(SpUtils::getInt(key()), std::optional<qint64>(0));
        drain();
        QCOMPARE(m_events, events);
    }

    void listPagesByCursorOnTheMessageHost()
    {
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"),
            FakeBackend::Reply::envelope(
                R"({"has_more":true,"unread_num":"1","msg_list":[{"msg_id":41,"title":"t","content":"c","jump_url":"","create_time":1765000000}]})"));
        const std::optional<MessListResult> first = awaitFor(getMessageList(std::nullopt));
        QVERIFY(first);
        QCOMPARE(first->unreadNum.get(), 1);
        QCOMPARE(first->msgList->size(), size_t(1));
        QVERIFY(awaitFor(getMessageList(41)));

        const QList<FakeBackend::Received> sent
            = m_hosts->message.requestsTo(QStringLiteral("/msg-notification/v2/msg/list"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        QVERIFY(!sent[0].query.contains({ QStringLiteral("min_cursor"), QString() })
            && sent[0].queryValue(QStringLiteral("min_cursor")).isEmpty());
        QCOMPARE(sent[1].queryValue(QStringLiteral("min_cursor")), QStringLiteral("41"));
        QVERIFY(sent[0].sigValid && sent[1].sigValid);
        QVERIFY(m_hosts->api.requests().isEmpty());
    }

    void listFailuresBecomeNetExceptions()
    {
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"),
            FakeBackend::Reply::envelope("null", 500, QStringLiteral("服务繁忙")));
        QVERIFY_THROWS_EXCEPTION(NetException, awaitFor(getMessageList(std::nullopt)));
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"),
            FakeBackend::Reply::json("{}", 503));
        QVERIFY_THROWS_EXCEPTION(NetException, awaitFor(getMessageList(std::nullopt)));
        // A 200 without data is an empty last page.
        m_hosts->message.route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"),
            FakeBackend::Reply::json(R"({"status":200})"));
        const std::optional<MessListResult> empty = awaitFor(getMessageList(std::nullopt));
        QVERIFY(empty);
        QCOMPARE(empty->unreadNum.get(), 0);
        QCOMPARE(empty->hasMore, std::optional<bool>(false));
        QVERIFY(!empty->msgList);
    }
};

QTEST_MAIN(TestMessageManager)
#include "tst_message_manager.moc"
