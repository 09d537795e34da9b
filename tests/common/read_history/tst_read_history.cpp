// The read history: the column converters of nested feed values and the read-history proxy (capacity,
// read marking, paging, deletion with its event), also without an open database.

#include "common/database/app_database.h"
#include "common/database/database_exception.h"
#include "common/database/database_util.h"
#include "common/database/feed_column_converters.h"
#include "common/database/feed_dao.h"
#include "common/event_bus/event_bus_util.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/read_history/feed_delete_event.h"
#include "common/utils/time_util.h"
#include "db_fixture.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "state_tests.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <optional>
#include <unistd.h>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;
using FeedRef = std::shared_ptr<FeedBeanData>;

namespace {

FeedRef feedNamed(std::optional<qint64> id)
{
    auto feed = std::make_shared<FeedBeanData>();
    feed->id = id;
    feed->title = QStringLiteral("新闻%1").arg(id.value_or(-1));
    return feed;
}

// A folder that takes no new file while it lives: as root (CI) a read-only bind mount of itself,
// otherwise the folder without write permission. ok() tells whether a new file is refused there.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &dir)
        : m_dir(dir)
    {
        if (::geteuid() == 0) {
            m_mounted = run({ QStringLiteral("--bind"), m_dir, m_dir });
            if (m_mounted && !run({ QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_dir })) {
                unmount();
            }
        } else {
            m_permissions = QFile::permissions(m_dir);
            QFile::setPermissions(m_dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        QFile probe(m_dir + QStringLiteral("/probe"));
        m_ok = !probe.open(QIODevice::WriteOnly);
        if (!m_ok)
            probe.remove();
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            unmount();
        if (m_permissions)
            QFile::setPermissions(m_dir, *m_permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool ok() const { return m_ok; }

private:
    static bool run(const QStringList &arguments, const QString &program = QStringLiteral("mount"))
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }
    void unmount()
    {
        m_mounted = !run({ m_dir }, QStringLiteral("umount"));
    }

    QString m_dir;
    bool m_mounted = false;
    std::optional<QFileDevice::Permissions> m_permissions;
    bool m_ok = false;
};

QList<qint64> ids(const std::vector<FeedBeanData> &feeds)
{
    QList<qint64> out;
    for (const FeedBeanData &f : feeds)
        out << f.id.value_or(-1);
    return out;
}

} // namespace

class TestReadHistory : public QObject
{
    Q_OBJECT

    qint64 m_now = 1700000000000;

    std::shared_ptr<AppDatabase> openFresh()
    {
        DatabaseUtil::resetForTest();
        DbFixture::removeAppDatabase();
        if (!awaitVoid(DatabaseUtil::initDatabase()))
            return nullptr;
        return DatabaseUtil::database();
    }
    int rows() const
    {
        QSqlQuery q(DatabaseUtil::database()->database());
        q.exec(QStringLiteral("SELECT count(*) FROM FeedBeanData"));
        q.next();
        return q.value(0).toInt();
    }
    // Records opened through the proxy, one millisecond apart.
    void open(qint64 id)
    {
        ++m_now;
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(feedNamed(id))));
    }

private slots:
    void initTestCase()
    {
        TimeUtil::setDeviceClockForTest([this] { return m_now; });
    }
    void cleanup() { DatabaseUtil::resetForTest(); }

    // --- converters -------------------------------------------------------------------------------

    void convertersWriteNullForNoValue()
    {
        QCOMPARE(FeedTopicConverter().encode(std::nullopt), QStringLiteral("null"));
        QCOMPARE(FeedSourceConverter().encode(std::nullopt), QStringLiteral("null"));
        QCOMPARE(FeedImagesConverter().encode(std::nullopt), QStringLiteral("null"));
        QCOMPARE(FeedVideosConverter().encode(std::nullopt), QStringLiteral("null"));
        QCOMPARE(FeedRenderStyleConverter().encode(std::nullopt), QStringLiteral("null"));
        for (const std::optional<QString> &none :
            { std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>("null") }) {
            QVERIFY(!FeedTopicConverter().decode(none));
            QVERIFY(!FeedSourceConverter().decode(none));
            QVERIFY(!FeedImagesConverter().decode(none));
            QVERIFY(!FeedVideosConverter().decode(none));
            QVERIFY(!FeedRenderStyleConverter().decode(none));
        }
    }

