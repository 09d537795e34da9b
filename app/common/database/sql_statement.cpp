#include "common/database/sql_statement.h"

#include "common/database/database_exception.h"

#include <QSqlError>

namespace {

// SQLITE_CORRUPT and SQLITE_NOTADB, also inside an extended result code.
bool isDamage(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xff) == 11 || (code & 0xff) == 26);
}

} // namespace

namespace SqlStatement {

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw failure(sql, query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    exec(query, sql);
    return query;
}

void exec(QSqlQuery &query, const QString &sqlForMessage)
{
    if (!query.exec())
        throw failure(sqlForMessage, query.lastError());
}

DatabaseException failure(const QString &sql, const QSqlError &error)
{
    return DatabaseException(QStringLiteral("%1: %2").arg(sql, error.text()), isDamage(error));
}

} // namespace SqlStatement
