#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <qcorotask.h>

// Our own small crash reporter. Errors that escape a guarded run are recorded as reports; a
// std::terminate or a fatal signal writes a last report before the process ends. Reports are
// files in the per-user data folder ("crash_reports/"), sent to the configured address (an
// address of the form https://KEY@HOST/PROJECT) at the next start and removed once accepted.
// The key in the address is never logged.
class CrashReporter : public QObject
{
    Q_OBJECT
public:
    static CrashReporter &instance();

    // Keeps the address, installs the terminate and fatal-signal handlers and starts sending
    // the reports left by earlier runs.
    void init(const QString &address);
    bool isStarted() const { return m_started; }

    // Awaits `task`, recording (never rethrowing) an error that escapes it.
    static QCoro::Task<void> runZonedGuarded(QCoro::Task<void> task);
    // Starts `task` without waiting; an error it ends with is recorded.
    static void guard(QCoro::Task<void> task);

    // Writes one report of a caught error (level "error") and announces it.
    void captureError(const QString &text);
    void captureException(std::exception_ptr error);
    // The text of any error the application raises (its own error kinds included).
    static QString describe(std::exception_ptr error);

    // Sends every pending report, removing those the service accepted; gives how many went.
    QCoro::Task<int> sendPending();

    QString reportsDir() const;
    // The reports to send, oldest first; see the limits below.
    QStringList pendingReports() const;
    static constexpr int kMaxPendingReports = 20;
    static constexpr int kMaxReportAgeDays = 30;
    static constexpr qint64 kMaxReportBytes = 256 * 1024;

    // The address reports go to: https://HOST[:PORT]/api/PROJECT/store/ (empty when unusable).
    static QString storeUrl(const QString &address);

    // Tests: forget the address and handlers' state (handlers stay installed).
    void resetForTest();

Q_SIGNALS:
    void errorRecorded(const QString &text);

private:
    CrashReporter() = default;
    static QCoro::Task<void> sendPendingInBackground();
    void writeReport(const QString &level, const QString &text);
    void installHandlers();

    QString m_address;
    bool m_started = false;
    bool m_handlersInstalled = false;
};
