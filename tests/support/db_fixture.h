#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Raw access to a database file behind the program's back: building fixture files of older versions
// and looking at what the program left in a file.
namespace DbFixture {

// Where the program keeps "app_database.db" in this test's own data folder.
QString appDatabasePath();
// Removes the file (and SQLite's side files) so that the next opening starts from nothing.
void removeAppDatabase();

// Runs `work` on a private connection to `path` and closes it again.
void withConnection(const QString &path, const std::function<void(QSqlDatabase &)> &work);
// Executes statements in order; a failing one fails the test run with its message.
void exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

QStringList columns(const QString &path, const QString &table = QStringLiteral("FeedBeanData"));
int userVersion(const QString &path);
int rowCount(const QString &path);
QVariant valueOf(const QString &path, const QString &sql, const QVariantList &values = {});

// Writes "app_database.db" as the program keeps a read history of `rows` items (its table at the
// current version, the read-time index, the write-ahead log mode; items 1000, 1001, ... read a minute
// apart up to `newestReadMs`, each with a topic, a picture and a few hundred characters of text,
// about four to a page) and closes it.
void writeHistory(int rows, qint64 newestReadMs);
// Overwrites pages `firstPage` to `lastPage` of "app_database.db" (numbered from 1, the header's
// page; 4096 bytes each) with random bytes of a fixed seed: the file still opens, its inner pages
// are damaged. Gives the file's bytes after the damage.
QByteArray damagePages(int firstPage, int lastPage);
// The files set aside as damaged beside "app_database.db" (their names), and their removal.
QStringList damagedAside();
void removeDamagedAside();
QByteArray fileBytes(const QString &path);

} // namespace DbFixture
