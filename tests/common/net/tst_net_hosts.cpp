// Where requests go when they wait: requests made while the stored session loads resume in the
// order they began waiting, and each still reaches the host (API, message, dev) and carries the
// headers its typed client was made with, whatever other callers obtained meanwhile.

#include "common/image/image_fetch_coalescer.h"
#include "common/message/message_manager.h"
#include "common/message/message_net_api.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/discover/discover_net_api.h"
#include "feature/login/user_login_api.h"
#include "services_fixture.h"
#include "silent_protected_store.h"
#include "split_hosts.h"
#include "state_tests.h"
#include "test_support.h"

#include <QtTest>

using nlohmann::ordered_json;

namespace {

constexpr auto kDiscovery = "/tarvo/aggr/channel/v1/discovery";
constexpr auto kCategory = "/tarvo/api/v1/topics/category/";
constexpr auto kCount = "/msg-notification/v1/msg/count";
constexpr auto kList = "/msg-notification/v2/msg/list";
constexpr auto kUnbind = UserLoginApi::kUnbindPath;
constexpr auto kPicture = "/pic/p.png";
constexpr auto kToken = "token tok-7";

QStringList pathsOf(const FakeBackend &server)
{
    QStringList paths;
    for (const auto &r : server.requests()) {
        paths << r.path;
    }
    paths.sort();
    return paths;
}

// Every signed request the server received went out as the stored user's.
void verifyAsTheUser(const FakeBackend &server)
{
    for (const auto &r : server.requests()) {
        QVERIFY2(r.sigValid, qPrintable(r.path));
        QCOMPARE(r.header("Authorization"), QByteArray(kToken));
        QCOMPARE(r.queryValue(QStringLiteral("uid")), QStringLiteral("7"));
    }
}

QCoro::Task<void> discover(int *done)
{
    co_await DiscoverNetApi::getDiscoverHomeClient().getDiscoverTplData(baseRequestParamsSign());
    ++*done;
}

QCoro::Task<void> classification(int *done)
{
    co_await DiscoverNetApi::getDiscoverHomeClient().getAllClassification(baseRequestParamsSign());
    ++*done;
}

QCoro::Task<void> messageList(int *done)
{
    co_await getMessageList(std::nullopt);
    ++*done;
}

QCoro::Task<void> unreadCount(int *done)
{
    co_await MessageManager::instance().refreshReadNum();
    ++*done;
}

QCoro::Task<void> unbind(UserLoginApi api, int *done)
{
    ordered_json params = ordered_json::object();
    params["mobile"] = "13812345678";
    co_await api.unBindingMobile(BaseRequestParams().makeSignMap(&params));
    ++*done;
}

} // namespace

class TestNetHosts : public QObject
{
    Q_OBJECT

    std::unique_ptr<SplitHosts> m_hosts;
    std::unique_ptr<FakeBackend> m_dev;
    SilentProtectedStore *m_store = nullptr;
    std::optional<QCoro::Task<void>> m_load;

    FakeBackend &api() { return m_hosts->api; }
    FakeBackend &message() { return m_hosts->message; }

    // The stored session starts loading and stays loading until the test lets the store answer.
    void startLoading()
    {
        auto silent = std::make_unique<SilentProtectedStore>();
        m_store = silent.get();
        m_store->hold(QStringLiteral("user"), QStringLiteral(R"({"uid":7,"token":"tok-7"})"));
        UserModel::resetForTest(std::move(silent));
        UserModel::setReadTimeoutForTest(600000);
        m_load.emplace(UserModel::get().load());
        QVERIFY(UserModel::get().isLoading());
    }

    void finishLoading()
    {
        m_store->answer();
        QTRY_VERIFY(!UserModel::get().isLoading());
        QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-7"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(freshPreferences()); }

    void init()
    {
        m_hosts = std::make_unique<SplitHosts>();
        QVERIFY(m_hosts->start());
        // A dev host of its own, so the unbinding client's host differs from the selected one.
        m_dev = std::make_unique<FakeBackend>();
        QVERIFY(m_dev->start());
        QSettings s(m_hosts->dir.filePath("settings.ini"), QSettings::IniFormat);
        s.setValue(QString::fromLatin1(SettingKeys::apiDev), m_dev->baseUrl());
        s.sync();
        BuildSettings::reload();
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);

        for (FakeBackend *server : { &api(), &message(), m_dev.get() }) {
            server->route("GET", kDiscovery, FakeBackend::Reply::envelope("{}"));
            server->route("GET", kCategory, FakeBackend::Reply::envelope("[]"));
            server->route("GET", kCount, FakeBackend::Reply::envelope(R"({"types":[{"count":4,"type":1}]})"));
            server->route("GET", kList, FakeBackend::Reply::envelope(R"({"list":[],"has_more":false})"));
            server->route("GET", kUnbind, FakeBackend::Reply::envelope("{}"));
            server->route("GET", kPicture, FakeBackend::Reply { 200, QByteArray("\x89PNG", 4), {}, 0, false });
            server->setUnsignedPathPrefixes({ QStringLiteral("/pic/") });
        }
        startLoading();
    }

