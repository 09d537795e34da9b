/*
 * Carries the reason as the text of a std::runtime_error, which message() turns back into a
 * QString; the status code is 0 unless given.
 */
#pragma once

#include <QString>
#include <stdexcept>

// Why a remote image did not load.
class NetworkImageError : public std::runtime_error
{
public:
    explicit NetworkImageError(const QString &message, int statusCode = 0)
        : std::runtime_error(message.toStdString())
        , m_statusCode(statusCode)
    {
    }
    int statusCode() const { return m_statusCode; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int m_statusCode;
};
