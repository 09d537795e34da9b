#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs one statement with its values bound in order to ?1, ?2, ...; values never become part of the
// statement text. A failure throws DatabaseException naming the statement and SQLite's message.
namespace SqlStatement {
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Executes an already prepared query with its bound values; throws like run().
void exec(QSqlQuery &query, const QString &sqlForMessage);
} // namespace SqlStatement
