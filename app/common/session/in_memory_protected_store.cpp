#include "common/session/in_memory_protected_store.h"

QCoro::Task<std::optional<QString>> InMemoryProtectedStore::read(QString key)
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd()) {
        co_return std::nullopt;
    }
    co_return *it;
}

QCoro::Task<void> InMemoryProtectedStore::write(QString key, QString value)
{
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemoryProtectedStore::remove(QString key)
{
    m_entries.remove(key);
    co_return;
}
