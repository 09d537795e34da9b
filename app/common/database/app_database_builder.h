#pragma once

#include "common/database/migration.h"

#include <QList>
#include <QString>
#include <memory>
#include <qcorotask.h>

class AppDatabase;

// Opens "name" in the per-user data folder (an absolute path is taken as it is), creating the version-4
// table in a new file and upgrading an older one through the added migrations.
class AppDatabaseBuilder
{
public:
    explicit AppDatabaseBuilder(QString name);

    AppDatabaseBuilder &addMigrations(const QList<Migration> &migrations);
    // Future of the open database. A file SQLite finds damaged (not a database, malformed) is renamed
    // to "<name>.damaged-<UTC time>" and a new file built. Fails with DatabaseException when the file
    // cannot be opened, has a schema version above 4, or a create or upgrade statement fails. The create or
    // upgrade runs in one transaction, so a failure leaves the file exactly as it was. The schema work
    // runs on a worker thread over a connection of its own, closed there; the connection handed out
    // belongs to the calling thread and finds the file ready.
    QCoro::Task<std::shared_ptr<AppDatabase>> build();
    // The same, without the future (the opening is synchronous underneath).
    std::shared_ptr<AppDatabase> buildNow();
    // For a file that opened but whose pages a later statement found damaged (`reason`): moves it aside
    // as build() does with a file damaged at opening, and builds a fresh one in its place, here and
    // now (a new empty file takes moments). The database that was open on it must be closed first.
    // Fails with DatabaseException when the file cannot be moved or the new one not built.
    std::shared_ptr<AppDatabase> rebuildDamagedNow(const QString &reason);

    QString filePath() const;

    // Blocks until no schema work is running on a worker (at exit, before the SQL driver goes).
    static void waitForWorkers();

private:
    QString m_name;
    QList<Migration> m_migrations;
};

namespace AppDatabaseFactory {
AppDatabaseBuilder databaseBuilder(const QString &name);
}
