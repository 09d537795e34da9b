#include "common/session/session_store.h"

#include "common/utils/log.h"

#include <qcorosignal.h>

SessionStore::SessionStore(std::unique_ptr<ProtectedStore> primary, QObject *parent)
    : QObject(parent)
    , m_primary(std::move(primary))
{
    if (!m_primary) {
        fallBack();
    }
}

void SessionStore::fallBack()
{
    if (m_fallenBack) {
        return;
    }
    m_fallenBack = true;
    qCInfo(lcApp) << "no credential service: the session is kept in memory for this run only";
}

QCoro::Task<void> SessionStore::waitTurn(quint64 ticket)
{
    while (m_serving != ticket) {
        auto turn = qCoro(this, &SessionStore::turnChanged);
        co_await turn;
    }
}

void SessionStore::finishTurn()
{
    ++m_serving;
    Q_EMIT turnChanged();
}

QCoro::Task<std::optional<QString>> SessionStore::runOn(ProtectedStore *store, Op op, QString key, QString value)
{
    std::optional<QString> result;
    switch (op) {
    case Op::Read: {
        auto r = co_await store->read(key);
        result = r;
        break;
    }
    case Op::Write:
        co_await store->write(key, value);
        break;
    case Op::Remove:
        co_await store->remove(key);
        break;
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> SessionStore::run(Op op, QString key, QString value)
{
    const quint64 ticket = m_next++;
    co_await waitTurn(ticket);
    std::optional<QString> result;
    std::exception_ptr failure;
    bool primaryMissing = false;
    if (!m_fallenBack) {
        try {
            auto r = co_await runOn(m_primary.get(), op, key, value);
            result = r;
        } catch (const ProtectedStoreError &e) {
            if (e.noService) {
                primaryMissing = true;
            } else {
                failure = std::current_exception();
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (primaryMissing) {
        fallBack();
    }
    if (m_fallenBack && !failure) {
        auto r = co_await runOn(&m_memory, op, key, value);
        result = r;
    }
    finishTurn();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> SessionStore::read(QString key)
{
    const QString none;
    auto r = co_await run(Op::Read, key, none);
    co_return r;
}

QCoro::Task<void> SessionStore::write(QString key, QString value)
{
    co_await run(Op::Write, key, value);
}

QCoro::Task<void> SessionStore::remove(QString key)
{
    const QString none;
    co_await run(Op::Remove, key, none);
}