    void convertersRoundTrip()
    {
        FeedBeanDataTopic topic;
        topic.id = 9;
        topic.title = QStringLiteral("两会");
        topic.isSubscribedOld = true;
        const QString topicText = FeedTopicConverter().encode(topic);
        QCOMPARE(topicText, QString::fromStdString(topic.toJson().dump())); // every key, nulls included
        QCOMPARE(FeedTopicConverter().decode(topicText)->toJson().dump(), topic.toJson().dump());

        FeedBeanDataImage image;
        image.url = QStringLiteral("https://img.example/a.jpg");
        image.width = 300;
        const QString imagesText = FeedImagesConverter().encode(std::vector { image, image });
        QVERIFY(imagesText.startsWith('['));
        const auto images = FeedImagesConverter().decode(imagesText);
        QCOMPARE(int(images->size()), 2);
        QCOMPARE(images->at(1).url, image.url);
        QCOMPARE(images->at(1).width, 300LL);
        QVERIFY(FeedImagesConverter().decode(QStringLiteral("[]"))->empty());
        QVERIFY(!FeedVideosConverter().decode(QStringLiteral("{\"url\":\"x\"}"))); // not a list: none

        const IntList styles { 1, std::nullopt, 3 };
        QCOMPARE(FeedRenderStyleConverter().encode(styles), QStringLiteral("[1,null,3]"));
        QCOMPARE(
            *FeedRenderStyleConverter().decode(QStringLiteral("[1,\"2\",null]")), (IntList { 1, 2, std::nullopt }));
    }

    void convertersRejectBadText_data()
    {
        QTest::addColumn<int>("converter");
        QTest::addColumn<QString>("text");
        QTest::newRow("topic: broken JSON") << 0 << "{\"id\":";
        QTest::newRow("topic: a list") << 0 << "[1]";
        QTest::newRow("source: a number") << 1 << "5";
        QTest::newRow("images: broken JSON") << 2 << "[{";
        QTest::newRow("render styles: an object") << 3 << "{}";
        QTest::newRow("render styles: broken JSON") << 3 << "nul";
    }
    void convertersRejectBadText()
    {
        QFETCH(int, converter);
        QFETCH(QString, text);
        bool threw = false;
        try {
            switch (converter) {
            case 0:
                FeedTopicConverter().decode(text);
                break;
            case 1:
                FeedSourceConverter().decode(text);
                break;
            case 2:
                FeedImagesConverter().decode(text);
                break;
            default:
                FeedRenderStyleConverter().decode(text);
            }
        } catch (const std::exception &) {
            threw = true;
        }
        QVERIFY(threw);
    }

    // --- proxy --------------------------------------------------------------------------------------

