/*
 * Keeps unsent records in a file, with all access queued on a single worker thread. A sender calls
 * takeBatch, which only reads, and then commit once the upload was accepted; until then the
 * records stay in the file. File and parse errors are logged here and do not reach the caller.
 */
#include "common/track/unsent_log_file.h"

#include "common/track/cache_operation_file.h"
#include "common/track/track_log_category.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <qcorofuture.h>

using nlohmann::ordered_json;

namespace {

// The pool is created on first use and never deleted, so no static destructor waits for its jobs;
// finishQueuedWork() does that.
QThreadPool *worker()
{
    // One thread: jobs run one after another in the order they were queued.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

QString path()
{
    return QString::fromLatin1(UnsentLogFile::kPath);
}

// Meant to run inside a worker job, as is writeEntries. A read error counts as an empty file.
QStringList readEntries()
{
    try {
        return UnsentLogFile::decode(qzFileRead(path()));
    } catch (const CacheFileError &e) {
        qCCritical(lcTrack) << "faled==" << e.message;
        return {};
    }
}

void writeEntries(const QStringList &entries)
{
    try {
        // No entries are stored as empty text instead of "[]", which decode accepts without
        // parsing.
        qzFileWrite(entries.isEmpty() ? QString() : UnsentLogFile::encode(entries), path(), FileWriteMode::truncate);
    } catch (const CacheFileError &e) {
        qCCritical(lcTrack) << "cannot write the unsent records:" << e.message;
    }
}

} // namespace

QStringList UnsentLogFile::decode(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    QStringList out;
    try {
        const ordered_json json = ordered_json::parse(text.toStdString());
        if (!json.is_array()) {
            throw std::runtime_error("not a list");
        }
        // One entry that is not a string makes get throw, and the entries gathered before it are
        // dropped as well.
        for (const auto &entry : json) {
            out << QString::fromStdString(entry.get<std::string>());
        }
    } catch (const std::exception &e) {
        qCCritical(lcTrack) << "faled==" << e.what();
        return {};
    }
    return out;
}

QString UnsentLogFile::encode(const QStringList &entries)
{
    ordered_json json = ordered_json::array();
    for (const QString &entry : entries) {
        json.push_back(entry.toStdString());
    }
    // The replace handler substitutes invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(json.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

QCoro::Task<void> UnsentLogFile::save(QString logJson)
{
    QFuture<void> job = QtConcurrent::run(worker(), [logJson] {
        QStringList entries = readEntries();
        entries.prepend(logJson);
        writeEntries(entries);
    });
    co_await job;
}

QCoro::Task<UnsentLogFile::Batch> UnsentLogFile::takeBatch(int max)
{
    QFuture<Batch> job = QtConcurrent::run(worker(), [max] {
        const QStringList entries = readEntries();
        // With 250 entries and a `max` of 100, `logs` holds 100 while `total` is 250.
        return Batch { entries.mid(0, max), int(entries.size()) };
    });
    Batch batch = co_await job;
    co_return batch;
}

QCoro::Task<void> UnsentLogFile::commit(int total)
{
    QFuture<void> job = QtConcurrent::run(worker(), [total] {
        // Entries only ever join at the front, and only one batch is out at a time, so the file
        // is now the entries saved meanwhile followed by the `total` the batch was taken from.
        const QStringList entries = readEntries();
        // If 3 records joined a file of 250, its size is 253 and the first 3 stay. The lower bound
        // of 0 covers a file that now reads shorter than `total`.
        writeEntries(entries.mid(0, std::max<qsizetype>(0, entries.size() - total)));
    });
    co_await job;
}

void UnsentLogFile::store(const QStringList &logJson)
{
    // Dropping the future neither cancels the job nor waits for it.
    QFuture<void> job = QtConcurrent::run(worker(), [logJson] { writeEntries(logJson + readEntries()); });
    Q_UNUSED(job);
}

void UnsentLogFile::finishQueuedWork()
{
    // Must not be called from a job on this pool, which would then wait for itself.
    worker()->waitForDone();
}

QCoro::Task<QStringList> UnsentLogFile::entries()
{
    QFuture<QStringList> job = QtConcurrent::run(worker(), [] { return readEntries(); });
    QStringList list = co_await job;
    co_return list;
}
