#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace com::zorvan::lumoproto::rawlog {
class Log;
class BasicMeta;
} // namespace com::zorvan::lumoproto::rawlog

// The analytics service. Each event becomes one record that is uploaded at once, alone; a record
// whose upload fails is kept in the file of unsent records and goes out in one batch (the newest
// 1000) after a later upload succeeds. Calls return at once and never fail toward the caller.
class TrackManager : public QObject
{
    Q_OBJECT
public:
    static TrackManager &getInstance();

    // The live main tab page (set by it while it exists), for callers that need the current tab.
    QPointer<QObject> mainTabState;

    struct PageArgs {
        std::optional<QString> content, feedId, topicId;
    };
    struct ViewArgs {
        std::optional<QString> columnId, referId, type;
    };
    struct ClickArgs {
        std::optional<QString> activityId, clickPlace, clickType, columnId, commentId, content, feedId, optionId,
            pushStyle, referId, topicId, voteId;
        std::optional<TrackPage> page;
        std::optional<TrackStatus> status;
        std::optional<TrackLoginStatus> loginStatue;
        std::optional<TrackParShareType> shareType;
        std::optional<TrackParShareChannel> shareChannel;
    };

    static void page(TrackPage page, PageArgs args = {});
    static void view(TrackView view, QString content, ViewArgs args = {});
    static void click(TrackClick click, ClickArgs args = {});
    // Completes once the record (with the device facts) has been handed to sending.
    static QCoro::Task<void> launch(TrackLaunch launchType);
    static void appQuit();

    // Uploads a batch; every record gets the same submitTime (`submitTime`, else the clock now).
    // Never throws: failures are logged and give false.
    static QCoro::Task<bool> _uploadLogs(
        std::vector<com::zorvan::lumoproto::rawlog::Log> logs, std::optional<qint64> submitTime = std::nullopt);
    static com::zorvan::lumoproto::rawlog::Log _getLog(TrackEvent event);
    static QCoro::Task<com::zorvan::lumoproto::rawlog::BasicMeta> _getBaseMeta();

    static constexpr int kMaxBatch = 1000;

    // Uploads, file work and batches still running (tests wait for none).
    int pendingOperations() const { return m_pending; }

    // Ends the service for good, as the program quits: uploads in flight are aborted and their
    // records stored to go out at the next start (the quit record is nearly always one of them),
    // records already being stored are written out first, and nothing is sent or stored after this.
    void stop();
    bool stopped() const { return m_stopped; }
    // Tests: the service runs again after stop().
    void restartForTest();

Q_SIGNALS:
    void settled();

private:
    TrackManager() = default;
    friend class PendingOperation;

    static void _sendLog(com::zorvan::lumoproto::rawlog::Log log);
    static QCoro::Task<void> _sendLogTask(com::zorvan::lumoproto::rawlog::Log log);
    static QCoro::Task<void> _sendLocalLogs();
    static QCoro::Task<void> _saveLog(QString text);

    int m_pending = 0;
    bool m_stopped = false;
    QObject *m_uploads = new QObject(this); // aborts the uploads in flight when it goes
    bool m_batchRunning = false;
    bool m_batchAgain = false;
    // The records of single uploads not yet answered, by attempt, in the form stop() stores.
    std::map<quint64, QString> m_inFlight;
    quint64 m_nextAttempt = 0;
};
