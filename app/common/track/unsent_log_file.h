#pragma once

#include <QStringList>
#include <qcorotask.h>

// The file of records whose upload failed: a compact JSON array of field-number JSON texts,
// newest first. Every read and write runs, in the order asked, on one worker thread, and each
// change is one read-modify-write step there, so overlapping saves and sends neither lose nor
// repeat a record and the UI thread never waits for the disk.
class UnsentLogFile
{
public:
    static constexpr auto kPath = "/QZTrack/unsendLogs";

    struct Batch {
        QStringList logs; // the newest entries, at most the asked number
        int total = 0; // how many entries the file held when the batch was taken
    };

    // Puts one record's text in front of the kept ones.
    static QCoro::Task<void> save(QString logJson);
    static QCoro::Task<Batch> takeBatch(int max);
    // After a batch was accepted: removes the `total` entries it was taken from (the older ones
    // beyond the batch included) and keeps what was saved since.
    static QCoro::Task<void> commit(int total);
    // The entries as they stand (tests and diagnostics).
    static QCoro::Task<QStringList> entries();
    // Blocks until the file work queued so far has run. At quit: a write still running while the
    // application object goes would crash half-way and leave the file truncated.
    static void finishQueuedWork();
    // Puts `logJson` (newest first) in front of the stored records without waiting: for the quit,
    // where finishQueuedWork() then waits for it.
    static void store(const QStringList &logJson);

    // Parses the file's text; text that is not a JSON array of strings gives no entries.
    static QStringList decode(const QString &text);
    static QString encode(const QStringList &entries);
};
