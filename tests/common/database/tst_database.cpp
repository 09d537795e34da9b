// The local database: opening a new file, upgrading files of every older version, refusing files it
// cannot use without touching them, setting damaged files aside, and the DAO's statements.

#include "common/database/app_database.h"
#include "common/database/app_database_builder.h"
#include "common/database/database_exception.h"
#include "common/database/database_util.h"
#include "common/database/feed_dao.h"
#include "db_fixture.h"
#include "json_test_support.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "test_support.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using JsonTestSupport::fixtureJson;
using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {

// The version-4 column order: renderStyles and render_styles stand right after type.
const QStringList kVersion4Columns { "topic", "source", "id", "idStr", "newIdStr", "title", "text", "images", "videos",
    "url", "type", "renderStyles", "render_styles", "contentType", "newContentType", "likeType", "newLikeType",
    "readType", "newReadType", "readCount", "newReadCount", "pushTime", "pushTimeNew", "isRead", "isReadNew",
    "readTime", "readTimeNew", "shareUrl", "shareUrlNew", "zols", "isLocalRead" };

// The 29 columns that the 2 -> 3 rebuild keeps, in its order; an upgraded file adds the two render-style
// columns at the end.
const QStringList kVersion3Columns { "topic", "source", "id", "idStr", "newIdStr", "title", "text", "images", "videos",
    "url", "type", "contentType", "newContentType", "likeType", "newLikeType", "readType", "newReadType", "readCount",
    "newReadCount", "pushTime", "pushTimeNew", "isRead", "isReadNew", "readTime", "readTimeNew", "shareUrl",
    "shareUrlNew", "zols", "isLocalRead" };

// Version 1: the columns that the 1 -> 2 step does not add.
const QStringList kVersion1Columns { "topic", "source", "id", "idStr", "title", "text", "images", "videos", "url",
    "type", "contentType", "likeType", "readType", "readCount", "pushTime", "isRead", "readTime", "shareUrl", "zols",
    "isLocalRead" };

// Version 2: version 1 plus the ten columns of the 1 -> 2 step, in its order.
const QStringList kAddedIn2 { "newIdStr", "newContentType", "newLikeType", "newReadType", "newDisplayTime",
    "newReadCount", "pushTimeNew", "isReadNew", "readTimeNew", "shareUrlNew" };

// Any name missing from the list falls through to INTEGER, so a text column added to one of the
// lists above must be added here too. writeOldFile also uses the answer to choose between a text
// and a number as sample value.
QString typeOf(const QString &column)
{
    static const QStringList texts { "topic", "source", "idStr", "newIdStr", "title", "text", "images", "videos", "url",
        "shareUrl", "shareUrlNew", "newDisplayTime", "renderStyles", "render_styles" };
    return texts.contains(column) ? QStringLiteral("TEXT") : QStringLiteral("INTEGER");
}

// For the columns id and title this gives CREATE TABLE `FeedBeanData` (`id` INTEGER, `title` TEXT,
// PRIMARY KEY (`id`)). The key is fixed, so every list passed in must contain id.
QString createStatement(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("`%1` %2").arg(c, typeOf(c));
    return QStringLiteral("CREATE TABLE `FeedBeanData` (%1, PRIMARY KEY (`id`))").arg(parts.join(", "));
}

// Writes an old file at `version` with `columns` and two rows holding a value in every column.
void writeOldFile(int version, const QStringList &columns)
{
    // The table, its rows and the version number all go through one connection, outside the code
    // under test, so the file on disk is complete before any opening starts.
    DbFixture::withConnection(DbFixture::appDatabasePath(), [&](QSqlDatabase &db) {
        DbFixture::exec(db, createStatement(columns));
        // Two rows let the tests count survivors, and the id is worked into most values, so a
        // value read back can be matched to its row. In row 8, title holds title-8, zols holds 108
        // and readTime holds 1700000000008.
        for (qint64 id : { 7, 8 }) {
            QStringList holders;
            QVariantList values;
            for (const QString &c : columns) {
                holders << "?";
                // The named columns must come before the typeOf fallback. topic, images, source
                // and videos are TEXT as well, but they are read back as JSON, so a filler such as
                // topic-8 would not parse.
                if (c == "id")
                    values << id;
                else if (c == "topic")
                    values << QStringLiteral("{\"id\":3,\"title\":\"话题%1\"}").arg(id);
                else if (c == "images")
                    values << QStringLiteral("[{\"url\":\"https://img.example/%1.png\"}]").arg(id);
                else if (c == "source")
                    values << QStringLiteral("{\"name\":\"来源%1\"}").arg(id);
                else if (c == "videos")
                    values << QStringLiteral("null");
                else if (c == "isLocalRead")
                    values << 1;
                else if (c == "readTime" || c == "readTimeNew")
                    values << 1700000000000LL + id;
                else if (typeOf(c) == "TEXT")
                    values << QStringLiteral("%1-%2").arg(c).arg(id);
                else
                    values << 100 + id;
            }
            // holders has one question mark per column and values is filled in the same loop, so
            // names, marks and values stay in step whatever list is passed.
            DbFixture::exec(db,
                QStringLiteral("INSERT INTO FeedBeanData (%1) VALUES (%2)").arg(columns.join(","), holders.join(",")),
                values);
        }
        DbFixture::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    });
}

// The upgrade steps that an opening logs, in order.
QStringList *g_upgradeLog = nullptr;
// The handler that was installed before captureUpgrades. It must be set while captureUpgrades is
// installed, since every message is passed on to it.
QtMessageHandler g_previousHandler = nullptr;
// Picks the upgrade lines out of the program's log. The prefix is 17 characters long, so "database
// upgrade 1 -> 2" is stored as "1 -> 2"; the steps can then be compared as a list, order included.
// Messages are forwarded whether or not they match, so nothing disappears from the test output.
void captureUpgrades(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_upgradeLog && message.startsWith(QStringLiteral("database upgrade ")))
        *g_upgradeLog << message.mid(17);
    g_previousHandler(type, context, message);
}

