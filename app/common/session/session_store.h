#pragma once

#include "common/session/in_memory_protected_store.h"
#include "common/session/protected_store.h"

#include <QObject>
#include <memory>

// The store the session uses: the platform's credential store, run one operation at a time in
// the order they were asked for (a logout never overtakes the login before it). When the
// platform has no credential service it switches for good to entries held in memory, so the
// session lasts for this run only; it never writes them anywhere else.
class SessionStore : public QObject, public ProtectedStore
{
    Q_OBJECT

public:
    explicit SessionStore(std::unique_ptr<ProtectedStore> primary, QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool usesMemory() const { return m_fallenBack; }

Q_SIGNALS:
    void turnChanged();

private:
    enum class Op { Read, Write, Remove };
    QCoro::Task<std::optional<QString>> run(Op op, QString key, QString value);
    QCoro::Task<std::optional<QString>> runOn(ProtectedStore *store, Op op, QString key, QString value);
    QCoro::Task<void> waitTurn(quint64 ticket);
    void finishTurn();
    void fallBack();

    std::unique_ptr<ProtectedStore> m_primary;
    InMemoryProtectedStore m_memory;
    bool m_fallenBack = false;
    quint64 m_next = 0;
    quint64 m_serving = 0;
};