    void insertMarksTheCallersRecord()
    {
        QVERIFY(openFresh());
        FeedRef feed = feedNamed(1);
        feed->setReadTime(5);
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(feed)));
        QVERIFY(feed->isLocalReadValue());
        QCOMPARE(feed->readTimeOld, m_now);
        QCOMPARE(feed->readTimeNew, m_now);
        auto stored = awaitFor(FeedDaoProxy::get().findFeedBeanDataById(1));
        QVERIFY(stored && *stored);
        QVERIFY((*stored)->isLocalReadValue());
        QCOMPARE((*stored)->readTimeOld, m_now);
        QCOMPARE((*stored)->title, QStringLiteral("新闻1"));
    }

    void capacityKeepsAtMost1001Rows()
    {
        auto db = openFresh();
        QVERIFY(db);
        // The first thousand in one transaction, only to keep the test quick.
        QVERIFY(db->database().transaction());
        for (qint64 id = 1; id <= 1000; ++id)
            open(id);
        QVERIFY(db->database().commit());
        QCOMPARE(rows(), 1000);

        open(1001); // 1000 rows before: nothing trimmed
        QCOMPARE(rows(), 1001);
        auto first = awaitFor(FeedDaoProxy::get().findFeedBeanDataById(1));
        QVERIFY(first && *first);

        open(1002); // 1001 before: the one read earliest goes
        QCOMPARE(rows(), 1001);
        first = awaitFor(FeedDaoProxy::get().findFeedBeanDataById(1));
        QVERIFY(first && !*first);

        open(500); // already stored: the trim takes the earliest (id 2), the replacement adds no row
        QCOMPARE(rows(), 1000);
        auto newest = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QCOMPARE(ids(*newest).mid(0, 3), (QList<qint64> { 500, 1002, 1001 }));
        auto second = awaitFor(FeedDaoProxy::get().findFeedBeanDataById(2));
        QVERIFY(second && !*second);
    }

    void readingAgainMovesToFront()
    {
        QVERIFY(openFresh());
        for (qint64 id : { 1, 2, 3 })
            open(id);
        open(1);
        QCOMPARE(rows(), 3);
        auto page = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QCOMPARE(ids(*page), (QList<qint64> { 1, 3, 2 }));
        auto empty = awaitFor(FeedDaoProxy::get().findFeedsByOffset(3));
        QVERIFY(empty->empty());
    }

    // An item read while the clock ran ahead (years ahead, as a reply's time once made it) does
    // not stay first once the clock is right again: the next read brings its time back to now.
    void readWhileTheClockRanAheadDoesNotStayFirst()
    {
        QVERIFY(openFresh());
        open(1);
        const qint64 healed = m_now;
        m_now = 4102444800000; // 2100
        open(2);
        m_now = healed + 1000;
        open(3);
        open(4);
        auto page = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QCOMPARE(ids(*page), (QList<qint64> { 4, 3, 2, 1 }));
        for (const FeedBeanData &row : *page)
            QVERIFY2(row.readTimeOld <= m_now && row.readTimeNew <= m_now, qPrintable(QString::number(*row.id)));
    }

    void pagingThroughHistory()
    {
        QVERIFY(openFresh());
        for (qint64 id = 1; id <= 45; ++id)
            open(id);
        QList<qint64> all;
        for (int offset : { 0, 20, 40 }) {
            auto page = awaitFor(FeedDaoProxy::get().findFeedsByOffset(offset));
            QCOMPARE(int(page->size()), offset == 40 ? 5 : 20);
            all += ids(*page);
        }
        QCOMPARE(all.first(), 45);
        QCOMPARE(all.last(), 1);
        QCOMPARE(all.size(), 45);
    }

    void markingLists()
    {
        QVERIFY(openFresh());
        open(2);
        open(4);
        QList<FeedRef> list { feedNamed(1), feedNamed(2), feedNamed(std::nullopt), nullptr, feedNamed(4) };
        auto marked = awaitFor(FeedDaoProxy::get().parseReadFeeds(list));
        QVERIFY(marked);
        QCOMPARE(marked->size(), 5);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(marked->at(i).get(), list.at(i).get()); // the same records, changed in place
        QVERIFY(!list[0]->isLocalReadValue()); // not stored: left as it was
        QVERIFY(list[1]->isLocalReadValue());
        QVERIFY(!list[2]->isLocalReadValue()); // no id: skipped, and the rest still marked
        QVERIFY(list[4]->isLocalReadValue());

        // Marking never clears the flag.
        FeedRef readElsewhere = feedNamed(7);
        readElsewhere->setIsFeedRead(true);
        auto one = awaitFor(FeedDaoProxy::get().parseReadFeed(readElsewhere));
        QCOMPARE(one->get(), readElsewhere.get());
        QVERIFY(readElsewhere->isLocalReadValue());

        auto none = awaitFor(FeedDaoProxy::get().parseReadFeeds({}));
        QVERIFY(none && none->isEmpty());
    }

    // A list is looked up in one statement, a very long one in a few; an id listed twice is marked
    // twice, and a stored row whose nested values no longer decode still counts as read.
    void markingLongListsAndDamagedRows()
    {
        QVERIFY(openFresh());
        open(3);
        open(777);
        open(1150);
        QSqlQuery damage(DatabaseUtil::database()->database());
        QVERIFY(damage.exec(QStringLiteral("UPDATE FeedBeanData SET topic = '{not json' WHERE id = 777")));
        QList<FeedRef> list;
        for (qint64 id = 1; id <= 1200; ++id)
            list << feedNamed(id);
        list << feedNamed(3);
        QVERIFY(awaitFor(FeedDaoProxy::get().parseReadFeeds(list)));
        QList<qint64> marked;
        for (const FeedRef &feed : list) {
            if (feed->isLocalReadValue())
                marked << *feed->id;
        }
        QCOMPARE(marked, (QList<qint64> { 3, 777, 1150, 3 }));
    }

    void deleteAnnouncesEvenUnknownIds()
    {
        QVERIFY(openFresh());
        open(3);
        QObject context;
        QList<qint64> announced;
        EventBusUtil::listen<FeedDeleteEvent>(&context, [&](const FeedDeleteEvent &e) { announced << e.feedId; });
        QVERIFY(awaitVoid(FeedDaoProxy::get().deleteFeed(3)));
        QVERIFY(awaitVoid(FeedDaoProxy::get().deleteFeed(77)));
        drain();
        QCOMPARE(announced, (QList<qint64> { 3, 77 }));
        QCOMPARE(rows(), 0);
    }

    // A row whose id is refused never reaches the history: its page leaves it out (and logs it),
    // the row read on its own (as a detail answer) is refused, and a record left without an id is
    // refused by the proxy before anything is written.
    void refusedIdsNeverReachTheHistory_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("above 2^64") << "36893488147419103232";
        QTest::newRow("negative") << "-7";
        QTest::newRow("text") << "\"abc\"";
        QTest::newRow("1e20") << "1e20";
    }
    void refusedIdsNeverReachTheHistory()
    {
        QFETCH(QString, id);
        QVERIFY(openFresh());
        const QString bad = QStringLiteral(R"({"id":%1,"title":"b"})").arg(id);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list: invalid id")));
        const auto page = JsonConvert::fromJsonAsT<std::vector<FeedBeanData>>(
            nlohmann::ordered_json::parse(QStringLiteral(R"([{"id":7,"title":"a"},%1])").arg(bad).toStdString()));
        for (const FeedBeanData &feed : page)
            open(feed.idValue());
        try {
            JsonConvert::fromJsonAsT<FeedBeanData>(nlohmann::ordered_json::parse(bad.toStdString()));
            QFAIL("the row was read");
        } catch (const JsonConvertError &e) {
            QCOMPARE(e.kind(), JsonConvertError::InvalidId);
        }
        FeedRef withoutId = feedNamed(std::nullopt);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitVoid(FeedDaoProxy::get().insertFeed(withoutId)));
        QVERIFY(!withoutId->isLocalReadValue());
        QCOMPARE(rows(), 1);
        auto stored = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QCOMPARE(ids(*stored), QList<qint64> { 7 });
    }

    // A file whose header is intact but whose inner pages are damaged opens without complaint; the
    // first use that meets the damage sets it aside, once, and starts a fresh history, so the next
    // use works and so does the next start. The use itself fails (marking leaves its list unmarked).
    // Pages 2-11 hold the table's root and the index; pages 30-49 rows in the middle of the history,
    // which a read of the newest page never touches but a record's scan of the read times does.
    void damagedPagesAreSetAsideOnce_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<QString>("use");
        // Damaged before the start, or under the open database after a first read worked.
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("pages 2-11, a page of the history") << 2 << 11 << "page" << false;
        QTest::newRow("pages 2-11, marking a list") << 2 << 11 << "mark" << false;
        QTest::newRow("pages 2-11, reading an item") << 2 << 11 << "item" << false;
        QTest::newRow("pages 2-11, deleting an item") << 2 << 11 << "delete" << false;
        QTest::newRow("pages 2-11, while open, recording") << 2 << 11 << "record" << true;
        QTest::newRow("pages 30-49, recording a read") << 30 << 49 << "record" << false;
        QTest::newRow("pages 30-49, while open, recording") << 30 << 49 << "record" << true;
    }
    void damagedPagesAreSetAsideOnce()
    {
        QFETCH(int, firstPage);
        QFETCH(int, lastPage);
        QFETCH(QString, use);
        QFETCH(bool, whileOpen);
        DatabaseUtil::resetForTest();
        DbFixture::removeDamagedAside();
        DbFixture::writeHistory(400, m_now);
        QByteArray damaged;
        if (!whileOpen)
            damaged = DbFixture::damagePages(firstPage, lastPage);
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        const std::shared_ptr<AppDatabase> first = DatabaseUtil::database();
        QVERIFY(first);
        if (whileOpen) {
            QCOMPARE(int(awaitFor(FeedDaoProxy::get().findFeedsByOffset(0))->size()), 20);
            damaged = DbFixture::damagePages(firstPage, lastPage);
        }
        QVERIFY(DbFixture::damagedAside().isEmpty());

        const qint64 middle = 1150;
        auto useOnce = [&] {
            if (use == QLatin1String("page")) {
                awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
            } else if (use == QLatin1String("record")) {
                awaitVoid(FeedDaoProxy::get().insertFeed(feedNamed(7)));
            } else if (use == QLatin1String("item")) {
                awaitFor(FeedDaoProxy::get().findFeedBeanDataById(middle));
            } else if (use == QLatin1String("delete")) {
                awaitVoid(FeedDaoProxy::get().deleteFeed(middle));
            }
        };
        QList<FeedRef> list;
        for (qint64 id = 1000; id < 1400; id += 10)
            list << feedNamed(id);
        if (use == QLatin1String("mark")) {
            auto marked = awaitFor(FeedDaoProxy::get().parseReadFeeds(list));
            QVERIFY(marked && marked->size() == list.size());
            for (const FeedRef &feed : list)
                QVERIFY(!feed->isLocalReadValue());
        } else {
            try {
                useOnce();
                QFAIL("the use did not meet the damage");
            } catch (const DatabaseException &e) {
                QVERIFY2(e.damagedFile(), qPrintable(e.message()));
            }
        }

        // Set aside unchanged, beside a fresh file that serves the next use.
        const QStringList aside = DbFixture::damagedAside();
        QCOMPARE(aside.size(), 1);
        const QDir folder = QFileInfo(DbFixture::appDatabasePath()).dir();
        QCOMPARE(DbFixture::fileBytes(folder.filePath(aside.first())), damaged);
        QVERIFY(DatabaseUtil::database());
        QVERIFY(DatabaseUtil::database() != first);
        // A later report about the damaged file (a use that held it meanwhile) moves nothing more.
        QVERIFY(!DatabaseUtil::setAsideDamaged(first, QStringLiteral("again")));
        if (use != QLatin1String("mark"))
            useOnce();
        auto empty = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QVERIFY(empty);
        open(8);
        open(9);
        auto page = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
        QVERIFY(page);
        QList<qint64> expected { 9, 8 };
        if (use == QLatin1String("record"))
            expected << 7; // the retry recorded it
        QCOMPARE(ids(*page), expected);
        QVERIFY(awaitFor(FeedDaoProxy::get().parseReadFeeds(list)));

        // The next start opens the fresh file as it is.
        DatabaseUtil::resetForTest();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        QCOMPARE(ids(*awaitFor(FeedDaoProxy::get().findFeedsByOffset(0))), expected);
        QCOMPARE(DbFixture::damagedAside(), aside);
        DbFixture::removeDamagedAside();
    }

    // A data folder that takes no new file, holding a good history: the history is read (every
    // page, the marks of a list), and each recording fails as on a full disk, an error for its
    // caller that sets nothing aside; the file stays as it was.
    void readOnlyFolderKeepsTheHistoryReadable()
    {
        DatabaseUtil::resetForTest();
        DbFixture::removeDamagedAside();
        DbFixture::writeHistory(30, m_now);
        const QString path = DbFixture::appDatabasePath();
        const QByteArray before = DbFixture::fileBytes(path);
        {
            ReadOnlyFolder readOnly(QFileInfo(path).absolutePath());
            if (!readOnly.ok())
                QSKIP("no folder here refuses a new file (no mount as root, no permissions otherwise)");
            try {
                QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
            } catch (const DatabaseException &e) {
                QFAIL(qPrintable(QStringLiteral("the history was not opened: ") + e.message()));
            }
            QVERIFY(DatabaseUtil::database());
            auto first = awaitFor(FeedDaoProxy::get().findFeedsByOffset(0));
            QVERIFY(first);
            QCOMPARE(int(first->size()), 20);
            QCOMPARE(first->front().id.value_or(-1), qint64(1029));
            auto rest = awaitFor(FeedDaoProxy::get().findFeedsByOffset(20));
            QVERIFY(rest);
            QCOMPARE(int(rest->size()), 10);
            QCOMPARE(rest->back().id.value_or(-1), qint64(1000));
            QList<FeedRef> list { feedNamed(1005), feedNamed(77) };
            QVERIFY(awaitFor(FeedDaoProxy::get().parseReadFeeds(list)));
            QVERIFY(list[0]->isLocalReadValue());
            QVERIFY(!list[1]->isLocalReadValue());

            // A first and a second recording fail alike; the history still reads after them.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    awaitVoid(FeedDaoProxy::get().insertFeed(feedNamed(7)));
                    QFAIL("a read was recorded in a read-only folder");
                } catch (const DatabaseException &e) {
                    QVERIFY2(!e.damagedFile(), qPrintable(e.message()));
                }
            }
            QVERIFY(DatabaseUtil::database());
            QCOMPARE(int(awaitFor(FeedDaoProxy::get().findFeedsByOffset(0))->size()), 20);
            QVERIFY(DbFixture::damagedAside().isEmpty());
            DatabaseUtil::resetForTest();
        }
        QCOMPARE(DbFixture::fileBytes(path), before);
    }

    // Without a database: marking is optional and leaves lists unmarked; the rest fails with an error.
    void withoutDatabase()
    {
        DatabaseUtil::resetForTest();
        QVERIFY(!DatabaseUtil::database());
        QList<FeedRef> list { feedNamed(1), feedNamed(std::nullopt) };
        auto marked = awaitFor(FeedDaoProxy::get().parseReadFeeds(list));
        QVERIFY(marked && marked->size() == 2);
        QVERIFY(!list[0]->isLocalReadValue());

        FeedRef feed = feedNamed(1);
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitVoid(FeedDaoProxy::get().insertFeed(feed)));
        QVERIFY(!feed->isLocalReadValue()); // unchanged
        QVERIFY(!feed->readTimeOld);
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitFor(FeedDaoProxy::get().findFeedsByOffset(0)));

        QObject context;
        int announced = 0;
        EventBusUtil::listen<FeedDeleteEvent>(&context, [&](const FeedDeleteEvent &) { ++announced; });
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitVoid(FeedDaoProxy::get().deleteFeed(5)));
        drain();
        QCOMPARE(announced, 1);
    }
};

QTEST_GUILESS_MAIN(TestReadHistory)
#include "tst_read_history.moc"