// Turns a feed into text so that two feeds can be compared in one check. It covers what toJson
// writes; a field left out there would differ unnoticed.
std::string dumped(const FeedBeanData &feed)
{
    return feed.toJson().dump();
}

// A feed with just enough set to be stored and recognised. With std::nullopt the row has no read
// time, which deleteFeeds treats as the earliest. After storing, the tests read the time back from
// readTimeOld as well as readTimeNew.
FeedBeanData feedWithReadTime(qint64 id, std::optional<qint64> readTime)
{
    FeedBeanData feed;
    feed.id = id;
    feed.title = QStringLiteral("第%1条").arg(id);
    feed.setReadTime(readTime);
    return feed;
}

} // namespace

// localReadFlag_data uses this type as a data column, and QtTest passes columns through the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Drops the shared database before removing the file, so that the next opening creates a new
    // one instead of going on with a connection to the deleted file. The result may be null, so
    // callers check it first.
    std::shared_ptr<AppDatabase> openFresh()
    {
        DatabaseUtil::resetForTest();
        DbFixture::removeAppDatabase();
        if (!awaitVoid(DatabaseUtil::initDatabase()))
            return nullptr;
        return DatabaseUtil::database();
    }
    // Asks with plain SQL instead of the DAO, so the DAO's inserts and deletes are checked by
    // something independent of them. A database must be open. orderBy is pasted into the
    // statement, and a query that fails gives an empty list.
    QList<qint64> storedIds(const QString &orderBy = QStringLiteral("id"))
    {
        QList<qint64> ids;
        QSqlQuery q(DatabaseUtil::database()->database());
        q.exec(QStringLiteral("SELECT id FROM FeedBeanData ORDER BY ") + orderBy);
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }

