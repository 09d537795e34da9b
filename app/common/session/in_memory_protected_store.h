#pragma once

#include "common/session/protected_store.h"

#include <QHash>

// Entries held for this run only: for tests, and for machines without a credential service.
class InMemoryProtectedStore : public ProtectedStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool contains(const QString &key) const { return m_entries.contains(key); }

private:
    QHash<QString, QString> m_entries;
};
