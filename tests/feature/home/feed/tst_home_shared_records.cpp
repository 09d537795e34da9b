// The home tab sharing its items and topics with other screens, against the sample back end: a card
// keeps what its own answer told (topic line, time text) when other lists answer the same item with
// other shapes, and the last user's subscriptions end with the session (logout, cancellation).
#include "common/live/live_records.h"
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/feed_cell/feed_cell_description.h"
#include "feature/home/subscribe_recommend_viewmodel.h"
#include "feature/login/login_view_state.h"
#include "feature/login/verify_page_state.h"
#include "feature/me/setting_page_state.h"
#include "feature/me/unregister_page_state.h"
#include "feature/subject/subject_detail_list_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject_manager/subject_manager_feed_list_vm.h"
#include "login_routes.h"
#include "model/live/live_topic.h"
#include "opened_detail.h"
#include "sample_backend.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {
constexpr qint64 kItem = 700102;

QByteArray envelope(const QByteArray &data)
{
    return R"({"status": 200, "message": "成功", "data": )" + data + "}";
}
} // namespace

class TestHomeSharedRecords : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    struct Scene {
        QQmlEngine engine;
        QQuickWindow window;
        std::unique_ptr<QObject> root;
        QQuickItem *page() const { return qobject_cast<QQuickItem *>(root.get()); }
    };

    static std::unique_ptr<Scene> openHome()
    {
        auto scene = std::make_unique<Scene>();
        scene->engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        QQmlComponent component(&scene->engine);
        component.setData("import QtQuick\nimport App.feature\nQZHomePage { width: 420; height: 800 }", QUrl());
        scene->root.reset(component.create());
        if (!scene->page()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        scene->window.resize(420, 800);
        scene->page()->setParentItem(scene->window.contentItem());
        scene->window.show();
        return QTest::qWaitForWindowExposed(&scene->window) ? std::move(scene) : nullptr;
    }

    // The visible home card of item `id`.
    static QQuickItem *cardOf(QQuickItem *root, qint64 id)
    {
        for (QQuickItem *cell : TestSupport::visibleItems(root, QStringLiteral("homeSubscribeFeedCell"))) {
            if (cell->property("feed").value<FeedBeanData>().idValue() == id) {
                return cell;
            }
        }
        return nullptr;
    }

    static QString textOf(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> found = TestSupport::visibleItems(root, name);
        return found.isEmpty() ? QString() : found.first()->property("text").toString();
    }

    // The texts of the subscribe buttons of the recommended cards of `topicId`.
    static QStringList buttonTexts(QQuickItem *root, qint64 topicId)
    {
        QStringList texts;
        for (QQuickItem *card : TestSupport::visibleItems(root, QStringLiteral("homeRecommendCard"))) {
            auto *topic = card->property("liveTopic").value<LiveTopic *>();
            if (!topic || topic->id() != topicId) {
                continue;
            }
            for (QQuickItem *button : TestSupport::visibleItems(card, QStringLiteral("recommendSubscribeButton"))) {
                texts << button->childItems().first()->property("text").toString();
            }
        }
        return texts;
    }

    // A login as a new reader does it: phone, code, the sample back end's session.
    static bool signIn()
    {
        LoginViewState pane;
        pane.phoneTextDidChange(QStringLiteral("13812345678"));
        pane.setChecked(true);
        QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
        pane.getCode();
        if (!QTest::qWaitFor([&verify] { return !verify.isEmpty(); }, 10000)) {
            return false;
        }
        VerifyPageState page;
        page.setMobile(QStringLiteral("13812345678"));
        page.setTimeCount(60);
        page.start();
        QSignalSpy done(&page, &VerifyPageState::loginSucceeded);
        page.checkCode(QString::fromLatin1(kSampleLoginCode));
        return QTest::qWaitFor([&done] { return !done.isEmpty(); }, 10000) && UserModel::get().isTokenNotEmpty();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        m_server = std::make_unique<FakeBackend>();
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        m_hosts.reset();
        m_server.reset();
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    }

    // The topic page's list and the topic manager's synced list answer the home card's item in
    // their shapes (the manager's without topic line or favourite, a source without its name):
    // the card keeps its topic line and the time text of the home feed.
    void homeCardKeepsItsTopicLineAndTime()
    {
        // Times of today, so the home feed ("HH:mm") and the topic page ("今天 HH:mm") differ.
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 shown = std::max(now.toMSecsSinceEpoch() - 60 * 1000, now.date().startOfDay().toMSecsSinceEpoch());
        const QByteArray time = QByteArray::number(shown);
        // The back end tells one story: the item belongs to topic 1002 only (the home tab's pages of
        // the other subscribed topics get none of it), and its counts are 27 comments until the
        // topic page is asked, 28 in every answer after that. The home tab's topic pages load the
        // same feed a topic at a time, on a loaded machine after the topic page's answer too: what
        // they get then must be what the back end has by then, not the first count again.
        auto comments = std::make_shared<int>(27);
        const QByteArray base = m_server->baseUrl().toUtf8();
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"),
            [comments, base, time](const FakeBackend::Received &request) {
                const QString topic = request.queryValue(QStringLiteral("topicId"));
                if (!topic.isEmpty() && topic != QLatin1String("1002")) {
                    return FakeBackend::Reply::json(envelope(R"({"cursor": "", "hasMore": false, "data": []})"));
                }
                return FakeBackend::Reply::json(envelope(R"({"cursor": "", "hasMore": false, "data": [{"id": 700102,
                "title": "巷子里的烘焙坊", "text": "店主坚持小批量烘焙。", "url": "", "type": 0, "contentType": 0,
                "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": ")"
                    + base + R"(/static/subject/topic_coffee.png",
                          "kind": 2, "isSubscribed": true},
                "source": {"id": 301, "name": "城市周刊"}, "displayTime": )"
                    + time + R"(, "pushTime": )" + time + R"(, "commentNum": )" + QByteArray::number(*comments)
                    + R"(, "zols": )" + (*comments == 27 ? "81" : "82") + R"(, "isCollected": true}]})"));
            });
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"),
            [comments, time](const FakeBackend::Received &) {
                *comments = 28;
                return FakeBackend::Reply::json(envelope(R"({"cursor": "", "hasMore": false, "data": [{"id": 700102,
                "url": "", "contentType": 0, "type": 0, "source": {"id": 301, "name": "城市周刊"},
                "topic": {"id": 1002, "title": "咖啡与城市生活", "kind": 2}, "displayTime": )"
                    + time + R"(, "pushTime": )" + time + R"(, "commentNum": 28, "zols": 82}]})"));
            });
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/topic/management/v1/feed-list"),
            FakeBackend::Reply::json(envelope(R"({"cursor": "", "has_more": false, "data": [{"id": 700102,
                "type": 0, "title": "巷子里的烘焙坊", "url": "", "contentType": 0, "source": {"id": 301},
                "pushTime": )"
                + time + R"(, "commentNum": 28, "zols": 82}]})")));

        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-shared");
        UserModel::get().saveUserData(user);
        auto scene = openHome();
        QVERIFY(scene);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(scene->page(), kItem), 10000);
        QQuickItem *card = cardOf(scene->page(), kItem);
        const QString homeTime = textOf(card, QStringLiteral("footerTime"));
        QVERIFY(!homeTime.isEmpty() && !homeTime.startsWith(QStringLiteral("今天")));
        QCOMPARE(textOf(card, QStringLiteral("topicTitle")), QStringLiteral("咖啡与城市生活"));

        // No list of the home tab is still waiting for an answer of the first story: one that
        // came after the topic page's would be the newest answer, with the first count.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                int lists = 0;
                for (QQuickItem *item : TestSupport::sceneItems(scene->page())) {
                    if (auto *vm = item->property("vm").value<SubscribeRecommendViewmodel *>()) {
                        ++lists;
                        if (vm->isRequesting()) {
                            return false;
                        }
                    }
                }
                return lists > 0;
            }(),
            10000);
        SubjectDetailListVM topicPage;
        topicPage.setTopicId(QStringLiteral("1002"));
        QVERIFY(TestSupport::awaitVoid(topicPage.refresh()));
        QCOMPARE(topicPage.rows()->feedAt(0)->formatShowTimeInCurrentPage(),
            QStringLiteral("今天 ") + QDateTime::fromMSecsSinceEpoch(shown).toString(QStringLiteral("HH:mm")));
        SubjectManagerFeedListVM manager;
        manager.setTopicId(1002);
        QVERIFY(TestSupport::awaitVoid(manager.refresh()));
        QCOMPARE(manager.feedAt(0), topicPage.feedAt(0)); // one record for the three lists

        // The new counts reached the card: it was redrawn from the merged record.
        QTRY_COMPARE(textOf(card, QStringLiteral("footerComment")), QStringLiteral("28评论"));
        QCOMPARE(textOf(card, QStringLiteral("footerTime")), homeTime);
        QCOMPARE(textOf(card, QStringLiteral("topicTitle")), QStringLiteral("咖啡与城市生活"));
        const auto d = card->property("d").value<FeedCellDescription>();
        QVERIFY(d.hasTopic);
        QVERIFY(!d.topicIcon.isEmpty());
    }

    // An item opened while logged in leaves its topic subscribed on a record another screen still
    // holds; after the logout (or the account's cancellation) the logged-out home shows the
    // answers of no user: "订阅".
    void sessionEndShowsTheAnswersOfNoUser_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("logout") << false;
        QTest::newRow("account cancellation") << true;
    }
    void sessionEndShowsTheAnswersOfNoUser()
    {
        QFETCH(bool, cancel);
        QVERIFY(signIn());
        SubscribeRecommendViewmodel home(DataType::topicOnly);
        QVERIFY(TestSupport::awaitVoid(home.refresh()));
        QVERIFY(home.userFeedCount() > 0);
        QSharedPointer<LiveTopic> held;
        {
            TestSupport::OpenedDetail opened(
                home.userFeeds()->data(home.userFeeds()->index(0), LiveListModel::RecordRole), QStringLiteral("r-s"));
            QTRY_VERIFY_WITH_TIMEOUT(opened.content.detailApplied(), 10000);
            held = opened.page.liveTopic();
        }
        QVERIFY(held);
        QVERIFY2(held->isSubscribed(), "the sample reader follows the opened item's topic");

        if (cancel) {
            UnregisterPageState page;
            QVERIFY(TestSupport::awaitVoid(page.confirmTapped(this), 10000));
        } else {
            SettingPageState page;
            page.tapLogout(this);
            QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 10000);
        }
        QVERIFY(UserModel::get().isTokenEmpty());
        QTRY_VERIFY(!held->isSubscribed());
        const std::optional<FeedBeanDataTopic> &line = home.userFeeds()->at<LiveFeed>(0)->record()->topic;
        QVERIFY(!line || !line->isSubscribedValue());

        auto scene = openHome();
        QVERIFY(scene);
        QTRY_VERIFY_WITH_TIMEOUT(
            !TestSupport::visibleItems(scene->page(), QStringLiteral("homeRecommendCard")).isEmpty(), 10000);
        auto *list = TestSupport::visibleItems(scene->page(), QStringLiteral("homeSubcribeUnloginPage"))
                         .first()
                         ->property("refreshList")
                         .value<QQuickItem *>();
        QObject *engine = list->property("engine").value<QObject *>();
        // Walk down the recommended cards until one of the topic shows.
        for (double y = 0; y < 3000 && buttonTexts(scene->page(), held->id()).isEmpty(); y += 300) {
            QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, y));
            QTest::qWait(100);
        }
        const QStringList texts = buttonTexts(scene->page(), held->id());
        QVERIFY(!texts.isEmpty());
        for (const QString &text : texts) {
            QCOMPARE(text, QStringLiteral("订阅"));
        }
    }
};

QTEST_MAIN(TestHomeSharedRecords)
#include "tst_home_shared_records.moc"
