#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "fake_backend.h"
#include "feature/discover/discover_all_page_state.h"
#include "feature/discover/discover_breaking_news_viewmodel.h"
#include "feature/discover/discover_category_viewmodels.h"
#include "feature/discover/discover_event_page_state.h"
#include "feature/discover/discover_event_viewmodel.h"
#include "feature/discover/discover_select_state.h"
#include "feature/discover/discover_track.h"
#include "feature/discover/special_view_models.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// The events tab, the breaking-news page, topics by category and featured collections against
// the fake back end: paging, partial failures, stale answers and the pure rules behind the views.
namespace {

const QString kEvents = QStringLiteral("/tarvo/aggr/incidentTopic/v1/list");
const QString kNews = QStringLiteral("/tarvo/topic/incident/v1/big");
const QString kTopics = QStringLiteral("/tarvo/api/v1/topics/");
const QString kSpecialTopics = QStringLiteral("/tarvo/api/v1/subject/topics/");

// A page of `n` topics with ids from `first` on, under `listKey` ("topics" or "data").
QByteArray topicsPage(int n, int first, const char *listKey, const char *moreKey, bool more)
{
    QStringList topics;
    for (int i = 0; i < n; ++i) {
        topics << QStringLiteral(
            R"({"id":%1,"title":"话题%1","icon":"i%1","cover":"c%1","kind":2,"subscribeCount":10})")
                      .arg(first + i);
    }
    return QStringLiteral(R"({"%1":[%2],"%3":%4})")
        .arg(QLatin1String(listKey), topics.join(QLatin1Char(',')), QLatin1String(moreKey),
            more ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

QByteArray eventPage(int n, int first = 1, bool more = false)
{
    return topicsPage(n, first, "topics", "hasMore", more);
}

QByteArray allTopicPage(int n, int first = 1, bool more = false)
{
    return topicsPage(n, first, "data", "has_more", more);
}

QList<qint64> ids(const std::vector<TopicBeanData> &topics)
{
    QList<qint64> out;
    for (const TopicBeanData &t : topics) {
        out << t.idValue();
    }
    return out;
}

void logIn()
{
    UserBeanData user;
    user.uid = 7;
    user.token = QStringLiteral("tok-7");
    UserModel::get().saveUserData(user);
}

} // namespace

class TestDiscoverEvents : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QList<QPair<TrackView, TrackManager::ViewArgs>> m_views;
    QStringList m_viewContents;

    QList<QString> offsetsOf(const QString &path) const
    {
        QList<QString> offsets;
        for (const FakeBackend::Received &r : m_server->requests()) {
            if (r.path == path) {
                offsets << r.queryValue(QStringLiteral("offset"));
            }
        }
        return offsets;
    }

private Q_SLOTS:
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_views.clear();
        m_viewContents.clear();
        ExposureViewSink::setForTest([this](TrackView view, QString content, TrackManager::ViewArgs args) {
            m_views.append({ view, args });
            m_viewContents << content;
        });
        DiscoverTrack::setForTest({ [](TrackPage) {}, [](TrackClick, TrackManager::ClickArgs) {} });
    }

    void cleanup()
    {
        ExposureViewSink::setForTest({});
        DiscoverTrack::setForTest({});
        m_hosts.reset();
        delete m_server;
    }