    void cleanup()
    {
        if (m_store) {
            m_store->answer();
        }
        QTRY_VERIFY(!UserModel::get().isLoading());
        m_load.reset();
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_store = nullptr;
        m_dev.reset();
        m_hosts.reset();
    }

    // The unread count obtains its client once the load is over, the others before they wait:
    // whichever began waiting first, each request reaches its own host as the user's.
    void requestsMadeDuringTheLoadKeepTheirHosts_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::newRow("message requests first") << QStringList { "count", "list", "discover", "category" };
        QTest::newRow("api requests first") << QStringList { "discover", "category", "count", "list" };
        QTest::newRow("interleaved") << QStringList { "discover", "count", "category", "list" };
    }
    void requestsMadeDuringTheLoadKeepTheirHosts()
    {
        QFETCH(QStringList, order);
        int done = 0;
        std::vector<QCoro::Task<void>> tasks;
        for (const QString &kind : order) {
            if (kind == QLatin1String("count")) {
                tasks.push_back(unreadCount(&done));
            } else if (kind == QLatin1String("list")) {
                tasks.push_back(messageList(&done));
            } else if (kind == QLatin1String("discover")) {
                tasks.push_back(discover(&done));
            } else {
                tasks.push_back(classification(&done));
            }
        }
        drain();
        QVERIFY(api().requests().isEmpty());
        QVERIFY(message().requests().isEmpty());

        finishLoading();
        QTRY_COMPARE(done, 4);
        QCOMPARE(pathsOf(api()), (QStringList { kDiscovery, kCategory }));
        QCOMPARE(pathsOf(message()), (QStringList { kCount, kList }));
        QVERIFY(m_dev->requests().isEmpty());
        verifyAsTheUser(api());
        verifyAsTheUser(message());
        QCOMPARE(MessageManager::instance().unreadCount(), 4);
    }

    // A picture fetched while the message list waits goes out at once, to its own address and
    // without the session; the list still goes to the message host afterwards.
    void messageListDuringTheLoadThenAnImageFetch()
    {
        int done = 0;
        auto list = messageList(&done);
        ImageFetchCoalescer images;
        const auto bytes = TestSupport::awaitFor(images.fetchBytes(api().baseUrl() + kPicture), 10000);
        QVERIFY(bytes);
        QCOMPARE(bytes->size(), 4);
        QVERIFY(UserModel::get().isLoading());
        QCOMPARE(pathsOf(api()), QStringList { kPicture });
        QVERIFY(!api().requests().first().hasHeader("Authorization"));

        finishLoading();
        QTRY_COMPARE(done, 1);
        QCOMPARE(pathsOf(message()), QStringList { kList });
        verifyAsTheUser(message());
        QCOMPARE(pathsOf(api()), QStringList { kPicture });
    }

    // The unbinding client goes to the dev host; an ordinary client made after it to the selected
    // environment's API host, whether both requests wait for the session or the unbinding client
    // is held until the ordinary request is done.
    void unbindingClientThenAnOrdinaryRequest_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("both during the load") << false;
        QTest::newRow("unbinding client held across the other request") << true;
    }
    void unbindingClientThenAnOrdinaryRequest()
    {
        QFETCH(bool, held);
        int done = 0;
        UserLoginApi dev = getDevUserLoginClient();
        std::vector<QCoro::Task<void>> tasks;
        if (!held) {
            tasks.push_back(unbind(dev, &done));
        }
        tasks.push_back(discover(&done));
        finishLoading();
        QTRY_COMPARE(done, held ? 1 : 2);
        if (held) {
            tasks.push_back(unbind(dev, &done));
            QTRY_COMPARE(done, 2);
        }
        QCOMPARE(pathsOf(*m_dev), QStringList { kUnbind });
        QCOMPARE(pathsOf(api()), QStringList { kDiscovery });
        QVERIFY(message().requests().isEmpty());
        verifyAsTheUser(api());
        // The headers are the request's: a client made before the session was in still sends the
        // session's header with a request made after it.
        verifyAsTheUser(*m_dev);
    }
};

LUMO_STATE_TEST_MAIN(TestNetHosts)
#include "tst_net_hosts.moc"
