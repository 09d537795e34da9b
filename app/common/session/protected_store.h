#pragma once

#include <QString>
#include <optional>
#include <qcorotask.h>

// The platform's store for credentials: text values under text keys, kept out of every plain
// file. Operations are asynchronous; a failure throws ProtectedStoreError.
class ProtectedStore
{
public:
    virtual ~ProtectedStore() = default;

    // std::nullopt when no entry exists.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a missing entry succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

struct ProtectedStoreError {
    // True when the platform has no credential service at all (nothing will ever work).
    bool noService = false;
    // Never contains a stored value.
    QString text;
};
