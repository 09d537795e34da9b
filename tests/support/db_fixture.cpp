#include "db_fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <stdexcept>

namespace DbFixture {

QString appDatabasePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("app_database.db"));
}

void removeAppDatabase()
{
    const QString path = appDatabasePath();
    for (const QString &suffix :
        { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(path + suffix);
}

void withConnection(const QString &path, const std::function<void(QSqlDatabase &)> &work)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    {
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

} // namespace DbFixture
