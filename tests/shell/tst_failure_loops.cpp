// The whole window, logged in, with the discover tab (its columns, events and topics pages) and an
// interest and an event topic page open over it, against the fake back end serving the sample
// fixtures: one endpoint that refuses every request with status 403 logs the user out once; no page
// asks again and again, and the credential store is not touched after that one logout.
#include "common/event_bus/event_bus_util.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/discover/discover_event_page_state.h"
#include "feature/discover/discover_global_keys.h"
#include "feature/discover/discover_page_state.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "scene_items.h"
#include "scene_start.h"
#include "shell/link/link_events.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/qz_router.h"
#include "source_folder.h"
#include "test_support.h"
#include "topic_feed_route.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace {

// The credential store, counting what the session does to it.
class CountingStore : public InMemoryProtectedStore
{
public:
    int *operations = nullptr;
    QCoro::Task<void> write(QString key, QString value) override
    {
        ++*operations;
        co_await InMemoryProtectedStore::write(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        ++*operations;
        co_await InMemoryProtectedStore::remove(key);
    }
};

const QString kDiscovery = QStringLiteral("/tarvo/aggr/channel/v1/discovery");
const QString kEvents = QStringLiteral("/tarvo/aggr/incidentTopic/v1/list");
const QString kInterestTopic = QStringLiteral("/tarvo/api/v1/topics/1002/");
const QString kEventTopic = QStringLiteral("/tarvo/api/v1/topics/1001/");
const QString kEventFirstScreen = QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail");
const QString kTopicFeeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");

// One endpoint of one page: a path, and for a path that several pages ask, the page's topic.
struct Endpoint {
    QString path;
    QString topicId;
    bool matches(const FakeBackend::Received &r) const
    {
        return r.path == path && (topicId.isEmpty() || r.queryValue(QStringLiteral("topicId")) == topicId);
    }
};

} // namespace

