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
    static std::shared_ptr<AppDatabase> database() { return _database; }

    // Opens "app_database.db" in the per-user data folder, creating or upgrading its table, and stores
    // it in database(). Fails with DatabaseException when the file cannot be opened or upgraded; the
    // file is then left as it was and database() stays null.
    static QCoro::Task<void> initDatabase();

    static const Migration &migration1to2();
    static const Migration &migration2to3();
    static const Migration &migration3to4();

    // Tests: forget the open database (closing it once no one else holds it).
    static void resetForTest() { _database.reset(); }

private:
    static std::shared_ptr<AppDatabase> _database;
};
