// The four account lists as a user reaches them: pushed by route name on the real route table,
// against the fake back end serving the sample fixtures. Screenshots land in
// <build>/tests/feature/account/account-shots/.

#include "common/database/database_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/message/message_manager.h"
#include "common/net/base_response_impl.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/small/span_children.h"
#include "db_fixture.h"
#include "fake_backend.h"
#include "feature/account/account_hooks.h"
#include "feature/account/message_list_vm.h"
#include "feature/account/my_collection_view_model.h"
#include "feature/account/recent_read_list_vm.h"
#include "feature/account/subscribe_list_vm.h"
#include "feature/comment/comment_hooks.h"
#include "feature/feed_cell/feed_cell_description.h"
#include "long_reply.h"
#include "model/feed/feed_pages.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/link/link_events.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/route_arguments.h"
#include "shell/service_wiring.h"
#include "shell/shell_hooks.h"
#include "source_folder.h"
#include "test_support.h"
#include "track_records.h"

#include <QQuickItem>
#include <QtTest>

using TestSupport::awaitVoid;

class TestAccountScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_nav;
    // The web windows asked for (the items carry their pages: on the desktop they open there).
    QStringList m_windows;
    std::function<void(QString, QString)> m_openWebWindow;
    qint64 m_now = 0;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("account-shots")); }

    static QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
    {
        return TestSupport::visibleItems(root, name);
    }
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> all = findAll(root, name);
        return all.isEmpty() ? nullptr : all.first();
    }

    static QQuickItem *cellOf(QQuickItem *page, qint64 feedId)
    {
        for (QQuickItem *cell : findAll(page, QStringLiteral("commonFeedCell"))) {
            if (cell->property("feed").value<FeedBeanData>().idValue() == feedId) {
                return cell;
            }
        }
        return nullptr;
    }

    // The picture of a cell's favourite toggle, by file name.
    static QString starOf(QQuickItem *cell)
    {
        QQuickItem *toggle = find(cell, QStringLiteral("collectionToggle"));
        for (QQuickItem *child : toggle ? toggle->childItems() : QList<QQuickItem *>()) {
            const QUrl source = child->property("source").toUrl();
            if (!source.isEmpty()) {
                return source.fileName();
            }
        }
        return {};
    }

    void tap(QQuickItem *item)
    {
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QQuickItem *open(const char *route)
    {
        const QString name = QString::fromLatin1(route);
        if (!m_nav->navigator()->pushNamed(name)) {
            return nullptr;
        }
        m_nav->settle();
        return m_nav->navigator()->pageOf(name);
    }

    void grab(QQuickItem *page, const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(page), 10000);
        QTest::qWait(80);
        const QImage image = m_nav->window()->grabWindow();
        QVERIFY(image.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    template <typename T> static T *viewModel(QQuickItem *page)
    {
        return qvariant_cast<T *>(page->property("viewModel"));
    }

    // The favourites fixture read one item after the other, three today and the rest yesterday;
    // `count` gets the number of rows recorded.
    void fillReadHistory(int *count)
    {
        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        const QString fixture
            = SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/api/v1/user/collection/feeds.json");
        QFile file(fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll().replace("{base}", m_server->baseUrl().toUtf8());
        const auto page0
            = BaseResponse<CollectionFeedsBean>::fromJson(nlohmann::ordered_json::parse(json.toStdString()));
        // Noon, so that the reads minutes before it fall on the same local day at any hour of the run.
        const qint64 realNow = QDateTime(QDate::currentDate(), QTime(12, 0)).toMSecsSinceEpoch();
        // Oldest first, as a clock that only moves on reads them: a read dated after the clock is
        // one the store brings back to the present.
        const auto &feeds = *page0.data->data;
        const int n = int(feeds.size());
        for (int i = n - 1; i >= 0; --i) {
            m_now = realNow - (i < 3 ? i * 600000 : 86400000 + i * 600000);
            QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(std::make_shared<FeedBeanData>(feeds[size_t(i)]))));
        }
        m_now = realNow;
        *count = n;
    }

    // The favourites as a list answers that sends its items without their pages (they open in the
    // detail page, whose answer names the page as its body).
    void serveFavouritesWithoutPages()
    {
        QFile file(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/api/v1/user/collection/feeds.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto reply = nlohmann::ordered_json::parse(file.readAll().toStdString());
        for (auto &item : reply["data"]["data"]) {
            item["url"] = "";
        }
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/collection/feeds/"),
            FakeBackend::Reply::json(QByteArray::fromStdString(reply.dump())));
    }

    // Every item's detail, as the sample back end answers it: the item's page as its address.
    void serveDetails()
    {
        QFile file(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/feed/v1/detail/{id}.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray fixture = file.readAll().replace("{base}", m_server->baseUrl().toUtf8());
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
            [fixture](const FakeBackend::Received &request) {
                QByteArray body = fixture;
                return FakeBackend::Reply::json(body.replace(
                    "{id}", QByteArray::number(request.queryValue(QStringLiteral("feedId")).toLongLong())));
            });
    }

    // The list page `route` over the read history of fillReadHistory; null if either failed.
    QQuickItem *openWithReadHistory(const QString &route)
    {
        int reads = 0;
        fillReadHistory(&reads);
        if (QTest::currentTestFailed()) {
            return nullptr;
        }
        return open(route.toLatin1().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(awaitVoid(SpUtils::init()));
        TimeUtil::setDeviceClockForTest([this] { return m_now; });
    }

    void init()
    {
        loginForTest(true);
        m_now = QDateTime::currentMSecsSinceEpoch();
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_nav = std::make_unique<SceneHarness>(QSize(500, 800));
        m_windows.clear();
        m_openWebWindow = ShellHooks::openWebWindow;
        ShellHooks::openWebWindow = [this](QString, QString url) { m_windows << url; };
    }

    void cleanup()
    {
        ShellHooks::openWebWindow = m_openWebWindow;
        m_nav.reset();
        m_hosts.reset();
        delete m_server;
        AccountHooks::reset();
        DatabaseUtil::resetForTest();
        AppScreenMedia::setTheme(Brightness::light);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");

        QQuickItem *page = open("myCollectionPage");
        QVERIFY(page);
        QTRY_COMPARE(findAll(page, QStringLiteral("commonFeedCell")).size() > 3, true);
        grab(page, QStringLiteral("favourites-") + theme);
        m_nav->navigator()->pop();
        m_nav->settle();

        SpUtils::setInt(QStringLiteral("subscribeDisplayTime_id_1002"), 1765697600000); // seen on the home tab
        page = open("mySubscribeListPage");
        QVERIFY(page);
        QTRY_COMPARE(findAll(page, QStringLiteral("subscribeListCell")).size(), 5);
        QCOMPARE(
            find(page, QStringLiteral("appBarTitle"))->property("text").toString(), QStringLiteral("我订阅的主题(5)"));
        QCOMPARE(findAll(page, QStringLiteral("subscribeListOffline")).size(), 1);
        QCOMPARE(findAll(page, QStringLiteral("subscribeListPush")).size(), 1);
        QCOMPARE(findAll(page, QStringLiteral("subscribeListEventTag")).size(), 1);
        QStringList updates;
        for (QQuickItem *text : findAll(page, QStringLiteral("subscribeListUpdate"))) {
            updates << text->property("text").toString();
        }
        QCOMPARE(updates.count(QStringLiteral("暂无更新")), 1);
        grab(page, QStringLiteral("subscriptions-") + theme);
        m_nav->navigator()->pop();
        m_nav->settle();

        // Reads recorded today and yesterday, through the read history.
        int i = 0;
        fillReadHistory(&i);
        if (QTest::currentTestFailed()) {
            return;
        }
        page = open("MyRecentReadListPage");
        QVERIFY(page);
        RecentReadListVM *reads = viewModel<RecentReadListVM>(page);
        QVERIFY(reads);
        QTRY_COMPARE(reads->sections().size(), size_t(2));
        QCOMPARE(reads->sections()[0].title, QStringLiteral("今天"));
        QCOMPARE(reads->sections()[0].feeds.size() + reads->sections()[1].feeds.size(), size_t(i));
        QTRY_VERIFY(findAll(page, QStringLiteral("commonFeedCell")).size() >= 3);
        QVERIFY(!findAll(page, QStringLiteral("recentReadSectionHeader")).isEmpty());
        grab(page, QStringLiteral("recent-reads-") + theme);
        m_nav->navigator()->pop();
        m_nav->settle();

        page = open("MessageListPage");
        QVERIFY(page);
        QTRY_COMPARE(findAll(page, QStringLiteral("messageCell")).size(), 5);
        QCOMPARE(findAll(page, QStringLiteral("messageUnreadDot")).size(), 2);
        grab(page, QStringLiteral("messages-") + theme);
    }

    // Favourites and recent reads draw the common feed cell: its topic line, the footer and the
    // favourite toggle as each list asks for them; a tap on the topic line pushes the topic page
    // with the list's own source page, and a tap on the row opens the item counted as read.
    void rowsAreTheCommonCell_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("collection");
        QTest::addColumn<int>("sourcePage");
        QTest::newRow("favourites") << "myCollectionPage" << true << true << int(TrackPage::favorites);
        QTest::newRow("recent reads") << "MyRecentReadListPage" << false << false << int(TrackPage::footPrint);
    }

    void rowsAreTheCommonCell()
    {
        QFETCH(QString, route);
        QFETCH(bool, footer);
        QFETCH(bool, collection);
        QFETCH(int, sourcePage);
        QQuickItem *page = openWithReadHistory(route);
        QVERIFY(page);
        QTRY_VERIFY(findAll(page, QStringLiteral("commonFeedCell")).size() >= 3);
        QQuickItem *cell = findAll(page, QStringLiteral("commonFeedCell")).first();
        QVERIFY(find(cell, QStringLiteral("commonTopicLine")));
        QCOMPARE(find(cell, QStringLiteral("homeMainFooter")) != nullptr, footer);
        QCOMPARE(find(cell, QStringLiteral("collectionToggle")) != nullptr, collection);
        if (footer) {
            QVERIFY(!find(cell, QStringLiteral("footerTime"))->property("text").toString().isEmpty());
        }

        const QString title = cell->property("d").value<FeedCellDescription>().topicTitle;
        QVERIFY(!title.isEmpty());
        QQuickItem *line = find(cell, QStringLiteral("commonTopicLine"));
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, line->mapToScene(QPointF(24, 25)).toPoint());
        m_nav->settle();
        auto top = m_nav->navigator()->topRoute();
        QVERIFY(top);
        QCOMPARE(top->name, QStringLiteral("SubjectDetailPageRouter"));
        const auto argument = top->arguments.value<SubjectPageArgument>();
        QCOMPARE(argument.topic.title, title);
        QVERIFY(argument.trackClick && !argument.autoShowComments);
        QVERIFY(argument.page);
        QCOMPARE(int(*argument.page), sourcePage);
        m_nav->navigator()->pop();
        m_nav->settle();

        // The row itself opens the item: on the desktop its page opens in the web window, with no
        // in-app page, and the item counts as read.
        cell = findAll(page, QStringLiteral("commonFeedCell")).first();
        FeedBeanData before = cell->property("feed").value<FeedBeanData>();
        QVERIFY(before.readCount());
        QVERIFY(!before.urlText().isEmpty());
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, cell->mapToScene(QPointF(40, 40)).toPoint());
        m_nav->settle();
        QCOMPARE(m_windows.size(), 1);
        QVERIFY2(m_windows[0].startsWith(before.urlText()), qPrintable(m_windows[0]));
        top = m_nav->navigator()->topRoute();
        QVERIFY(top);
        QCOMPARE(top->name, route);
        QTRY_VERIFY(cellOf(page, before.idValue())->property("feed").value<FeedBeanData>().isLocalReadValue());
    }

    // A row's tap reports, on the wire, the click on the page its list names in QML, and the page
    // it opens reports its own view: a feed with its page opens the web window (desktop) and a feed
    // without one the detail (7), a topic its page as an event (6) or an interest topic (5).
    void rowTapReportsTheListsPage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("withoutPage"); // the list sends its items without their pages
        QTest::addColumn<bool>("window");
        QTest::addColumn<QStringList>("events");
        // Clicks: feed 16, topic 5. Pages: favourites 22, recent reads 13, subscriptions 8.
        QTest::newRow("favourites") << "myCollectionPage"
                                    << "commonFeedCell" << 0 << false << true << QStringList { "click 16 on 22" };
        QTest::newRow("favourites, items without their pages")
            << "myCollectionPage"
            << "commonFeedCell" << 0 << true << false << QStringList { "click 16 on 22", "page 7" };
        QTest::newRow("recent reads") << "MyRecentReadListPage"
                                      << "commonFeedCell" << 0 << false << true << QStringList { "click 16 on 13" };
        QTest::newRow("subscribed event")
            << "mySubscribeListPage"
            << "subscribeListCell" << 0 << false << false << QStringList { "click 5 on 8", "page 6" };
        QTest::newRow("subscribed interest topic")
            << "mySubscribeListPage"
            << "subscribeListCell" << 1 << false << false << QStringList { "click 5 on 8", "page 5" };
    }

    void rowTapReportsTheListsPage()
    {
        QFETCH(QString, route);
        QFETCH(QString, cell);
        QFETCH(int, row);
        QFETCH(bool, withoutPage);
        QFETCH(bool, window);
        QFETCH(QStringList, events);
        if (withoutPage) {
            serveFavouritesWithoutPages();
        }
        QQuickItem *page = openWithReadHistory(route);
        QVERIFY(page);
        QTRY_VERIFY(findAll(page, cell).size() > row);
        m_server->clearRequests();

        QQuickItem *item = findAll(page, cell).at(row);
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(40, 40)).toPoint());
        m_nav->settle();
        QCOMPARE(m_windows.size(), window ? 1 : 0);
        QCOMPARE(m_nav->navigator()->topRoute()->name != route, !window);
        // Each record is uploaded on its own, so they may arrive in either order.
        for (const QString &event : events) {
            QTRY_VERIFY2(TestSupport::analyticsEvents(*m_server).contains(event),
                qPrintable(event + QStringLiteral(" not among: ")
                    + TestSupport::analyticsEvents(*m_server).join(QStringLiteral(", "))));
        }
    }

    // An item its list sends without a page opens the in-app detail page; read there, it goes into
    // the read history, and from then on it opens there again from every list: from its list after
    // the recent reads were looked at, and from the recent reads, with its list still open under
    // them (one shared row) or closed (the recent reads' row made from what the history kept).
    void readItemOpensInAppFromEveryList_data()
    {
        QTest::addColumn<bool>("listKept");
        QTest::newRow("the list under the recent reads") << true;
        QTest::newRow("the list closed") << false;
    }
    void readItemOpensInAppFromEveryList()
    {
        QFETCH(bool, listKept);
        serveFavouritesWithoutPages();
        serveDetails();
        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        const auto back = [this] {
            m_nav->navigator()->pop();
            m_nav->settle();
        };
        // A tap on the row of `id`: the detail page and no web window.
        const auto opensInApp = [this](QQuickItem *page, qint64 id) {
            QQuickItem *cell = nullptr;
            if (!QTest::qWaitFor([&] { return (cell = cellOf(page, id)) != nullptr; }, 10000)) {
                return false;
            }
            QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, cell->mapToScene(QPointF(40, 40)).toPoint());
            m_nav->settle();
            const auto top = m_nav->navigator()->topRoute();
            return m_windows.isEmpty() && top && top->name == QLatin1String("detailPageRouter");
        };

        QQuickItem *list = open("myCollectionPage");
        QVERIFY(list);
        QTRY_VERIFY(!findAll(list, QStringLiteral("commonFeedCell")).isEmpty());
        const qint64 id
            = findAll(list, QStringLiteral("commonFeedCell")).first()->property("feed").value<FeedBeanData>().idValue();
        QVERIFY(opensInApp(list, id));
        // Read once its detail has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(
            TestSupport::awaitFor(FeedDaoProxy::get().findFeedBeanDataById(id)).value_or(std::nullopt), 10000);
        back();
        if (!listKept) {
            back();
            list = nullptr;
        }
        QQuickItem *reads = open("MyRecentReadListPage");
        QVERIFY(reads);
        QTRY_VERIFY(cellOf(reads, id));
        if (listKept) {
            back();
            QVERIFY2(opensInApp(list, id), qPrintable(m_windows.join(' ')));
            back();
            reads = open("MyRecentReadListPage");
            QVERIFY(reads);
        }
        QVERIFY2(opensInApp(reads, id), qPrintable(m_windows.join(' ')));
        back();
        if (!listKept) {
            back();
            list = open("myCollectionPage");
            QVERIFY(list);
            QVERIFY2(opensInApp(list, id), qPrintable(m_windows.join(' ')));
        }
    }

    // The star of a favourites row, with the favourites wired as the running client wires them: a
    // tap sends the removal once (a second tap while it runs sends nothing), the row then shows the
    // item as no longer a favourite and stays listed until the next refresh.
    void favouriteToggleOnTheRow()
    {
        ServiceWiring::installCommentHooks();
        auto hooks = qScopeGuard([] { CommentHooks::reset(); });
        QQuickItem *page = open("myCollectionPage");
        QVERIFY(page);
        QTRY_VERIFY(findAll(page, QStringLiteral("commonFeedCell")).size() >= 3);
        const int rows = viewModel<MyCollectionViewModel>(page)->count();
        QQuickItem *cell = findAll(page, QStringLiteral("commonFeedCell")).first();
        const FeedBeanData before = cell->property("feed").value<FeedBeanData>();
        QVERIFY(before.isCollectedValue());
        QCOMPARE(starOf(cell), QStringLiteral("icon_dingyueshoucang_pressed.svg"));
        QQuickItem *toggle = find(cell, QStringLiteral("collectionToggle"));
        QVERIFY(toggle);
        tap(toggle);
        tap(toggle);
        const QString removed = QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/");
        QTRY_VERIFY(!cellOf(page, before.idValue())->property("feed").value<FeedBeanData>().isCollectedValue());
        m_nav->settle();
        QCOMPARE(m_server->requestsTo(removed).size(), 1);
        QCOMPARE(m_server->requestsTo(removed).first().body,
            QStringLiteral(R"({"feed_id":%1})").arg(before.idValue()).toUtf8());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/user/collection/feed/add/")).size(), 0);
        cell = cellOf(page, before.idValue());
        QCOMPARE(cell->property("feed").value<FeedBeanData>().collectedNumValue(),
            std::max<qint64>(0, before.collectedNumValue() - 1));
        QCOMPARE(starOf(cell), QStringLiteral("icon_dingyueshoucang_normal.svg"));
        QCOMPARE(viewModel<MyCollectionViewModel>(page)->count(), rows);
        grab(page, QStringLiteral("favourites-toggled"));

        // A second tap once the first is answered adds it back.
        tap(find(cell, QStringLiteral("collectionToggle")));
        QTRY_VERIFY(cellOf(page, before.idValue())->property("feed").value<FeedBeanData>().isCollectedValue());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/user/collection/feed/add/")).size(), 1);
    }

    // The message page: opening it clears the count, a tap takes the dot away and opens the link.
    void messageTapOpensTheLink()
    {
        SpUtils::setInt(QString::fromLatin1(MessageManager::kUnreadCountKey), 2);
        MessageManager::reloadForTest();
        QStringList opened;
        AccountHooks::openLink
            = [&opened](QString link, std::function<void(const QString &)>, QPointer<QObject>) -> QCoro::Task<bool> {
            opened << link;
            co_return true;
        };
        QQuickItem *page = open("MessageListPage");
        QVERIFY(page);
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
        QTRY_COMPARE(findAll(page, QStringLiteral("messageUnreadDot")).size(), 2);
        QList<QQuickItem *> cells = findAll(page, QStringLiteral("messageCell"));
        tap(cells.first());
        QTRY_COMPARE(findAll(page, QStringLiteral("messageUnreadDot")).size(), 1);
        QCOMPARE(opened, QStringList { QStringLiteral("zorvanlu://app.lumozol/subject?id=1001&kind=1") });
        QCOMPARE(m_server->requestsTo(QStringLiteral("/msg-notification/v1/msg/count")).size(), 0);
    }

    // Without subscriptions: the empty view, and "添加订阅" leads to the discover tab.
    void emptySubscriptionsLeadToDiscover()
    {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/subscribed/v1/list"),
            FakeBackend::Reply::envelope(R"({"data":[],"hasMore":false,"subscribedCount":0})"));
        QObject listener;
        int discover = -1;
        EventBusUtil::listen<ToDiscoverEvent>(
            &listener, [&discover](const ToDiscoverEvent &e) { discover = int(e.tabBarType); });
        QQuickItem *page = open("mySubscribeListPage");
        QVERIFY(page);
        QTRY_VERIFY(find(page, QStringLiteral("mySubscribeEmpty")));
        QQuickItem *blank = find(page, QStringLiteral("mySubscribeEmpty"));
        QCOMPARE(find(blank, QStringLiteral("blankText"))->property("text").toString(),
            QStringLiteral("你还没有订阅任何主题哦~"));
        QQuickItem *button = find(blank, QStringLiteral("blankButton"));
        QVERIFY(button);
        grab(page, QStringLiteral("subscriptions-empty"));
        tap(button);
        QTRY_COMPARE(discover, 0);
    }

    // A failed list's retry asks again through the page's view model, and a second failure brings
    // the button back.
    void retryAsksAgain_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("blank");
        QTest::newRow("favourites") << QStringLiteral("myCollectionPage")
                                    << QStringLiteral("/tarvo/api/v1/user/collection/feeds/")
                                    << QStringLiteral("myCollectionNoNetwork");
        QTest::newRow("subscriptions") << QStringLiteral("mySubscribeListPage")
                                       << QStringLiteral("/tarvo/aggr/user/subscribed/v1/list")
                                       << QStringLiteral("mySubscribeNoNetwork");
        QTest::newRow("messages") << QStringLiteral("MessageListPage")
                                  << QStringLiteral("/msg-notification/v2/msg/list")
                                  << QStringLiteral("messageNoNetwork");
    }

    void retryAsksAgain()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, blank);
        m_server->route(QStringLiteral("GET"), path, FakeBackend::Reply::json("{}", 502));
        QQuickItem *page = open(route.toLatin1().constData());
        QVERIFY(page);
        QTRY_VERIFY(find(page, blank));
        QTRY_VERIFY(find(find(page, blank), QStringLiteral("blankButton")));
        const qsizetype asked = m_server->requestsTo(path).size();

        tap(find(find(page, blank), QStringLiteral("blankButton")));
        QTRY_COMPARE(m_server->requestsTo(path).size(), asked + 1);
        QTRY_VERIFY(find(page, blank) && find(find(page, blank), QStringLiteral("blankButton")));
        QVERIFY(!find(find(page, blank), QStringLiteral("blankLoading")));
    }

    // The blank views of the other lists.
    void emptyLists()
    {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/collection/feeds/"),
            FakeBackend::Reply::envelope(R"({"has_more":false,"data":[]})"));
        QQuickItem *page = open("myCollectionPage");
        QTRY_VERIFY(find(page, QStringLiteral("myCollectionEmpty")));
        QCOMPARE(find(find(page, QStringLiteral("myCollectionEmpty")), QStringLiteral("blankText"))
                     ->property("text")
                     .toString(),
            QStringLiteral("还没有收藏任何内容哦"));
        QVERIFY(!find(find(page, QStringLiteral("myCollectionEmpty")), QStringLiteral("blankButton")));
        m_nav->navigator()->pop();
        m_nav->settle();

        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        page = open("MyRecentReadListPage");
        QTRY_VERIFY(find(page, QStringLiteral("recentReadEmpty")));
        grab(page, QStringLiteral("recent-reads-empty"));
        m_nav->navigator()->pop();
        m_nav->settle();

        m_server->route(QStringLiteral("GET"), QStringLiteral("/msg-notification/v2/msg/list"),
            FakeBackend::Reply::envelope("null", 500, QStringLiteral("服务繁忙")));
        page = open("MessageListPage");
        QTRY_VERIFY(find(page, QStringLiteral("messageNoNetwork")));
        QVERIFY(find(find(page, QStringLiteral("messageNoNetwork")), QStringLiteral("blankButton")));
    }

    // A history file damaged inside (its header intact): the page says the history could not be
    // read, not that the network failed; the file went aside, so the retry reads the fresh, empty
    // history, and an item opened now is recorded there.
    void damagedHistoryIsSaidAndStartsAfresh()
    {
        DatabaseUtil::resetForTest();
        DbFixture::removeDamagedAside();
        DbFixture::writeHistory(400, m_now);
        DbFixture::damagePages(2, 11);
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        QQuickItem *page = open("MyRecentReadListPage");
        QVERIFY(page);
        QTRY_VERIFY(find(page, QStringLiteral("recentReadFailed")));
        QQuickItem *failed = find(page, QStringLiteral("recentReadFailed"));
        QCOMPARE(find(failed, QStringLiteral("blankText"))->property("text").toString(),
            QString::fromUtf8(RecentReadListVM::kDamagedText));
        QVERIFY(!find(page, QStringLiteral("recentReadNoNetwork")));
        QCOMPARE(DbFixture::damagedAside().size(), 1);
        grab(page, QStringLiteral("recent-reads-damaged"));

        tap(find(failed, QStringLiteral("blankButton")));
        QTRY_VERIFY(find(page, QStringLiteral("recentReadEmpty")));
        m_nav->navigator()->pop();
        m_nav->settle();

        auto feed = std::make_shared<FeedBeanData>();
        feed->id = 77;
        feed->oldContentType = 1;
        feed->title = QStringLiteral("损坏之后读的");
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(feed)));
        page = open("MyRecentReadListPage");
        QTRY_VERIFY(cellOf(page, 77));
        QCOMPARE(DbFixture::damagedAside().size(), 1);
        DbFixture::removeDamagedAside();
    }

    // Replies no screen can show whole, 1 MB titles and texts in a page of 10,000 rows: the list
    // takes its first rows only (and says how many it dropped), every text is cut before it is
    // laid out, and the screen shows them.
    void longRepliesAreCut_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("textKeys");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("cell");
        QTest::newRow("messages") << QStringLiteral("MessageListPage")
                                  << QStringLiteral("/msg-notification/v2/msg/list")
                                  << QStringLiteral("GET/msg-notification/v2/msg/list.json")
                                  << QStringLiteral("/data/msg_list")
                                  << QStringList { QStringLiteral("title"), QStringLiteral("content") }
                                  << QStringLiteral("msg_id") << QStringLiteral("messageCell");
        QTest::newRow("favourites") << QStringLiteral("myCollectionPage")
                                    << QStringLiteral("/tarvo/api/v1/user/collection/feeds/")
                                    << QStringLiteral("GET/tarvo/api/v1/user/collection/feeds.json")
                                    << QStringLiteral("/data/data")
                                    << QStringList { QStringLiteral("title"), QStringLiteral("text") }
                                    << QStringLiteral("id") << QStringLiteral("commonFeedCell");
    }
    void longRepliesAreCut()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        QFETCH(QString, fixture);
        QFETCH(QString, list);
        QFETCH(QStringList, textKeys);
        QFETCH(QString, idKey);
        QFETCH(QString, cell);
        QFile file(SourceFolder::sampleFixtures() + QLatin1Char('/') + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray body = LongReply::stretch(file.readAll().replace("{base}", m_server->baseUrl().toUtf8()),
            list.toLatin1().constData(), textKeys, idKey.toLatin1().constData(), 1 << 20, 10000);
        m_server->route(QStringLiteral("GET"), path, FakeBackend::Reply::json(body));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("a list of 10000 rows under \\S+ is cut to its first 500: 9500 rows "
                                              "dropped")));

        QQuickItem *page = open(route.toLatin1().constData());
        QVERIFY(page);
        QObject *model = page->property("viewModel").value<QObject *>();
        QVERIFY(model);
        QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), int(JsonEngine::kMaxListRows), 20000);
        QTRY_VERIFY(findAll(page, cell).size() >= 3);
        // Each row's texts reach the layout cut to what their lines hold.
        int cut = 0;
        for (QQuickItem *item : TestSupport::sceneItems(page)) {
            if (item->inherits("QQuickText") && item->isVisible()) {
                const QString text = item->property("text").toString();
                const qsizetype room = item->property("maximumLineCount").toInt() * kRowLineLength + 1;
                QVERIFY2(text.size() <= room, qPrintable(item->objectName()));
                cut += text.size() == room && text.endsWith(QChar(0x2026)) ? 1 : 0;
            }
        }
        QVERIFY(cut >= 3);
        grab(page, QStringLiteral("long-") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