private slots:
    // The database is shared by the whole process, so each test starts without one and leaves
    // none. cleanup also runs after a failed check has returned early from a test.
    void init() { DatabaseUtil::resetForTest(); }
    void cleanup() { DatabaseUtil::resetForTest(); }

    void newFileGetsVersion4Table()
    {
        auto db = openFresh();
        QVERIFY(db);
        QCOMPARE(db->path(), DbFixture::appDatabasePath());
        QSqlQuery q(db->database());
        // SQLite keeps this setting per connection and it is usually off by default, so it has to
        // be asked on the connection that the program itself opened.
        QVERIFY(q.exec("PRAGMA foreign_keys"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // The statement is finished, then the shared and the local reference are dropped, so that
        // the checks below read the file and not a live connection.
        q.finish();
        DatabaseUtil::resetForTest();
        db.reset();
        QCOMPARE(DbFixture::columns(DbFixture::appDatabasePath()), kVersion4Columns);
        QCOMPARE(DbFixture::userVersion(DbFixture::appDatabasePath()), 4);
    }

    // Each row lists the exact steps expected. A version 2 file has to enter the chain at "2 ->
    // 3", so a step that runs twice, is skipped or runs out of order fails the comparison.
    void oldFilesUpgrade_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("oldColumns");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("version 1") << 1 << kVersion1Columns << QStringList { "1 -> 2", "2 -> 3", "3 -> 4" };
        QTest::newRow("version 2") << 2 << (kVersion1Columns + kAddedIn2) << QStringList { "2 -> 3", "3 -> 4" };
        QTest::newRow("version 3") << 3 << kVersion3Columns << QStringList { "3 -> 4" };
    }
    void oldFilesUpgrade()
    {
        QFETCH(int, version);
        QFETCH(QStringList, oldColumns);
        QFETCH(QStringList, steps);
        DbFixture::removeAppDatabase();
        writeOldFile(version, oldColumns);

        QStringList ran;
        // The list is set before the handler is installed, because captureUpgrades drops upgrade
        // lines while the pointer is null.
        g_upgradeLog = &ran;
        g_previousHandler = qInstallMessageHandler(captureUpgrades);
        const bool opened = awaitVoid(DatabaseUtil::initDatabase());
        // Comes before the first check on purpose: a failing QVERIFY returns from the function,
        // and g_upgradeLog would then point to the destroyed local list while the handler was
        // still in place.
        qInstallMessageHandler(g_previousHandler);
        g_upgradeLog = nullptr;
        QVERIFY(opened);
        QCOMPARE(ran, steps);

        // Rows kept, values in place, read back through the DAO by column name.
        auto found = awaitFor(DatabaseUtil::database()->feedDao().findFeedBeanDataById(8));
        // Two levels of absence: the outer one says whether the wait delivered a result, the inner
        // one whether a row with that id exists.
        QVERIFY(found && *found);
        const FeedBeanData &feed = **found;
        QCOMPARE(feed.title, QStringLiteral("title-8"));
        QCOMPARE(feed.topic->title, QStringLiteral("话题8"));
        QCOMPARE(feed.images->front().url, QStringLiteral("https://img.example/8.png"));
        QCOMPARE(feed.source->name, QStringLiteral("来源8"));
        // The column holds the text null, not an SQL NULL, and that also has to read as no value.
        QVERIFY(!feed.videos);
        QCOMPARE(feed.readTimeOld, 1700000000008LL);
        QCOMPARE(feed.zols, 108LL);
        QCOMPARE(feed.isLocalRead, std::optional<bool>(true));
        QVERIFY(!feed.renderStyles && !feed.render_styles);
        // The old file does hold idStr-8 here; the DAO does not fill this field when reading.
        QVERIFY(!feed.idStr);
        // A version 1 file has no newIdStr column. The 1 -> 2 step adds it without a value for
        // existing rows, while files from version 2 on bring their own value, which has to survive
        // the rebuild.
        if (version >= 2)
            QCOMPARE(feed.newIdStr, QStringLiteral("newIdStr-8"));
        else
            QVERIFY(!feed.newIdStr);

        // The checks from here on look at the file directly, so the program's own database is let
        // go first.
        DatabaseUtil::resetForTest();
        const QString path = DbFixture::appDatabasePath();
        QCOMPARE(DbFixture::rowCount(path), 2);
        QCOMPARE(DbFixture::userVersion(path), 4);
        // Upgraded files keep the rebuilt order, with the render styles last; newDisplayTime is gone.
        const QStringList upgraded = kVersion3Columns + QStringList { "renderStyles", "render_styles" };
        QCOMPARE(DbFixture::columns(path), upgraded);
        // The 3 -> 4 step adds the column without filling it, so both old rows have NULL there.
        QCOMPARE(DbFixture::valueOf(path, "SELECT count(*) FROM FeedBeanData WHERE renderStyles IS NULL"), 2);
    }

    // A step that fails rolls the whole upgrade back: version, columns and rows stay as they were.
    void failedUpgradeLeavesFileAsItWas()
    {
        DbFixture::removeAppDatabase();
        QStringList withoutZols = kVersion1Columns;
        withoutZols.removeAll("zols"); // the 2 -> 3 copy names it, so that step fails after 1 -> 2 ran
        writeOldFile(1, withoutZols);
        const QString path = DbFixture::appDatabasePath();

        // The exception comes out of awaitVoid, so a failed upgrade reaches whoever awaits
        // initDatabase.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitVoid(DatabaseUtil::initDatabase()));
        QVERIFY(!DatabaseUtil::database());
        // The 1 -> 2 step had already added its ten columns when the next one failed. Finding
        // version 1 and the original column list shows that the finished step was undone together
        // with the failed one.
        QCOMPARE(DbFixture::userVersion(path), 1);
        QCOMPARE(DbFixture::columns(path), withoutZols);
        QCOMPARE(DbFixture::rowCount(path), 2);
    }

    // Two reasons for refusal: the file is newer than version 4, or it is older and no steps lead
    // up from it.
    void unusableFilesFailCleanly_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("version 5") << QByteArray("v5");
        QTest::newRow("version 2 without upgrade path") << QByteArray("v2-no-migrations");
    }
    void unusableFilesFailCleanly()
    {
        QFETCH(QByteArray, kind);
        DbFixture::removeAppDatabase();
        const QString path = DbFixture::appDatabasePath();
        writeOldFile(kind == "v5" ? 5 : 2, kind == "v5" ? kVersion4Columns : kVersion1Columns + kAddedIn2);
        // Comparing all bytes is stricter than comparing version and rows. It would also show a
        // change to the file header, such as a switch of journal mode.
        const QByteArray before = DbFixture::fileBytes(path);

        // initDatabase brings its own migrations, as the upgrade test shows, so this case can only
        // be reached through a bare builder. buildNow throws directly, with nothing to await.
        if (kind == "v2-no-migrations") {
            // A builder given no migrations has no way from version 2 to 4.
            AppDatabaseBuilder builder = AppDatabaseFactory::databaseBuilder(path);
            QVERIFY_THROWS_EXCEPTION(DatabaseException, builder.buildNow());
        } else {
            QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitVoid(DatabaseUtil::initDatabase()));
            QVERIFY(!DatabaseUtil::database());
        }
        QCOMPARE(DbFixture::fileBytes(path), before);
        // The failed opening left no connection behind: a later good file opens.
        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        QVERIFY(DatabaseUtil::database());
    }

    // A file SQLite cannot read would fail every start; it is moved aside unchanged and a new file
    // serves the reads, on this start and the next.
    void damagedFileIsSetAsideAndRebuilt_data()
    {
        // The first file fails at its very first bytes. The second starts with the 16 bytes that
        // open every SQLite file, so looking at the signature alone would accept it, and the
        // damage shows only when the rest is read.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("not an SQLite file, just some text\n").repeated(64);
        QByteArray header("SQLite format 3");
        // The signature ends with a zero byte, which a QByteArray built from a literal does not
        // include.
        header.append('\0');
        QTest::newRow("header then garbage") << header + QByteArray(8192, '\xa5');
    }
    void damagedFileIsSetAsideAndRebuilt()
    {
        QFETCH(QByteArray, bytes);
        DbFixture::removeAppDatabase();
        const QString path = DbFixture::appDatabasePath();
        const QDir folder = QFileInfo(path).dir();
        // Files set aside by an earlier run would spoil the count of exactly one below.
        DbFixture::removeDamagedAside();
        {
            // The inner block closes the file, so that all bytes are written before the database
            // code opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        auto db = DatabaseUtil::database();
        QVERIFY(db);
        const QStringList aside = DbFixture::damagedAside();
        QCOMPARE(aside.size(), 1);
        // What was set aside must equal the damaged input byte for byte; nothing is repaired or
        // cut off.
        QCOMPARE(DbFixture::fileBytes(folder.filePath(aside.first())), bytes);

        QVERIFY(awaitVoid(db->feedDao().insertFeed(feedWithReadTime(7, 70))));
        auto found = awaitFor(db->feedDao().findFeedBeanDataById(7));
        QVERIFY(found && *found);
        QCOMPARE((*found)->title, QStringLiteral("第7条"));

        // The next start opens the new file as it is and keeps the read.
        db.reset();
        // Both references must be gone for this to act as a new start. As
        // sameFileSharesOneConnection shows, an opening hands out the existing object for a file
        // that is still in use.
        DatabaseUtil::resetForTest();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        QCOMPARE(storedIds(), QList<qint64> { 7 });
        // The same list as before means that the second start found the new file readable and set
        // nothing more aside.
        QCOMPARE(DbFixture::damagedAside(), aside);
        DbFixture::removeDamagedAside();
    }

    void sameFileSharesOneConnection()
    {
        auto db = openFresh();
        QVERIFY(db);
        // The builder gets the name constant instead of the path, and must still find the object
        // that initDatabase opened. Pointers are compared because two separate connections to one
        // file would give equal contents.
        auto again = AppDatabaseFactory::databaseBuilder(QString::fromLatin1(DatabaseUtil::kDatabaseName)).buildNow();
        QCOMPARE(again.get(), db.get());
        QCOMPARE(&db->feedDao(), &again->feedDao());
    }

    void roundTripKeepsEveryStoredField()
    {
        auto db = openFresh();
        QVERIFY(db);
        const auto stored = JsonConvert::fromJsonAsT<FeedBeanData>(fixtureJson("full_feed.json"));
        // Guards the test itself: without an idStr in the fixture, the check that it is written
        // but not read back would prove nothing.
        QVERIFY(stored.idStr);
        QVERIFY(awaitVoid(db->feedDao().insertFeed(stored)));

        auto found = awaitFor(db->feedDao().findFeedBeanDataById(42));
        QVERIFY(found && *found);
        // The expected feed is the stored one minus what the table or the DAO does not give back.
        // A new field that is not stored makes the comparison fail until it is either stored or
        // reset here.
        FeedBeanData expected = stored;
        expected.idStr.reset(); // written, never read back
        expected.displayTime.reset(); // not a column
        expected.tags.reset();
        QCOMPARE(dumped(**found), dumped(expected));
        // Reads the column past the DAO, which is the only way to see that idStr was written.
        QCOMPARE(DbFixture::valueOf(db->path(), "SELECT idStr FROM FeedBeanData").toString(), QStringLiteral("42"));

        // An unknown id is a normal answer, not an error: the wait succeeds and the inner value is
        // empty.
        auto missing = awaitFor(db->feedDao().findFeedBeanDataById(43));
        QVERIFY(missing && !*missing);
    }

    void insertReplacesWholeRow()
    {
        auto db = openFresh();
        QVERIFY(db);
        FeedBeanData first = feedWithReadTime(1, 10);
        first.text = QStringLiteral("旧正文");
        first.zols = 3;
        QVERIFY(awaitVoid(db->feedDao().insertFeed(first)));
        // The second feed leaves text and zols unset. Updating only the given columns would keep
        // the old text and the 3; replacing the row clears both, as checked below.
        FeedBeanData second = feedWithReadTime(1, 20);
        second.title = QStringLiteral("新标题");
        QVERIFY(awaitVoid(db->feedDao().insertFeed(second)));

        QCOMPARE(storedIds(), QList<qint64> { 1 });
        auto found = awaitFor(db->feedDao().findFeedBeanDataById(1));
        QCOMPARE((*found)->title, QStringLiteral("新标题"));
        QVERIFY(!(*found)->text);
        QVERIFY(!(*found)->zols);
        QCOMPARE((*found)->readTimeNew, 20LL);
    }

    void deleteFeedsTakesEarliestReadFirst()
    {
        auto db = openFresh();
        QVERIFY(db);
        // Insertion order, id order and read-time order all differ, so deleting by anything but
        // read time leaves other ids. SQLite sorts NULL before every number, which puts row 2
        // first, then row 3 with time 10; rows 4 and 1 remain.
        const QList<std::pair<qint64, std::optional<qint64>>> rows { { 1, 30 }, { 2, std::nullopt }, { 3, 10 },
            { 4, 20 } };
        for (const auto &[id, readTime] : rows)
            QVERIFY(awaitVoid(db->feedDao().insertFeed(feedWithReadTime(id, readTime))));

        QVERIFY(awaitVoid(db->feedDao().deleteFeeds(2))); // the row without a read time, then the oldest
        QCOMPARE(storedIds(), (QList<qint64> { 1, 4 }));
        QVERIFY(awaitVoid(db->feedDao().deleteFeed(4)));
        QVERIFY(awaitVoid(db->feedDao().deleteFeed(99))); // no such row: nothing happens
        QCOMPARE(storedIds(), QList<qint64> { 1 });
        QVERIFY(awaitVoid(db->feedDao().deleteFeeds(5))); // more than stored: empties the table
        QVERIFY(storedIds().isEmpty());
    }

    void pagesOfTwentyNewestFirst()
    {
        auto db = openFresh();
        QVERIFY(db);
        auto empty = awaitFor(db->feedDao().findFeedsByOffset(0));
        QVERIFY(empty && empty->empty());
        // 7 and 45 share no factor, so the 45 rows get 45 different times from 1000 to 1044 in
        // mixed order: id 1 gets 1007, id 7 gets 1004 and id 45 gets 1000. Sorting by id or by
        // insertion would therefore show up.
        for (qint64 id = 1; id <= 45; ++id)
            QVERIFY(awaitVoid(db->feedDao().insertFeed(feedWithReadTime(id, 1000 + (id * 7) % 45))));

        QList<qint64> seen;
        // The offset counts rows, not pages. At 40 only five rows are left, and at 45, just past
        // the end, the page is empty instead of failing.
        for (auto [offset, size] :
            std::initializer_list<std::pair<int, int>> { { 0, 20 }, { 20, 20 }, { 40, 5 }, { 45, 0 } }) {
            auto page = awaitFor(db->feedDao().findFeedsByOffset(offset));
            QVERIFY(page);
            QCOMPARE(int(page->size()), size);
            for (const FeedBeanData &f : *page)
                seen << *f.readTimeOld;
        }
        // The times of all pages are checked as one sequence, which also covers the order across
        // page borders. The count of distinct values catches a row that appears on two pages.
        QList<qint64> sorted = seen;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QCOMPARE(seen, sorted);
        QCOMPARE(seen.size(), 45);
        QCOMPARE(QSet<qint64>(seen.begin(), seen.end()).size(), 45);
    }

    // An empty QVariant is bound as SQL NULL. The row with 2 shows that a number other than 1 can
    // also read as true.
    void localReadFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<bool>>("readBack");
        QTest::newRow("1") << QVariant(1) << std::optional<bool>(true);
        QTest::newRow("0") << QVariant(0) << std::optional<bool>(false);
        QTest::newRow("NULL: absent, not false") << QVariant() << std::optional<bool>();
        QTest::newRow("2") << QVariant(2) << std::optional<bool>(true);
    }
    void localReadFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<bool>, readBack);
        auto db = openFresh();
        QVERIFY(db);
        QSqlDatabase conn = db->database();
        // Plain SQL is needed here, since the DAO itself writes only 1, 0 or NULL. The columns not
        // named stay NULL, which the check on topic, images and renderStyles relies on.
        DbFixture::exec(conn, "INSERT INTO FeedBeanData (id, isLocalRead) VALUES (?, ?)", { 5, stored });
        auto found = awaitFor(db->feedDao().findFeedBeanDataById(5));
        QVERIFY(found && *found);
        // Presence is compared separately, because value_or(false) alone would make an absent flag
        // look like a stored false.
        QCOMPARE((*found)->isLocalRead.has_value(), readBack.has_value());
        QCOMPARE((*found)->isLocalRead.value_or(false), readBack.value_or(false));
        // A converted column left NULL (or empty) reads as no value.
        QVERIFY(!(*found)->topic && !(*found)->images && !(*found)->renderStyles);

        // The DAO writes the flag as 1 or 0, and an absent one as NULL.
        FeedBeanData feed = feedWithReadTime(6, 1);
        // For the row with 2, readBack is true, so the value written this time is 1: the odd
        // number does not survive a read and a write.
        feed.isLocalRead = readBack;
        QVERIFY(awaitVoid(db->feedDao().insertFeed(feed)));
        const QVariant written = DbFixture::valueOf(db->path(), "SELECT isLocalRead FROM FeedBeanData WHERE id = 6");
        QCOMPARE(written.isNull(), !readBack.has_value());
        if (readBack) {
            QCOMPARE(written.toInt(), *readBack ? 1 : 0);
        }
    }

    // The upgrade runs away from the calling thread (the GUI thread at start-up); the connection
    // handed back belongs to the caller and reads the upgraded rows.
    void schemaWorkRunsOnAWorker()
    {
        DbFixture::removeAppDatabase();
        writeOldFile(3, kVersion3Columns);
        Qt::HANDLE migratedOn = nullptr;
        // Wraps the real 3 -> 4 step, so the upgrade does its normal work while the thread it runs
        // on is noted. The variable is captured by reference and read only after the build has
        // been awaited.
        const Migration recording { 3, 4, [&migratedOn](const QSqlDatabase &db) {
                                       migratedOn = QThread::currentThreadId();
                                       DatabaseUtil::migration3to4().migrate(db);
                                   } };
        AppDatabaseBuilder builder = AppDatabaseFactory::databaseBuilder(DbFixture::appDatabasePath());
        builder.addMigrations({ recording });
        const auto db = awaitFor(builder.build());
        QVERIFY(db && *db);
        // Without this check, a migration that never ran would leave null, which also differs from
        // the current thread's id, and the next check would pass.
        QVERIFY(migratedOn);
        QVERIFY(migratedOn != QThread::currentThreadId());
        // Qt allows an SQL connection to be used only from the thread that created it, so querying
        // here stands for the caller's normal use of the result.
        QSqlQuery q((*db)->database());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM FeedBeanData WHERE renderStyles IS NULL")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(DbFixture::userVersion(DbFixture::appDatabasePath()), 4);
    }

    // A reader that asks while the build is announced waits for its outcome instead of taking
    // "no database" from a build that has not finished yet.
    void readersWaitForTheAnnouncedBuild_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("built") << QStringLiteral("built");
        QTest::newRow("failed") << QStringLiteral("failed");
        QTest::newRow("withdrawn") << QStringLiteral("withdrawn");
    }
    void readersWaitForTheAnnouncedBuild()
    {
        QFETCH(QString, outcome);
        DbFixture::removeAppDatabase();
        if (outcome == QLatin1String("failed")) {
            writeOldFile(5, kVersion4Columns); // a newer program's file: refused, kept as it is
        }
        // Has to come before the reader starts; with no build announced there would be nothing for
        // it to wait for.
        DatabaseUtil::expectBuild();
        bool answered = false;
        std::shared_ptr<AppDatabase> seen;
        // The pointers are parameters because a coroutine copies its parameters into its own
        // frame. Captures would stay in the lambda object, which would then have to outlive the
        // waiting.
        auto reader = [](bool *done, std::shared_ptr<AppDatabase> *out) -> QCoro::Task<void> {
            *out = co_await DatabaseUtil::databaseWhenBuilt();
            *done = true;
        };
        // A QCoro task starts running at once and goes on to its first real suspension. answered
        // being false therefore shows that the reader is held up, not that it has yet to start.
        auto waiting = reader(&answered, &seen);
        QVERIFY(!answered);
        if (outcome == QLatin1String("withdrawn")) {
            // No build takes place at all here, and the reader must still be released, with a null
            // database.
            DatabaseUtil::abandonBuild();
        } else {
            // Only one of the two outcomes on this branch throws, so the exception is noted and
            // compared with the expected outcome.
            bool threw = false;
            try {
                awaitVoid(DatabaseUtil::initDatabase());
            } catch (const DatabaseException &) {
                threw = true;
            }
            QCOMPARE(threw, outcome == QLatin1String("failed"));
        }
        // The reader may be resumed through the event loop, so this check keeps processing events
        // until it has answered.
        QTRY_VERIFY(answered);
        QVERIFY(!DatabaseUtil::isBuilding());
        QCOMPARE(bool(seen), outcome == QLatin1String("built"));
        // Covers all three outcomes: the same object after a build, and null on both sides
        // otherwise.
        QCOMPARE(seen.get(), DatabaseUtil::database().get());
        DbFixture::removeAppDatabase();
    }

    void failingStatementFailsTheFuture()
    {
        auto db = openFresh();
        QVERIFY(db);
        // Copies of a QSqlDatabase refer to the same connection, so the table disappears for the
        // DAO as well.
        QSqlDatabase conn = db->database();
        DbFixture::exec(conn, "DROP TABLE FeedBeanData");
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitVoid(db->feedDao().insertFeed(feedWithReadTime(1, 1))));
        // A failed read must not look like an empty table, for which findFeedsByOffset delivers an
        // empty page.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, awaitFor(db->feedDao().findFeedsByOffset(0)));
    }
};

// Provides a core application, whose event loop the awaited calls need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
