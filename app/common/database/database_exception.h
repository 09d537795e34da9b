#pragma once

#include <QString>
#include <stdexcept>

// A failure of the local database: the file could not be opened or upgraded, a statement failed, or the
// database is not open at all.
class DatabaseException : public std::runtime_error
{
public:
    explicit DatabaseException(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};
