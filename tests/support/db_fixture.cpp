/*
 * Builds, damages and inspects SQLite files for tests. Database work runs through withConnection,
 * which opens a connection of its own, hands it to a callback and closes it again. Failures in
 * opening, in exec and in valueOf become exceptions that carry SQLite's message. writeHistory
 * starts from a removed file, while damagePages overwrites pages in place and so needs a file that
 * already holds them.
 */
#include "db_fixture.h"

#include "common/database/feed_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <stdexcept>

namespace DbFixture {

QString appDatabasePath()
{
    // SQLite creates a missing file but not a missing folder, hence the mkpath.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("app_database.db"));
}

void removeAppDatabase()
{
    const QString path = appDatabasePath();
    // The empty suffix is the database itself. A log left behind by an earlier file could
    // otherwise be taken for the new file's own.
    for (const QString &suffix :
        { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + suffix);
}

void withConnection(const QString &path, const std::function<void(QSqlDatabase &)> &work)
{
    // Qt registers connections by name and replaces one whose name is used again, so a fresh UUID
    // keeps nested calls apart.
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    {
        // The inner block destroys this handle before removeDatabase, which must not run while a
        // QSqlDatabase still refers to the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void exec(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

QStringList columns(const QString &path, const QString &table)
{
    QStringList names;
    withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            names << q.value(1).toString();
    });
    return names;
}

QVariant valueOf(const QString &path, const QString &sql, const QVariantList &values)
{
    QVariant result;
    withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        // Only the first field of the first row counts. Without a row the QVariant stays invalid,
        // which toInt reads as 0.
        if (q.next())
            result = q.value(0);
    });
    return result;
}

int userVersion(const QString &path)
{
    return valueOf(path, QStringLiteral("PRAGMA user_version")).toInt();
}

int rowCount(const QString &path)
{
    return valueOf(path, QStringLiteral("SELECT count(*) FROM FeedBeanData")).toInt();
}

void writeHistory(int rows, qint64 newestReadMs)
{
    removeAppDatabase();
    const QString path = appDatabasePath();
    withConnection(path, [&](QSqlDatabase &db) {
        exec(db, QString(FeedTable::kCreateStatement));
        exec(db, QStringLiteral("CREATE INDEX `index_FeedBeanData_readTime` ON `FeedBeanData` (`readTime`)"));
        exec(db, QStringLiteral("PRAGMA user_version = %1").arg(FeedTable::kSchemaVersion));
        // SQLite can't change to or from WAL inside a transaction, so this comes before
        // db.transaction().
        exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        db.transaction();
        const QString text = QStringLiteral("这是一条读过的内容，").repeated(30);
        for (int i = 0; i < rows; ++i) {
            // With 3 rows, item 0 was read 120000 ms before newestReadMs and item 2 exactly then.
            // The 64-bit cast keeps the product from overflowing int in long histories.
            const qint64 readMs = newestReadMs - qint64(rows - 1 - i) * 60000;
            exec(db,
                QStringLiteral("INSERT INTO FeedBeanData (id, title, text, topic, images, contentType, readTime, "
                               "readTimeNew, isLocalRead) VALUES (?, ?, ?, ?, ?, 1, ?, ?, 1)"),
                { qint64(1000 + i), QStringLiteral("第%1条").arg(i), text,
                    QStringLiteral("{\"id\":%1,\"title\":\"话题%1\"}").arg(i % 7),
                    QStringLiteral("[{\"url\":\"https://img.example/%1.png\"}]").arg(i), readMs, readMs });
        }
        if (!db.commit())
            throw std::runtime_error(db.lastError().text().toStdString());
    });
    // The last connection has gone: the log is in the file and removed.
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        throw std::runtime_error("the history's log was left beside it");
}

QByteArray damagePages(int firstPage, int lastPage)
{
    const QString path = appDatabasePath();
    QFile file(path);
    // The size check keeps the writes below inside the file, so damage never makes it longer.
    if (!file.open(QIODevice::ReadWrite) || file.size() < qint64(lastPage) * 4096)
        throw std::runtime_error("the history is smaller than the pages to damage");
    QRandomGenerator random(98);
    for (int page = firstPage; page <= lastPage; ++page) {
        QByteArray bytes(4096, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // Pages count from 1, so page 3 starts at byte 8192.
        file.seek(qint64(page - 1) * 4096);
        file.write(bytes);
    }
    file.close();
    return fileBytes(path);
}

QStringList damagedAside()
{
    const QFileInfo db(appDatabasePath());
    return db.dir().entryList({ db.fileName() + QStringLiteral(".damaged-*") }, QDir::Files, QDir::Name);
}

void removeDamagedAside()
{
    // damagedAside gives bare names, so each is joined to the folder again before removal.
    const QDir folder = QFileInfo(appDatabasePath()).dir();
    for (const QString &name : damagedAside())
        QFile::remove(folder.filePath(name));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace DbFixture
