// The subscription manager against the loopback back end: request shapes and signatures, every
// failure the back end can give, the event after the awaited result, the stale-state corrections
// of 601/602 through the start-up wiring, and the "has_subscribe" preference.
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/track/discover_track_util.h"
#include "common/track/track_manager.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subject_subscribe_api.h"
#include "common/widgets/subscribe/subscribe_btn_state.h"
#include "common/widgets/subscribe/subscribe_manager.h"
#include "fake_backend.h"
#include "shell/service_wiring.h"
#include "state_tests.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using TestSupport::awaitFor;

namespace {

const QString kSubscribe = QStringLiteral("/tarvo/api/v1/topics/42/subscribe/");
const QString kUnsubscribe = QStringLiteral("/tarvo/api/v1/topics/42/unsubscribe/");
const QString kList = QStringLiteral("/tarvo/aggr/user/subscribed/v1/list");
const QString kReport = QStringLiteral("/tarvo-pingback/log/report");
const QStringList kCommonKeys = { "version", "appid", "flyer", "app_key_vs", "platform", "client" };

QStringList keysOf(const FakeBackend::Received &r)
{
    QStringList keys;
    for (const auto &[k, v] : r.query) {
        keys << k;
    }
    return keys;
}

void logIn()
{
    UserBeanData user;
    user.uid = 10086;
    user.token = QStringLiteral("tok-123");
    UserModel::get().saveUserData(user);
}

} // namespace

