#include "common/config/config_manager.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/track/track_net_api.h"
#include "common/widgets/subscribe/subscribed_topics_loader.h"
#include "fake_backend.h"
#include "feature/account/collection_api.h"
#include "feature/account/my_collection_view_model.h"
#include "feature/account/subscribe_list_vm.h"
#include "feature/create_subject/create_list_view_model.h"
#include "feature/create_subject/upload_image_repository.h"
#include "feature/me/push_setting_view_model.h"
#include "feature/web/detail_read_api.h"
#include "test_support.h"

#include <QtTest>
#include <functional>
#include <nlohmann/json.hpp>

using TestSupport::awaitVoid;

namespace {
// A call site that reads the back end's answer itself. Each runs its request once and ends.
struct CallSite {
    const char *name;
    std::function<QCoro::Task<void>()> run;
};

template <typename T> QCoro::Task<void> ignoring(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // the call's own failure; what matters here is the session
    }
}

const QList<CallSite> &callSites()
{
    static const QList<CallSite> sites {
        { "my subscriptions",
            []() -> QCoro::Task<void> {
                SubscribeListVM vm;
                co_await vm.getList();
            } },
        { "my subscriptions, next page",
            []() -> QCoro::Task<void> {
                SubscribeListVM vm;
                co_await vm.getNext();
            } },
        { "a screen's subscribed topics",
            []() -> QCoro::Task<void> {
                SubscribedTopicsLoader loader;
                co_await loader.getList();
            } },
        { "my favourites",
            []() -> QCoro::Task<void> {
                MyCollectionViewModel vm;
                co_await vm.getList(false);
            } },
        { "favourite added", []() { return ignoring(addCollection(1)); } },
        { "push settings",
            []() -> QCoro::Task<void> {
                PushSettingViewModel vm;
                co_await vm.getPushSettings();
            } },
        { "push setting changed",
            []() -> QCoro::Task<void> {
                PushSettingViewModel vm;
                co_await vm.setPushSetting(1, 1);
            } },
        { "created topics",
            []() -> QCoro::Task<void> {
                CreateListViewModel vm;
                co_await vm.getListData(false);
            } },
        { "topic applications",
            []() -> QCoro::Task<void> {
                ApplyListViewModel vm;
                co_await vm.getListData(false);
            } },
        { "remote settings", []() { return ConfigManager::_init(); } },
        { "read report", []() { return markReadTask(1); } },
        { "analytics upload", []() { return ignoring(TrackNetAPI::updateLog("records", QString())); } },
        { "picture upload",
            []() {
                return ignoring(UploadImageRepository::uploadImage(
                    QStringLiteral("a.png"), "picture", nlohmann::ordered_json::object()));
            } },
    };
    return sites;
}

const QByteArray kRefusal = R"({"status":403,"desc":"账号已注销"})";
} // namespace

// A 403 ends the session its request went out with, whichever request it answers and whatever the
// caller makes of the answer: a page that reads a refusal as "no data" (the account cancelled in
// another client) does not keep a user logged in whose every later request is refused.
class TestNetRefusals : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // Every request of the back end answered `body`.
    void answerEverything(const QByteArray &body)
    {
        for (const char *method : { "GET", "POST" }) {
            m_server->routePrefix(QString::fromLatin1(method), QStringLiteral("/"),
                [body](const FakeBackend::Received &) { return FakeBackend::Reply::json(body); });
        }
    }
    static void logIn(const QString &token)
    {
        UserBeanData user;
        user.uid = 7;
        user.token = token;
        QVERIFY(UserModel::get().saveUserData(user));
    }

private Q_SLOTS:
    void init()
    {
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        logIn(QStringLiteral("tok-7"));
    }
    void cleanup()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_hosts.reset();
        delete m_server;
    }

    void refusalEndsTheSession_data()
    {
        QTest::addColumn<int>("site");
        for (int i = 0; i < callSites().size(); ++i) {
            QTest::newRow(callSites()[i].name) << i;
        }
    }
    void refusalEndsTheSession()
    {
        QFETCH(int, site);
        answerEverything(kRefusal);
        QVERIFY(awaitVoid(callSites()[site].run(), 30000));
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests()[0].header("Authorization"), QByteArray("token tok-7"));
        QVERIFY2(UserModel::get().isTokenEmpty(), "the refused session is still held");
    }

    // The other side of the rule: another refusal keeps the session, and so does a 403 to a request
    // of a session that has already made way for a new login.
    void otherRefusalsKeepTheSession()
    {
        answerEverything(R"({"status":1001,"msg":"稍后再试"})");
        SubscribeListVM vm;
        QVERIFY(awaitVoid(vm.getList(), 30000));
        QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-7"));

        bool release = false;
        FakeBackend::Reply held = FakeBackend::Reply::json(kRefusal);
        held.heldUntil = [&release] { return release; };
        m_server->routePrefix("GET", "/", [held](const FakeBackend::Received &) { return held; });
        QCoro::Task<void> former = vm.getList();
        QTRY_COMPARE(m_server->requests().size(), 2);
        logIn(QStringLiteral("tok-8"));
        release = true;
        QVERIFY(awaitVoid(std::move(former), 30000));
        QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-8"));
    }
};

QTEST_MAIN(TestNetRefusals)
#include "tst_net_refusals.moc"