    // The carousel: a copy of the first topic closes a list of two or more, and the rotation
    // moves on, animated, until the copy, from which it jumps back to the first page.
    void carousel_data()
    {
        QTest::addColumn<int>("topics");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("ticks"); // the page each tick moves to (-1: none)
        QTest::newRow("none") << 0 << 0 << QList<int> { -1, -1 };
        QTest::newRow("one: never rotates") << 1 << 1 << QList<int> { -1, -1, -1 };
        QTest::newRow("five: six pages, wraps") << 5 << 6 << QList<int> { 1, 2, 3, 4, 5, 1, 2 };
    }
    void carousel()
    {
        QFETCH(int, topics);
        QFETCH(int, pages);
        QFETCH(QList<int>, ticks);
        std::vector<TopicBeanData> list;
        for (int i = 0; i < topics; ++i) {
            TopicBeanData t(100 + i, QStringLiteral("标题%1").arg(i), QStringLiteral("描述"), QStringLiteral("icon"));
            t.cover = QStringLiteral("cover");
            t.kind = 2;
            t.subscribeCountNew = 9;
            list.push_back(t);
        }
        const std::vector<TopicBeanData> carousel = DiscoverEventViewmodel::carouselOf(list);
        QCOMPARE(int(carousel.size()), pages);
        if (topics > 1) {
            const TopicBeanData &copy = carousel.back();
            QCOMPARE(copy.id, list.front().id);
            QCOMPARE(copy.title, list.front().title);
            QCOMPARE(copy.cover, list.front().cover);
            QVERIFY(!copy.kind); // only id, title, description, icon and cover are copied
            QVERIFY(!copy.subscribeCountNew);
        }
        BreakingNewsCarousel strip;
        strip.setCount(pages);
        QList<int> moved;
        for (int i = 0; i < ticks.size(); ++i) {
            const int next = strip.tick();
            moved << next;
            if (next >= 0 && strip.arrived(next)) {
                // The copy of the first: back to page 0 without animation.
                QCOMPARE(next, pages - 1);
                QVERIFY(!strip.arrived(0));
            }
        }
        QCOMPARE(moved, ticks);
    }

    // One refresh loads the cards, then the carousel; a failed list keeps what it showed, and the
    // page offers the no-network view only when neither loaded. A non-200 envelope is a failure.
    void eventRefresh_data()
    {
        QTest::addColumn<int>("eventsStatus"); // 0: transport failure
        QTest::addColumn<int>("newsStatus");
        QTest::addColumn<QList<qint64>>("events");
        QTest::addColumn<int>("carouselPages");
        QTest::addColumn<bool>("loadFailed");
        // The first refresh always succeeds with cards 1..3 and two carousel topics (3 pages).
        QTest::newRow("both load") << 200 << 200 << QList<qint64> { 11, 12 } << 4 << false;
        QTest::newRow("only the carousel fails") << 200 << 500 << QList<qint64> { 11, 12 } << 3 << false;
        QTest::newRow("only the cards fail") << 0 << 200 << QList<qint64> { 1, 2, 3 } << 4 << false;
        QTest::newRow("both fail") << 0 << 0 << QList<qint64> { 1, 2, 3 } << 3 << true;
        QTest::newRow("both refused") << 502 << 400 << QList<qint64> { 1, 2, 3 } << 3 << true;
    }
    void eventRefresh()
    {
        QFETCH(int, eventsStatus);
        QFETCH(int, newsStatus);
        QFETCH(QList<qint64>, events);
        QFETCH(int, carouselPages);
        QFETCH(bool, loadFailed);
        m_server->route("GET", kEvents, FakeBackend::Reply::envelope(eventPage(3, 1, true)));
        m_server->route("GET", kNews, FakeBackend::Reply::envelope(eventPage(2, 50)));
        DiscoverEventViewmodel vm;
        QAbstractItemModelTester tester(vm.events());
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QVERIFY(!vm.isFirstLoad());
        QCOMPARE(ids(vm.eventList()), (QList<qint64> { 1, 2, 3 }));
        QCOMPARE(int(vm.breakingNewsList().size()), 3);

        const auto reply = [](int status, const QByteArray &data) {
            if (status == 0) {
                FakeBackend::Reply r;
                r.status = 200;
                r.body = "not json";
                return r;
            }
            return FakeBackend::Reply::envelope(data, status);
        };
        m_server->route("GET", kEvents, reply(eventsStatus, eventPage(2, 11)));
        m_server->route("GET", kNews, reply(newsStatus, eventPage(3, 60)));
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QCOMPARE(ids(vm.eventList()), events);
        QCOMPARE(int(vm.breakingNewsList().size()), carouselPages);
        QCOMPARE(vm.loadFailed(), loadFailed);
        QCOMPARE(vm.events()->count(), events.size());
        QVERIFY(!vm.isLoading());
    }

