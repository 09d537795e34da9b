#include "common/session/keychain_protected_store.h"

#include <qt6keychain/keychain.h>

#include <memory>
#include <qcorosignal.h>

namespace {

// QtKeychain reports a missing Secret Service as NoBackendAvailable, or (0.13 over libsecret)
// as OtherError, for every job.
bool isNoService(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError
        || error == QKeychain::NotImplemented;
}

struct LaterDelete {
    void operator()(QObject *o) const { o->deleteLater(); }
};
template <typename J> using JobPtr = std::unique_ptr<J, LaterDelete>;

// The job is started from the event loop, after the caller has begun waiting for `finished`:
// a backend that fails at once emits it inside start(), which would otherwise be missed.
void startLater(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
}

ProtectedStoreError errorOf(QKeychain::Job *job)
{
    // errorString() comes from the backend and never carries the secret itself.
    return ProtectedStoreError { isNoService(job->error()), job->errorString() };
}

} // namespace

KeychainProtectedStore::KeychainProtectedStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QString>> KeychainProtectedStore::read(QString key)
{
    JobPtr<QKeychain::ReadPasswordJob> owner(new QKeychain::ReadPasswordJob(m_service));
    auto *job = owner.get();
    job->setKey(key);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    startLater(job);
    co_await finished;
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw errorOf(job);
    }
    const QString value = job->textData();
    co_return value;
}

QCoro::Task<void> KeychainProtectedStore::write(QString key, QString value)
{
    JobPtr<QKeychain::WritePasswordJob> owner(new QKeychain::WritePasswordJob(m_service));
    auto *job = owner.get();
    job->setKey(key);
    job->setTextData(value);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    startLater(job);
    co_await finished;
    if (job->error() != QKeychain::NoError) {
        throw errorOf(job);
    }
}

QCoro::Task<void> KeychainProtectedStore::remove(QString key)
{
    JobPtr<QKeychain::DeletePasswordJob> owner(new QKeychain::DeletePasswordJob(m_service));
    auto *job = owner.get();
    job->setKey(key);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    startLater(job);
    co_await finished;
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw errorOf(job);
    }
}