class TestFailureLoops : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

    // The topic page open for topic `id`.
    static SubjectDetailPageState *topicPage(QQuickItem *root, qint64 id)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->objectName() == QLatin1String("subjectDetailPage")) {
                auto *state = item->property("pageState").value<SubjectDetailPageState *>();
                if (state && state->vm()->topicId() == QString::number(id)) {
                    return state;
                }
            }
        }
        return nullptr;
    }

    static void openTopic(qint64 id, qint64 kind)
    {
        TopicBeanData brief(id, QString());
        brief.kind = kind;
        Navigation::instance().openSubject(QVariant::fromValue(brief), false, true, int(TrackPage::discovery));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_server = std::make_unique<SceneBackend>(SceneBackend::Fixtures);
        // A topic's items are the ones the sample lists file under it.
        installTopicFeedRoute(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->startTrusted());
    }

    void cleanup() { m_server.reset(); }

    // The endpoint of each open page in turn refuses with 403 once the user pulls that page. The
    // bound: the refusing endpoint is asked at most twice (the request refused with the session and
    // the page's one reload after the logout), every page's endpoint at most twice after the
    // refusal, one LoginEvent(0), and the credential store's two removals of that logout and no
    // other write or removal.
    void refusedEndpointLogsOutOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("topicId");
        QTest::newRow("discover columns") << kDiscovery << QString();
        QTest::newRow("discover events") << kEvents << QString();
        QTest::newRow("interest topic") << kInterestTopic << QString();
        QTest::newRow("event topic's timeline") << kTopicFeeds << QStringLiteral("1001");
    }
    void refusedEndpointLogsOutOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, topicId);
        const Endpoint refusing { path, topicId };
        auto asked = [this](const Endpoint &endpoint) {
            QList<FakeBackend::Received> out;
            for (const FakeBackend::Received &r : m_server->requests()) {
                if (endpoint.matches(r)) {
                    out << r;
                }
            }
            return out;
        };
        int storeOperations = 0;
        auto store = std::make_unique<CountingStore>();
        store->operations = &storeOperations;
        UserModel::resetForTest(std::move(store));
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-403");
        UserModel::get().saveUserData(user);
        UserInfo info;
        info.uid = 10086;
        UserModel::get().saveUserInfo(info);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(900, 700);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/App/shell/MyApp.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QZNavigatorObserver::getInstance().navigator());
        QZRouter::connectNavigation();

        EventBusUtil::fire(ToDiscoverEvent { DiscoverTabBarType::event });
        QTRY_VERIFY(DiscoverGlobalKeys::discoverKey() && DiscoverGlobalKeys::discoverEventKey());
        openTopic(1002, 0);
        openTopic(1001, 1);
        QQuickItem *root = view.rootObject();
        QTRY_VERIFY(topicPage(root, 1002) && topicPage(root, 1001));
        SubjectDetailPageState *interest = topicPage(root, 1002);
        SubjectDetailPageState *event = topicPage(root, 1001);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(kDiscovery).isEmpty() && !m_server->requestsTo(kEvents).isEmpty()
                && interest->vm()->topicDetail() && !interest->vm()->isLoading() && event->vm()->topicDetail()
                && !event->vm()->isLoading() && !m_server->requestsTo(kEventFirstScreen).isEmpty(),
            10000);
        TestSupport::spin(500); // what the pages started on their own has ended

        QObject listener;
        int logouts = 0;
        EventBusUtil::listen<LoginEvent>(&listener, [&logouts](const LoginEvent &e) { logouts += e.loginStatus == 0; });
        storeOperations = 0;
        m_server->clearRequests();
        m_server->setReplyFilter([refusing](const FakeBackend::Received &r, FakeBackend::Reply &reply) {
            if (refusing.matches(r)) {
                reply = FakeBackend::Reply::json(R"({"status":403,"desc":"登录已失效"})");
            }
        });
        // The user pulls the page whose endpoint refuses.
        if (path == kDiscovery) {
            qobject_cast<QZDiscoverPageState *>(DiscoverGlobalKeys::discoverKey())->clickCurrentTab();
        } else if (path == kEvents) {
            qobject_cast<QZDiscoverEventPageState *>(DiscoverGlobalKeys::discoverEventKey())->clickCurrentTab();
        } else {
            (path == kInterestTopic ? interest : event)->refreshAll();
        }
        QTRY_COMPARE(logouts, 1);
        QVERIFY(UserModel::get().isTokenEmpty());
        QCOMPARE(storeOperations, 2); // "user" and "user_info" removed
        // Long enough for a loop to show: it ran at about 16 requests a second.
        QTest::qWait(3000);
        QCOMPARE(logouts, 1);
        QCOMPARE(storeOperations, 2);
        const Endpoint endpoints[] = { { kDiscovery, {} }, { kEvents, {} }, { kInterestTopic, {} }, { kEventTopic, {} },
            { kEventFirstScreen, {} }, { kTopicFeeds, QStringLiteral("1002") },
            { kTopicFeeds, QStringLiteral("1001") } };
        for (const Endpoint &endpoint : endpoints) {
            const qsizetype n = asked(endpoint).size();
            QVERIFY2(n <= 2,
                qPrintable(
                    endpoint.path + QLatin1Char(' ') + endpoint.topicId + QStringLiteral(": ") + QString::number(n)));
        }
        // The pages that reload on a login change did so once, logged out.
        QTRY_COMPARE(m_server->requestsTo(kInterestTopic).size(), 1 + (path == kInterestTopic ? 1 : 0));
        // Refused with the session; asked again, if at all, without it.
        const auto refused = asked(refusing);
        QVERIFY(!refused.isEmpty());
        QVERIFY(refused.first().hasHeader("Authorization"));
        for (qsizetype i = 1; i < refused.size(); ++i) {
            QVERIFY(!refused.at(i).hasHeader("Authorization"));
        }

        m_server->setReplyFilter({});
        QZNavigatorObserver::getInstance().detachForTest();
        QZRouter::disconnectNavigationForTest();
    }
};

QTEST_MAIN(TestFailureLoops)
#include "tst_failure_loops.moc"