    // A refresh started while one runs is dropped; the carousel is asked for after the cards.
    void eventRefreshIsSerialised()
    {
        FakeBackend::Reply slow = FakeBackend::Reply::envelope(eventPage(1));
        slow.delayMs = 100;
        m_server->route("GET", kEvents, slow);
        m_server->route("GET", kNews, FakeBackend::Reply::envelope(eventPage(1, 9)));
        DiscoverEventViewmodel vm;
        vm.refresh();
        vm.refresh();
        QTRY_VERIFY(!vm.isFirstLoad());
        QStringList paths;
        for (const auto &r : m_server->requests()) {
            paths << r.path;
        }
        QCOMPARE(paths, (QStringList { kEvents, kNews }));
        QCOMPARE(m_server->requests().at(0).queryValue(QStringLiteral("limit")), QStringLiteral("10"));
        QCOMPARE(m_server->requests().at(1).queryValue(QStringLiteral("limit")), QStringLiteral("5"));
    }

    // A 403 from a discover list ends the session, as everywhere.
    void refusedSessionLogsOut()
    {
        logIn();
        QVERIFY(UserModel::get().isTokenNotEmpty());
        m_server->route("GET", kNews, FakeBackend::Reply::envelope("null", 403));
        DiscoverBreakingNewsViewmodel vm;
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QVERIFY(vm.isNetError());
        QVERIFY(UserModel::get().isTokenEmpty());
        // The next request goes out as a guest: the refused token is not sent again.
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        const auto sent = m_server->requestsTo(kNews);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].hasHeader("Authorization"));
        QVERIFY(!sent[1].hasHeader("Authorization"));
    }

    // The dates of the breaking news follow the local time zone, without leading zeros.
    void dateText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTC+8") << qint64(1700000000000) << QByteArray("Asia/Shanghai")
                               << QStringLiteral("2023年11月15日");
        QTest::newRow("UTC") << qint64(1700000000000) << QByteArray("UTC") << QStringLiteral("2023年11月14日");
        QTest::newRow("March, 7th") << qint64(1678147200000) << QByteArray("Asia/Shanghai")
                                    << QStringLiteral("2023年3月7日");
    }
    void dateText()
    {
        QFETCH(qint64, ms);
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QCOMPARE(DiscoverTopicListModel::dateText(ms, QTimeZone(zone)), text);
    }

    // Paging: the next offset counts only what arrived, so a failed page is asked for again; a
    // failed load-more keeps the rows shown (and the footer ready), and only the breaking-news page
    // covers them with its no-network view; a page loaded inserts its rows (no reset), under the
    // model tester.
    void offsetsAfterFailedPage_data()
    {
        QTest::addColumn<int>("list"); // 0 events tab, 1 breaking news, 2 category topics, 3 collection
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("offsets");
        QTest::addColumn<bool>("covered");
        QTest::newRow("events") << 0 << kEvents << QStringList { "0", "10", "10", "20" } << false;
        QTest::newRow("breaking news") << 1 << kNews << QStringList { "0", "20", "20", "40" } << true;
        QTest::newRow("category topics") << 2 << kTopics << QStringList { "0", "20", "20", "40" } << false;
        QTest::newRow("collection") << 3 << kSpecialTopics << QStringList { "0", "20", "20", "40" } << false;
    }
    void offsetsAfterFailedPage()
    {
        QFETCH(int, list);
        QFETCH(QString, path);
        QFETCH(QStringList, offsets);
        QFETCH(bool, covered);
        const int size = list == 0 ? 10 : 20;
        const bool eventKeys = list <= 1;
        int call = 0;
        m_server->route("GET", kNews, FakeBackend::Reply::envelope(eventPage(0)));
        m_server->route("GET", path, [&](const FakeBackend::Received &r) {
            ++call;
            if (call == 2) {
                return FakeBackend::Reply::envelope("null", 500);
            }
            const int first = r.queryValue(QStringLiteral("offset")).toInt() + 1;
            return FakeBackend::Reply::envelope(
                eventKeys ? eventPage(size, first, true) : allTopicPage(size, first, true));
        });

        std::function<void()> refresh, loadMore;
        std::function<int()> rows;
        std::function<bool()> coverShown;
        DiscoverTopicListModel *model = nullptr;
        DiscoverEventViewmodel events;
        DiscoverBreakingNewsViewmodel news;
        DiscoverTopicViewModel topics;
        SpecialListViewModel special;
        special.setScheduleForTest([](int, QObject *, std::function<void()> fn) { fn(); });
        switch (list) {
        case 0:
            refresh = [&] { QVERIFY(TestSupport::awaitVoid(events.refreshTask())); };
            loadMore = [&] { QVERIFY(TestSupport::awaitVoid(events.loadMoreTask())); };
            rows = [&] { return int(events.eventList().size()); };
            coverShown = [&] { return events.loadFailed(); };
            model = events.events();
            break;
        case 1:
            refresh = [&] { QVERIFY(TestSupport::awaitVoid(news.refreshTask())); };
            loadMore = [&] { QVERIFY(TestSupport::awaitVoid(news.loadMoreTask())); };
            rows = [&] { return news.newsCount(); };
            coverShown = [&] { return news.isNetError(); };
            model = news.news();
            break;
        case 2:
            refresh = [&] {
                topics.refreshCategory(3);
                QTRY_VERIFY(!topics.isLoading());
            };
            loadMore = [&] {
                topics.loadMore();
                QTRY_VERIFY(!topics.isLoading());
            };
            rows = [&] { return topics.topicCount(); };
            coverShown = [&] { return false; };
            model = topics.topics();
            break;
        default:
            refresh = [&] { QVERIFY(TestSupport::awaitVoid(special.getSpecialList(8))); };
            loadMore = [&] { QVERIFY(TestSupport::awaitVoid(special.getSpecialList(8, true))); };
            rows = [&] { return special.topicCount(); };
            coverShown
                = [&] { return special.emptyType() == SubjectDetailEmptyType::NoNet && special.topicCount() == 0; };
            model = special.topics();
            break;
        }
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        refresh();
        QCOMPARE(rows(), size);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        loadMore(); // fails
        QCOMPARE(rows(), size);
        QCOMPARE(coverShown(), covered);
        loadMore(); // the same page again
        QCOMPARE(rows(), 2 * size);
        loadMore();
        QCOMPARE(rows(), 3 * size);
        QCOMPARE(offsetsOf(path), offsets);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model->index(size).data(DiscoverTopicListModel::TopicIdRole).toString(), QString::number(size + 1));
    }

    // A further page of the breaking news that fails covers the page, with the cards and has-more
    // kept beneath; the retry reloads from the first page and, answered, uncovers it.
    void breakingNewsFailedLoadMore()
    {
        int call = 0;
        m_server->route("GET", kNews, [&](const FakeBackend::Received &r) {
            ++call;
            if (call == 2) {
                return FakeBackend::Reply::envelope("null", 500);
            }
            const int first = r.queryValue(QStringLiteral("offset")).toInt() + 1;
            return FakeBackend::Reply::envelope(eventPage(call == 1 ? 20 : 5, first + (call == 3 ? 100 : 0), true));
        });
        DiscoverBreakingNewsViewmodel vm;
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QCOMPARE(vm.newsCount(), 20);
        QVERIFY(!vm.isNetError());
        QSignalSpy rebuilt(&vm, &DiscoverBreakingNewsViewmodel::rebuilt);
        QVERIFY(TestSupport::awaitVoid(vm.loadMoreTask()));
        QVERIFY(vm.isNetError());
        QVERIFY(!rebuilt.isEmpty());
        QCOMPARE(vm.newsCount(), 20);
        QVERIFY(vm.hasMore());
        // The page's retry.
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QVERIFY(!vm.isNetError());
        QCOMPARE(vm.newsCount(), 5);
        QCOMPARE(vm.news()->index(0).data(DiscoverTopicListModel::TopicIdRole).toString(), QStringLiteral("101"));
        QCOMPARE(offsetsOf(kNews), (QStringList { "0", "20", "0" }));
    }

    // A refresh of the breaking news that fails covers the page until a refresh succeeds.
    void breakingNewsFailedRefresh()
    {
        m_server->route("GET", kNews, FakeBackend::Reply::envelope("{}"));
        DiscoverBreakingNewsViewmodel vm;
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QVERIFY(vm.isNetError()); // an answer without "topics" is a failure
        m_server->route("GET", kNews, FakeBackend::Reply::envelope(eventPage(0)));
        QVERIFY(TestSupport::awaitVoid(vm.refreshTask()));
        QVERIFY(!vm.isNetError());
        QCOMPARE(vm.newsCount(), 0);
        QVERIFY(vm.hasRefreshed());
    }

    // Switching category while an answer is on its way: only the category wanted now shows,
    // whichever answer comes last.
    void staleCategoryDropped()
    {
        m_server->route("GET", kTopics, [](const FakeBackend::Received &r) {
            const bool isA = r.queryValue(QStringLiteral("category")) == QLatin1String("1");
            return FakeBackend::Reply::envelope(isA ? allTopicPage(2, 100) : allTopicPage(3, 200));
        });
        DiscoverTopicViewModel vm;
        QAbstractItemModelTester tester(vm.topics());
        QSignalSpy handled(&vm, &DiscoverTopicViewModel::answerHandled);
        vm.refreshCategory(1);
        vm.refreshCategory(2);
        QTRY_COMPARE(handled.count(), 1); // A's answer was dropped, B's shown
        QCOMPARE(vm.topicCount(), 3);
        QCOMPARE(vm.topics()->data(vm.topics()->index(0), DiscoverTopicListModel::TopicIdRole).toLongLong(), 200);

        // A late answer for A, success or failure, changes nothing and notifies nobody.
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        AllTopicData late;
        late.data = std::vector<TopicBeanData> { TopicBeanData(1, QStringLiteral("旧")) };
        vm.onAnswer(LoadType::refresh, true, late, 1);
        vm.onAnswer(LoadType::refresh, false, std::nullopt, 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(vm.topicCount(), 3);
        QVERIFY(vm.isSuccess());
        QCOMPARE(vm.currentCategory(), 2);
    }

    // The featured collection's list: empty answers, later pages and subscription changes.
    void specialList()
    {
        m_server->route("GET", kSpecialTopics, [](const FakeBackend::Received &r) {
            return r.queryValue(QStringLiteral("offset")) == QLatin1String("0")
                ? FakeBackend::Reply::envelope(allTopicPage(2, 1, true))
                : FakeBackend::Reply::envelope(allTopicPage(0, 0, false));
        });
        SpecialListViewModel vm;
        vm.setScheduleForTest([](int, QObject *, std::function<void()> fn) { fn(); });
        QVERIFY(TestSupport::awaitVoid(vm.getSpecialList(8)));
        QCOMPARE(vm.topicCount(), 2);
        QCOMPARE(vm.emptyType(), SubjectDetailEmptyType::HasContent);
        // An empty further page keeps the list and ends with no-more.
        QVERIFY(TestSupport::awaitVoid(vm.getSpecialList(8, true)));
        QCOMPARE(vm.topicCount(), 2);
        QVERIFY(!vm.topicData()->hasMore.value_or(false));
        QCOMPARE(m_server->requests().last().queryValue(QStringLiteral("subject_id")), QStringLiteral("8"));

        // A subscription accepted anywhere (the manager moves the live topic once) redraws the row
        // of that topic alone; nothing is copied here.
        QSignalSpy redrawn(vm.topics(), &QAbstractItemModel::dataChanged);
        LiveRecords::get().applySubscription(99, true, true); // not listed: nothing
        QCOMPARE(redrawn.count(), 0);
        LiveRecords::get().applySubscription(2, true, true);
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(vm.topicData()->data->at(1).subscribeCountValue(), 11);
        QVERIFY(vm.topicData()->data->at(1).isSubscribedValue());
        QCOMPARE(vm.topics()->data(vm.topics()->index(1), DiscoverTopicListModel::SubscribeTextRole).toString(),
            QStringLiteral("11人订阅"));
        LiveRecords::get().applySubscription(2, false, true);

        // A collection without topics says so; a failed first page says the network failed.
        m_server->route("GET", kSpecialTopics, FakeBackend::Reply::envelope(allTopicPage(0)));
        QVERIFY(TestSupport::awaitVoid(vm.getSpecialList(8)));
        QCOMPARE(vm.emptyType(), SubjectDetailEmptyType::NoContent);
        m_server->route("GET", kSpecialTopics, FakeBackend::Reply::envelope("null", 500));
        QVERIFY(TestSupport::awaitVoid(vm.getSpecialList(8)));
        QCOMPARE(vm.emptyType(), SubjectDetailEmptyType::NoNet);
    }

    // The collection's bar: fading in with the offset, solid (dark arrow) from 138, opaque from 152,
    // and back to transparent at once when the list is pulled down.
    void appBarLook_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("immerse");
        QTest::newRow("top") << 0.0 << 0.0 << true;
        QTest::newRow("100") << 100.0 << 100.0 / 152 << true;
        QTest::newRow("137") << 137.0 << 137.0 / 152 << true;
        QTest::newRow("138: solid") << 138.0 << 138.0 / 152 << false;
        QTest::newRow("140") << 140.0 << 140.0 / 152 << false;
        QTest::newRow("152: opaque") << 152.0 << 1.0 << false;
        QTest::newRow("400") << 400.0 << 1.0 << false;
        QTest::newRow("pulled") << -30.0 << 0.0 << true;
    }
    void appBarLook()
    {
        QFETCH(double, offset);
        QFETCH(double, opacity);
        QFETCH(bool, immerse);
        const double topHeight = 196 + 0 + 10;
        const SpecialAppBarLook look = specialAppBarLook(offset, 0, topHeight, SpecialAppBarLook { 0.5, false });
        QVERIFY2(qAbs(look.opacity - opacity) < 1e-9, qPrintable(QString::number(look.opacity)));
        QCOMPARE(look.immerse, immerse);
    }

    // The selector: the first chip of a row shows selected while nothing is chosen; a second-level
    // choice with children opens the third row; the other copy mirrors a choice; the same
    // first-level category keeps the choice, another starts afresh.
    void selector()
    {
        const auto tag = [](qint64 id, const QString &name, QVariantList children = {}) {
            return QVariantMap { { "id", id }, { "name", name },
                { "referId", QStringLiteral("2_%1_%2").arg(id).arg(name) }, { "children", children } };
        };
        const QVariantList tags { tag(11, "甲", { tag(111, "子一"), tag(112, "子二") }), tag(12, "乙"), tag(13, "") };
        DiscoverSelectState inlineCopy, pinned;
        connect(&inlineCopy, &DiscoverSelectState::choiceMade, &pinned, &DiscoverSelectState::setSelected);
        QSignalSpy chosen(&inlineCopy, &DiscoverSelectState::categorySelected);
        inlineCopy.configure(tags, 1);
        pinned.configure(tags, 1);
        QVERIFY(inlineCopy.secondChips().at(0).toMap().value("selected").toBool());
        QVERIFY(inlineCopy.thirdChips().isEmpty());
        QCOMPARE(inlineCopy.secondChips().at(2).toMap().value("name").toString(), QString()); // no name: empty chip

        inlineCopy.tapSecond(0);
        QCOMPARE(chosen.takeFirst().at(0).toLongLong(), 11);
        QCOMPARE(inlineCopy.thirdChips().size(), 2);
        QVERIFY(inlineCopy.thirdChips().at(0).toMap().value("selected").toBool());
        inlineCopy.tapThird(1);
        QCOMPARE(chosen.takeFirst().at(0).toLongLong(), 112);
        QVERIFY(pinned.thirdChips().at(1).toMap().value("selected").toBool());
        QVERIFY(!pinned.thirdChips().at(0).toMap().value("selected").toBool());

        inlineCopy.tapSecond(1); // no children: no third row
        QVERIFY(inlineCopy.thirdChips().isEmpty());
        QCOMPARE(pinned.secondId().toLongLong(), 12);

        inlineCopy.configure(tags, 1);
        QCOMPARE(inlineCopy.secondId().toLongLong(), 12);
        inlineCopy.configure(tags, 2);
        QVERIFY(!inlineCopy.secondId().isValid());
    }

    // The toggle of the first-level row and the two selector copies.
    void toggleAndSelectors()
    {
        m_server->route("GET", QStringLiteral("/tarvo/api/v1/topics/category/"),
            FakeBackend::Reply::envelope(R"([{"id":1,"name":"科技","level":1,"children":[]},
                {"id":2,"name":"社会","level":1,"children":[]}])"));
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(allTopicPage(2)));
        DiscoverAllPageState tab;
        QSignalSpy collapse(&tab, &DiscoverAllPageState::collapseListRequested);
        QSignalSpy expand(&tab, &DiscoverAllPageState::expandListRequested);
        QSignalSpy show(&tab, &DiscoverAllPageState::showFloatRequested);
        QSignalSpy hide(&tab, &DiscoverAllPageState::hideFloatRequested);
        tab.componentComplete();
        // The tree arrives: the first category is chosen and its topics requested.
        QTRY_COMPARE(tab.topicsVm()->topicCount(), 2);
        QCOMPARE(tab.selectedFirst(), 0);
        QCOMPARE(m_server->requests().last().queryValue(QStringLiteral("category")), QStringLiteral("1"));

        tab.tapToggle(); // "收起": the inline copy shrinks
        QCOMPARE(collapse.count(), 1);
        QVERIFY(!tab.listExpanded());
        QVERIFY(!tab.toggleExpanded());
        tab.tapToggle(); // "筛选": the pinned copy drops down
        QCOMPARE(show.count(), 1);
        QVERIFY(tab.floatShown());
        tab.listTouched(); // a touch on the list puts it away
        QCOMPARE(hide.count(), 1);
        QCOMPARE(hide.last().at(0).toBool(), true);
        QVERIFY(!tab.floatShown());

        tab.tapToggle();
        tab.floatChosen(5); // a choice in the pinned copy: hidden at once, inline copy open again
        QCOMPARE(hide.last().at(0).toBool(), false);
        QVERIFY(tab.listExpanded());
        QCOMPARE(expand.count(), 1);
        QCOMPARE(tab.topicsVm()->currentCategory(), 5);

        tab.tapFirst(1);
        QCOMPARE(tab.selectedFirst(), 1);
        QVERIFY(tab.toggleExpanded());
        QCOMPARE(tab.topicsVm()->currentCategory(), 2);
        QTRY_VERIFY(!tab.topicsVm()->isLoading());

        // Exposures go out with the refer id of the last category chosen.
        tab.addExposed(QStringLiteral("1"));
        tab.addExposed(QStringLiteral("2"));
        tab.reportAll();
        QCOMPARE(m_views.size(), 1);
        QCOMPARE(m_views.last().first, TrackView::allTopics);
        QCOMPARE(m_viewContents.last(), QStringLiteral("1|||2"));
        QCOMPARE(m_views.last().second.referId, QStringLiteral("1_2_社会"));
        tab.dispose();
    }

    // The events tab's report sends the carousel's ids first (type "1"), then the cards' ("2").
    void eventExposures()
    {
        QZDiscoverEventPageState page;
        page.addCarouselExposed(QStringLiteral("5"));
        for (const char *id : { "1", "2", "3" }) {
            page.addExposed(QString::fromLatin1(id));
        }
        page.report(true); // only 3 cards: held
        QVERIFY(m_views.isEmpty());
        page.report(false);
        QCOMPARE(m_viewContents, (QStringList { "5", "1|||2|||3" }));
        QCOMPARE(m_views.at(0).second.type, QStringLiteral("1"));
        QCOMPARE(m_views.at(1).second.type, QStringLiteral("2"));
        // A tapped card opens as an event topic whatever kind it came with.
        TopicBeanData topic(42, QStringLiteral("话题"));
        topic.kind = 2;
        const QVariant opened = page.tapEventTopic(QVariant::fromValue(topic), QStringLiteral("2"));
        QCOMPARE(opened.value<TopicBeanData>().kind, 1);
    }
};

QTEST_MAIN(TestDiscoverEvents)
#include "tst_discover_events.moc"