class TestSubscribeManager : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QList<SubjectOperatorEvent> m_events;
    QStringList m_toasts;
    QObject *m_listener = nullptr;
    QObject m_page; // where toasts appear

    QCoro::Task<bool> change(SubscribeActions action, QObject *context, QString topicId = QStringLiteral("42"),
        SubscribeOptions options = {}, std::optional<TrackPage> page = TrackPage::subscribe)
    {
        bool ok = co_await SubscribeManager::get().changeSubscribeStatus(action, context, page, topicId, options);
        co_return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        // The hook the running client installs at start-up.
        ServiceWiring::install();
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
    }

    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
    }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        m_server->clearRequests();
        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":200})"));
        m_events.clear();
        m_listener = new QObject(this);
        EventBusUtil::listen<SubjectOperatorEvent>(
            m_listener, [this](const SubjectOperatorEvent &e) { m_events.append(e); });
        m_toasts.clear();
        QZToastUtils::resetForTest();
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            if (QZToastUtils::instance()->showing()) {
                m_toasts.append(QZToastUtils::instance()->msg());
            }
        });
        SpUtils::remove(QString::fromLatin1(SubscribeManager::kHasSubscribeKey));
        DiscoverTrackUtil::get().setReferId({});
    }

    void cleanup()
    {
        // Click uploads of this test end here, not in the next test's request log.
        QTRY_COMPARE(TrackManager::getInstance().pendingOperations(), 0);
        TestSupport::spin(30);
        delete m_listener;
        QZToastUtils::instance()->disconnect(this);
        QZToastUtils::resetForTest();
        NetworkUtils::setSourceForTest(nullptr);
    }

    // Both changes post "{}" signed over the query followed by "{}", with the id only in the path.
    void changeRequestShape_data()
    {
        QTest::addColumn<SubscribeActions>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("subscribe") << SubscribeActions::toSubscribe << kSubscribe;
        QTest::newRow("unsubscribe") << SubscribeActions::toUnsubscribe << kUnsubscribe;
    }
    void changeRequestShape()
    {
        QFETCH(SubscribeActions, action);
        QFETCH(QString, path);
        logIn();
        m_server->route("POST", path, FakeBackend::Reply::envelope(R"({"has_subscribe":true})"));
        QCOMPARE(awaitFor(change(action, &m_page)), std::optional<bool>(true));
        const auto sent = m_server->requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("POST"));
        QCOMPARE(sent[0].body, QByteArray("{}"));
        QVERIFY(sent[0].sigValid);
        QStringList expected = kCommonKeys;
        expected.insert(5, QStringLiteral("uid"));
        expected << QStringLiteral("sig");
        QCOMPARE(keysOf(sent[0]), expected);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("token tok-123"));
        QVERIFY(m_toasts.isEmpty());
    }

    // The paged list: GET with the caller's query, decoded into the subscription page.
    void subscribedListRequest()
    {
        m_server->route("GET", kList,
            FakeBackend::Reply::envelope(
                R"({"data":[{"id":7,"title":"航天观察"},{"id":8,"title":"咖啡"}],"hasMore":true,"subscribedCount":23})"));
        const ordered_json extra = { { "offset", 0 }, { "limit", 15 }, { "status", 1 } };
        const ordered_json query = BaseRequestParams().makeSignMap(&extra);
        auto task = [](ordered_json q) -> QCoro::Task<BaseResponse<MySubscribeData>> {
            SubjectSubscribeApi api = NetManager::client<SubjectSubscribeApi>();
            BaseResponse<MySubscribeData> r = co_await api.getMySubscribed(q);
            co_return r;
        };
        const auto reply = awaitFor(task(query));
        QVERIFY(reply && reply->data);
        QCOMPARE(reply->data->data->size(), size_t(2));
        QCOMPARE(reply->data->data->at(1).titleText(), QStringLiteral("咖啡"));
        QCOMPARE(reply->data->subscribedCount, std::optional<qint64>(23));
        const auto sent = m_server->requestsTo(kList);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("GET"));
        QVERIFY(sent[0].sigValid);
        QCOMPARE(keysOf(sent[0]).mid(6), QStringList({ "offset", "limit", "status", "sig" }));
        QCOMPARE(sent[0].queryValue("limit"), QStringLiteral("15"));
    }

    // Every outcome: result, toast, events (action and refreshHome) and the session.
    void outcomes_data()
    {
        QTest::addColumn<SubscribeActions>("action");
        QTest::addColumn<int>("status"); // -1: HTTP failure, -2: no connection, -3: not JSON
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<bool>("refreshHome");
        QTest::addColumn<bool>("loggedOut");
        const auto sub = SubscribeActions::toSubscribe;
        const auto unsub = SubscribeActions::toUnsubscribe;
        // The caller passes refreshHome false: accepted changes copy it, corrections always say true.
        QTest::newRow("subscribe 200") << sub << 200 << true << QString() << QList<int> { 1 } << false << false;
        QTest::newRow("unsubscribe 200") << unsub << 200 << true << QString() << QList<int> { 0 } << false << false;
        QTest::newRow("subscribe 600") << sub << 600 << false << "主题不见啦，先看看其他主题吧~" << QList<int> {}
                                       << false << false;
        QTest::newRow("subscribe 601") << sub << 601 << false << "您已订阅该主题" << QList<int> { 1 } << true << false;
        QTest::newRow("unsubscribe 601") << unsub << 601 << false << "您已订阅该主题" << QList<int> { 1 } << true
                                         << false;
        QTest::newRow("subscribe 602") << sub << 602 << false << "您还未订阅该主题哦" << QList<int> { 0 } << true
                                       << false;
        QTest::newRow("unsubscribe 602") << unsub << 602 << false << "您还未订阅该主题哦" << QList<int> { 0 } << true
                                         << false;
        QTest::newRow("subscribe 603") << sub << 603 << false << "该主题已下线，无法订阅了…" << QList<int> {} << false
                                       << false;
        QTest::newRow("unsubscribe 403") << unsub << 403 << false << "登录已失效" << QList<int> {} << false << true;
        QTest::newRow("subscribe 403") << sub << 403 << false << "登录已失效" << QList<int> {} << false << true;
        QTest::newRow("subscribe transport")
            << sub << -1 << false << "网络开小差了，刷新试试～" << QList<int> {} << false << false;
        QTest::newRow("unsubscribe transport")
            << unsub << -1 << false << "网络开小差了，刷新试试～" << QList<int> {} << false << false;
        QTest::newRow("subscribe not json")
            << sub << -3 << false << "网络开小差了，刷新试试～" << QList<int> {} << false << false;
        QTest::newRow("subscribe offline") << sub << -2 << false << "网络异常" << QList<int> {} << false << false;
        QTest::newRow("unsubscribe offline") << unsub << -2 << false << "网络异常" << QList<int> {} << false << false;
    }
    void outcomes()
    {
        QFETCH(SubscribeActions, action);
        QFETCH(int, status);
        QFETCH(bool, result);
        QFETCH(QString, toast);
        QFETCH(QList<int>, events);
        QFETCH(bool, refreshHome);
        QFETCH(bool, loggedOut);
        logIn();
        const QString path = action == SubscribeActions::toSubscribe ? kSubscribe : kUnsubscribe;
        if (status == -1) {
            m_server->route("POST", path, FakeBackend::Reply::json("{}", 502));
        } else if (status == -3) {
            m_server->route("POST", path, FakeBackend::Reply::json("<html>busy</html>"));
        } else if (status == -2) {
            NetworkUtils::setSourceForTest([] { return ConnectivityResult::none; });
        } else {
            QByteArray body = "{\"status\":" + QByteArray::number(status);
            if (status == 403) {
                body += R"(,"desc":"登录已失效")";
            }
            m_server->route("POST", path, FakeBackend::Reply::json(body + "}"));
        }
        SubscribeOptions options;
        options.refreshHome = false;
        QCOMPARE(awaitFor(change(action, &m_page, QStringLiteral("42"), options)), std::optional<bool>(result));
        QTRY_COMPARE(m_events.size(), events.size());
        drain();
        QCOMPARE(m_events.size(), events.size());
        for (int i = 0; i < events.size(); ++i) {
            QCOMPARE(m_events[i].action, events[i]);
            QCOMPARE(m_events[i].topicId, QStringLiteral("42"));
            QCOMPARE(m_events[i].refreshHome, refreshHome);
            QVERIFY(!m_events[i].topicBeanData);
        }
        QCOMPARE(m_toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        QCOMPARE(m_server->requestsTo(path).size(), status == -2 ? 0 : 1);
        QCOMPARE(UserModel::get().isTokenEmpty(), loggedOut);
    }

    // The caller that awaits the change sees its result before any page sees the event.
    void eventFollowsAwaitedResult()
    {
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope("{}"));
        auto caller = [this]() -> QCoro::Task<int> {
            bool ok = co_await change(SubscribeActions::toSubscribe, &m_page);
            co_return ok ? int(m_events.size()) : -1;
        };
        QCOMPARE(awaitFor(caller()), std::optional<int>(0));
        QTRY_COMPARE(m_events.size(), 1);
        QCOMPARE(m_events[0].action, 1);
    }

    // No serialising: two changes of one topic run at once, each announcing its own result.
    void twoChangesOfOneTopicInFlight()
    {
        // The subscribe is answered only after the unsubscribe's result was announced.
        FakeBackend::Reply slow = FakeBackend::Reply::envelope("{}");
        slow.heldUntil = [this] { return !m_events.isEmpty(); };
        m_server->route("POST", kSubscribe, slow);
        m_server->route("POST", kUnsubscribe, FakeBackend::Reply::envelope("{}"));
        std::optional<bool> first, second;
        auto runner
            = [](QCoro::Task<bool> t, std::optional<bool> *out) -> QCoro::Task<void> { *out = co_await std::move(t); };
        auto a = runner(change(SubscribeActions::toSubscribe, &m_page), &first);
        auto b = runner(change(SubscribeActions::toUnsubscribe, &m_page), &second);
        QTRY_VERIFY(first.has_value() && second.has_value());
        QCOMPARE(*first, true);
        QCOMPARE(*second, true);
        QTRY_COMPARE(m_events.size(), 2);
        // The quick unsubscribe answered first; the slow subscribe's event comes last.
        QCOMPARE(m_events[0].action, 0);
        QCOMPARE(m_events[1].action, 1);
        QCOMPARE(m_server->requestsTo(kSubscribe).size(), 1);
        QCOMPARE(m_server->requestsTo(kUnsubscribe).size(), 1);
    }

    // An empty id still reports the click, but sends nothing, shows nothing and gives false.
    // Every button of a topic shows the topic's live flag and count: a change accepted through one
    // button shows on the others at once and moves the count once; a button given an older copy of
    // the topic (a row built again) shows the live state, not the copy's.
    void buttonsShowTheLiveTopic()
    {
        EventBusUtil::fire(LoginEvent { 0 }); // the subscriptions earlier tests accepted go
        TestSupport::spin();
        logIn();
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope("{}"));
        m_server->route("POST", kUnsubscribe, FakeBackend::Reply::envelope("{}"));
        TopicBeanData topic(42, QStringLiteral("话题"));
        topic.setSubscribeCount(10);
        topic.setIsSubscribed(false);
        SubscribeBtnState first;
        SubscribeBtnState second;
        first.setTopic(QVariant::fromValue(topic));
        TopicBeanData older = topic;
        older.setSubscribeCount(3);
        second.setTopic(QVariant::fromValue(older)); // the same live topic: its values stay
        QCOMPARE(second.liveTopic(), first.liveTopic());
        QCOMPARE(second.subscribeCount(), 10);
        QSignalSpy redrawn(&second, &SubscribeBtnState::topicChanged);
        QSignalSpy announced(&second, &SubscribeBtnState::subscribeChanged);

        QVERIFY(TestSupport::awaitVoid(first.onPressed(&m_page)));
        QVERIFY(first.isSubscribed());
        QVERIFY(second.isSubscribed());
        QCOMPARE(first.subscribeCount(), 11);
        QCOMPARE(second.subscribeCount(), 11);
        QCOMPARE(redrawn.count(), 1);
        QTRY_COMPARE(announced.count(), 1);

        {
            SubscribeBtnState rebuilt;
            rebuilt.setTopic(QVariant::fromValue(topic)); // the answer's copy, from before the change
            QVERIFY(rebuilt.isSubscribed());
            QCOMPARE(rebuilt.subscribeCount(), 11);
            QCOMPARE(rebuilt.liveTopic(), first.liveTopic());
        }

        QVERIFY(TestSupport::awaitVoid(second.onPressed(&m_page)));
        QVERIFY(!first.isSubscribed());
        QCOMPARE(first.subscribeCount(), 10);
        QCOMPARE(m_server->requestsTo(kSubscribe).size(), 1);
        QCOMPARE(m_server->requestsTo(kUnsubscribe).size(), 1);

        // A button handed the live topic itself shows it.
        SubscribeBtnState byLive;
        byLive.setTopic(QVariant::fromValue<QObject *>(first.liveTopic()));
        QCOMPARE(byLive.liveTopic(), first.liveTopic());
        EventBusUtil::fire(LoginEvent { 0 }); // the session's subscriptions go with this test
        TestSupport::spin();
    }

    void emptyTopicId()
    {
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, &m_page, QString())), std::optional<bool>(false));
        QTRY_COMPARE(m_server->requestsTo(kReport).size(), 1);
        TestSupport::spin(30);
        for (const auto &r : m_server->requests()) {
            QVERIFY2(!r.path.startsWith(QStringLiteral("/tarvo/api/")), qPrintable(r.path));
        }
        QVERIFY(m_toasts.isEmpty());
        QVERIFY(m_events.isEmpty());
    }

    // From the all-topics page the click carries the discover category, not the caller's refer id.
    void clickReferId_data()
    {
        QTest::addColumn<TrackPage>("page");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("notSent");
        QTest::newRow("all topics") << TrackPage::allTopics << QByteArray("1_77_科技") << QByteArray("caller-ref");
        QTest::newRow("elsewhere") << TrackPage::discovery << QByteArray("caller-ref") << QByteArray("1_77_科技");
    }
    void clickReferId()
    {
        QFETCH(TrackPage, page);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, notSent);
        DiscoverTrackUtil::get().setReferId(QStringLiteral("1_77_科技"));
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope("{}"));
        SubscribeOptions options;
        options.referId = QStringLiteral("caller-ref");
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, &m_page, QStringLiteral("42"), options, page)),
            std::optional<bool>(true));
        QTRY_COMPARE(m_server->requestsTo(kReport).size(), 1);
        const QByteArray body = m_server->requestsTo(kReport)[0].body;
        QVERIFY(body.contains(sent));
        QVERIFY(!body.contains(notSent));
    }

    // The event's topic: from a feed item's summary only id, icon and title; else the caller's record.
    void eventTopicRecord()
    {
        m_server->route("POST", kSubscribe, FakeBackend::Reply::envelope("{}"));
        SubscribeOptions fromFeed;
        FeedBeanDataTopic summary;
        summary.id = 42;
        summary.title = QStringLiteral("航天观察");
        summary.icon = QStringLiteral("https://img.example/42.png");
        summary.description = QStringLiteral("不会带过去");
        summary.kind = 1;
        fromFeed.feedBeanDataTopic = summary;
        fromFeed.topicBeanData = std::make_shared<TopicBeanData>(99, QStringLiteral("被摘要取代"));
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, &m_page, QStringLiteral("42"), fromFeed)),
            std::optional<bool>(true));
        SubscribeOptions fromRecord;
        fromRecord.topicBeanData = std::make_shared<TopicBeanData>(42, QStringLiteral("完整记录"));
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, &m_page, QStringLiteral("42"), fromRecord)),
            std::optional<bool>(true));
        QTRY_COMPARE(m_events.size(), 2);
        const auto &built = m_events[0].topicBeanData;
        QVERIFY(built);
        QCOMPARE(built->id, std::optional<qint64>(42));
        QCOMPARE(built->titleText(), QStringLiteral("航天观察"));
        QCOMPARE(built->iconText(), QStringLiteral("https://img.example/42.png"));
        QVERIFY(!built->description && !built->kind);
        QCOMPARE(m_events[1].topicBeanData, fromRecord.topicBeanData);
    }

    // An unsubscribe stores "has_subscribe" false unless the reply says it is still true; a subscribe
    // never touches it.
    void hasSubscribePreference_data()
    {
        QTest::addColumn<SubscribeActions>("action");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::newRow("unsubscribe, no data")
            << SubscribeActions::toUnsubscribe << QByteArray() << std::optional<bool>(false);
        QTest::newRow("unsubscribe, false") << SubscribeActions::toUnsubscribe
                                            << QByteArray(R"({"has_subscribe":false})") << std::optional<bool>(false);
        QTest::newRow("unsubscribe, still true")
            << SubscribeActions::toUnsubscribe << QByteArray(R"({"has_subscribe":true})") << std::optional<bool>();
        QTest::newRow("subscribe") << SubscribeActions::toSubscribe << QByteArray(R"({"has_subscribe":false})")
                                   << std::optional<bool>();
    }
    void hasSubscribePreference()
    {
        QFETCH(SubscribeActions, action);
        QFETCH(QByteArray, data);
        QFETCH(std::optional<bool>, stored);
        const QString path = action == SubscribeActions::toSubscribe ? kSubscribe : kUnsubscribe;
        m_server->route("POST", path, FakeBackend::Reply::envelope(data));
        QCOMPARE(awaitFor(change(action, &m_page)), std::optional<bool>(true));
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(SubscribeManager::kHasSubscribeKey)), stored);
    }

    // A logged-out subscribe button only asks Navigation for the login; the running client answers
    // with the login sheet over the asking page.
    void loginRequestOpensTheSheet()
    {
        QQmlEngine engine;
        engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: 400; height: 700 }", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(page);
        QQuickWindow window;
        window.resize(400, 700);
        page->setParentItem(window.contentItem());
        window.show();
        const auto sheetShown = [&window] {
            QList<QQuickItem *> pending { window.contentItem() };
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeFirst();
                if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("LoginView"))) {
                    return true;
                }
                pending.append(item->childItems());
            }
            return false;
        };
        QVERIFY(!sheetShown());
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = TrackPage::subscribe;
        Navigation::instance().showLoginSheet(page.get(), options);
        QTRY_VERIFY(sheetShown());
    }

    // Without a context, or once the page is gone, a failure shows nothing but still gives false.
    void noToastWithoutContext()
    {
        m_server->route("POST", kSubscribe, FakeBackend::Reply::json(R"({"status":603})"));
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, nullptr)), std::optional<bool>(false));
        FakeBackend::Reply slow = FakeBackend::Reply::json(R"({"status":603})");
        slow.delayMs = 100;
        m_server->route("POST", kSubscribe, slow);
        auto *page = new QObject;
        std::optional<bool> result;
        auto runner
            = [](QCoro::Task<bool> t, std::optional<bool> *out) -> QCoro::Task<void> { *out = co_await std::move(t); };
        auto running = runner(change(SubscribeActions::toSubscribe, page), &result);
        delete page;
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, false);
        QVERIFY(m_toasts.isEmpty());
    }

    // An id taken from a link stays one path segment: the request reaches that path, or, for a
    // segment of dots that the address would turn back into "..", nothing is sent at all.
    void idStaysInItsSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<bool>("sent");
        QTest::newRow("number") << QStringLiteral("42") << QStringLiteral("42") << true;
        QTest::newRow("dots") << QStringLiteral("..") << QStringLiteral("%2E%2E") << false;
        QTest::newRow("path and query") << QStringLiteral("../user/info?x=1#")
                                        << QStringLiteral("%2E%2E%2Fuser%2Finfo%3Fx%3D1%23") << true;
    }
    void idStaysInItsSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        QFETCH(bool, sent);
        logIn();
        const QString path = SubjectSubscribeApi::topicActionPath(id, QStringLiteral("subscribe"));
        QCOMPARE(path, QStringLiteral("/tarvo/api/v1/topics/") + segment + QStringLiteral("/subscribe/"));
        // On the wire the segment keeps its escaped slashes; the fake back end reads paths decoded.
        const QUrl url(QStringLiteral("https://host") + path);
        QCOMPARE(url.path(QUrl::FullyEncoded).count(QLatin1Char('/')), path.count(QLatin1Char('/')));
        const QString received = url.path();
        m_server->route("POST", received, FakeBackend::Reply::envelope(R"({"has_subscribe":true})"));
        SubscribeOptions options;
        options.refreshHome = false;
        QCOMPARE(awaitFor(change(SubscribeActions::toSubscribe, &m_page, id, options)), std::optional<bool>(sent));
        QStringList paths;
        for (const auto &r : m_server->requests()) {
            if (r.path != kReport) {
                paths << r.path;
            }
        }
        QCOMPARE(paths, sent ? QStringList { received } : QStringList());
    }
};

QTEST_MAIN(TestSubscribeManager)
#include "tst_subscribe_manager.moc"
