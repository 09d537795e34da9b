#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class DatabaseException;
class QSqlError;

// Runs one statement with its values bound in order to ?1, ?2, ...; values never become part of the
// statement text. A failure throws DatabaseException naming the statement and SQLite's message.
namespace SqlStatement {
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Executes an already prepared query with its bound values; throws like run().
void exec(QSqlQuery &query, const QString &sqlForMessage);
// The exception for `error` of statement `sql`, marked as a damaged file when SQLite found the file
// is no database or its pages are malformed (also when that shows only while stepping through rows).
DatabaseException failure(const QString &sql, const QSqlError &error);
} // namespace SqlStatement
