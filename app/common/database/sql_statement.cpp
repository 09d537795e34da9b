#include "common/database/sql_statement.h"

#include "common/database/database_exception.h"

#include <QSqlError>

namespace SqlStatement {

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw DatabaseException(QStringLiteral("%1: %2").arg(sql, query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    exec(query, sql);
    return query;
}

void exec(QSqlQuery &query, const QString &sqlForMessage)
{
    if (!query.exec())
        throw DatabaseException(QStringLiteral("%1: %2").arg(sqlForMessage, query.lastError().text()));
}

} // namespace SqlStatement
