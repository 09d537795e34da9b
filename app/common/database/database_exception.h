#pragma once

#include <QString>
#include <stdexcept>

// A failure of the local database: the file could not be opened or upgraded, a statement failed, or the
// database is not open at all.
class DatabaseException : public std::runtime_error
{
public:
    explicit DatabaseException(const QString &message, bool damagedFile = false)
        : std::runtime_error(message.toStdString())
        , m_damagedFile(damagedFile)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    // SQLite found the file is no database or its pages are malformed: no retry of the statement can
    // succeed on this file.
    bool damagedFile() const { return m_damagedFile; }

private:
    bool m_damagedFile = false;
};
