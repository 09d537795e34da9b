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

} // namespace DbFixture
