#pragma once

#include "common/database/migration.h"

#include <memory>
#include <qcorotask.h>

class AppDatabase;

// The process's local database, opened once at start-up and then kept open.
class DatabaseUtil
{
public:
    static constexpr auto kDatabaseName = "app_database.db";

    // The open database; null until initDatabase has completed (and for good when it failed).
    static std::shared_ptr<AppDatabase> database() { return held(); }
    // The same, once a build that is announced or running has finished: readers that start
    // before the build is done wait for it. Gives null when the build failed or none is coming.
    static QCoro::Task<std::shared_ptr<AppDatabase>> databaseWhenBuilt();

    // Opens "app_database.db" in the per-user data folder, creating or upgrading its table, and stores
    // it in database(). The schema work (driver, create or upgrade, write-ahead log, index) runs on a
    // worker thread over a connection of its own; the connection kept for the readers is then
    // opened on the calling thread. Fails with DatabaseException when the file cannot be opened or
    // upgraded; the file is then left as it was and database() stays null.
    static QCoro::Task<void> initDatabase();

    // A statement on `db` failed because SQLite found its file damaged (SQLITE_CORRUPT, SQLITE_NOTADB)
    // although it opened: every later statement on it would fail the same way, on this start and
    // every later one. When `db` is still the open database: closes it, moves the file aside (kept
    // beside the new one, as the opening does with a file damaged there) and opens a fresh file in its
    // place, so the next use works again. A report about a database replaced already does nothing,
    // so the file goes aside once however many uses met the damage. Gives whether it went aside now.
    static bool setAsideDamaged(std::shared_ptr<AppDatabase> db, const QString &reason);

    // Start-up announces the build before the window is up, and withdraws it when it will not run.
    static void expectBuild();
    static void abandonBuild();
    static bool isBuilding() { return _building; }

    // At exit, before the SQL driver goes: waits for a build still on its worker and closes the
    // connection.
    static void shutdown();

    static const Migration &migration1to2();
    static const Migration &migration2to3();
    static const Migration &migration3to4();

    // Tests: forget the open database (closing it once no one else holds it) and any announced build.
    static void resetForTest()
    {
        held().reset();
        settle();
    }

private:
    static void settle();
    // The open database. Held from the heap and never destroyed: a connection left to the static
    // destructors would close after the SQL driver is gone. shutdown() closes it at the end.
    static std::shared_ptr<AppDatabase> &held();
    static bool _building;
};
