#include "shell/crash/crash_reporter.h"

#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/config/app_version.h"
#include "common/device/device_utils.h"
#include "common/net/http_client.h"
#include "common/net/net_api.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

// Prepared ahead, so the fatal-signal handler only calls async-signal-safe functions.
char g_signalReportPath[1024] = { 0 };
char g_release[64] = { 0 };
// The handlers' own stack: the report is a few system calls, far below this.
alignas(16) char g_signalStack[64 * 1024];

const int kFatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

void writeAll(int fd, const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            return;
        }
        text += n;
        left -= size_t(n);
    }
}

void onFatalSignal(int signalNumber)
{
    if (g_signalReportPath[0] != 0) {
        const int fd = ::open(g_signalReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            char number[16];
            int i = sizeof(number) - 1;
            number[i] = 0;
            int value = signalNumber;
            do {
                number[--i] = char('0' + value % 10);
                value /= 10;
            } while (value > 0 && i > 0);
            writeAll(fd, "{\"level\":\"fatal\",\"platform\":\"native\",\"release\":\"");
            writeAll(fd, g_release);
            writeAll(fd, "\",\"message\":\"fatal signal ");
            writeAll(fd, number + i);
            writeAll(fd, "\"}\n");
            ::close(fd);
        }
    }
    // Let the default action end the process (and leave a core file where the system keeps them).
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

std::terminate_handler g_previousTerminate = nullptr;

void onTerminate()
{
    QString text = QStringLiteral("std::terminate");
    if (auto current = std::current_exception()) {
        text += QStringLiteral(": ") + CrashReporter::describe(current);
    }
    // The abort below is this report's own end: it must not write a second one.
    ::signal(SIGABRT, SIG_DFL);
    CrashReporter::instance().captureError(text);
    std::abort();
}

} // namespace

CrashReporter &CrashReporter::instance()
{
    // Never destroyed: what it holds of Qt (objects, timers) must not go in the static destructors,
    // after the application object and Qt's own statics.
    static auto *reporter = new CrashReporter;
    return *reporter;
}

void CrashReporter::init(const QString &address)
{
    m_address = address;
    m_started = true;
    installHandlers();
    const QUrl url(address);
    qCInfo(lcApp).noquote() << "crash reporter started for" << url.host();
    guard(sendPendingInBackground());
}

QCoro::Task<void> CrashReporter::sendPendingInBackground()
{
    const int sent = co_await instance().sendPending();
    if (sent > 0) {
        qCInfo(lcApp) << "crash reports sent:" << sent;
    }
}

void CrashReporter::installHandlers()
{
    QDir().mkpath(reportsDir());
    const QByteArray path
        = QFile::encodeName(reportsDir() + QStringLiteral("/signal-%1.json").arg(QCoreApplication::applicationPid()));
    if (size_t(path.size()) < sizeof(g_signalReportPath)) {
        memcpy(g_signalReportPath, path.constData(), size_t(path.size()) + 1);
    }
    const QByteArray release = QByteArray(AppVersion::release).left(sizeof(g_release) - 1);
    memcpy(g_release, release.constData(), size_t(release.size()));
    g_release[release.size()] = 0;
    if (m_handlersInstalled) {
        return;
    }
    m_handlersInstalled = true;
    // A stack overflow raises SIGSEGV with no stack left to run a handler on: the handlers get a
    // stack of their own (for the thread that starts the reporter, the UI thread), or the process
    // would die without its report.
    stack_t alternate {};
    alternate.ss_sp = g_signalStack;
    alternate.ss_size = sizeof(g_signalStack);
    if (::sigaltstack(&alternate, nullptr) != 0) {
        qCWarning(lcApp) << "crash reporter: no signal stack; a stack overflow will leave no report";
    }
    struct sigaction action {
    };
    action.sa_handler = onFatalSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (int s : kFatalSignals) {
        ::sigaction(s, &action, nullptr);
    }
    g_previousTerminate = std::set_terminate(onTerminate);
}

QCoro::Task<void> CrashReporter::runZonedGuarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const NoAnswerException &) {
        // The program is quitting with a host call unanswered: nothing failed.
    } catch (...) {
        instance().captureException(std::current_exception());
    }
}

void CrashReporter::guard(QCoro::Task<void> task)
{
    // The returned task is dropped on purpose: it keeps running and records its own failure.
    auto running = runZonedGuarded(std::move(task));
    Q_UNUSED(running);
}

QString CrashReporter::describe(std::exception_ptr error)
{
    if (!error) {
        return QStringLiteral("unknown error");
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetException &e) {
        return QStringLiteral("NetException: ") + e.toString();
    } catch (const SpUtilsError &e) {
        return QStringLiteral("SpUtilsError: ") + e.text;
    } catch (const DeviceInfoError &e) {
        return QStringLiteral("DeviceInfoError: ") + e.text;
    } catch (const HostChannelError &e) {
        return QStringLiteral("HostChannelError: ") + e.text;
    } catch (const MissingPluginException &e) {
        return e.toString();
    } catch (const PlatformException &e) {
        return e.toString();
    } catch (const HttpClientError &e) {
        return QStringLiteral("HttpClientError: ") + e.toString();
    } catch (const ReplyFormatError &e) {
        return QStringLiteral("ReplyFormatError: ") + e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void CrashReporter::captureException(std::exception_ptr error)
{
    captureError(describe(error));
}

void CrashReporter::captureError(const QString &text)
{
    qCCritical(lcApp).noquote() << "crash reporter:" << text;
    writeReport(QStringLiteral("error"), text);
    Q_EMIT errorRecorded(text);
}

void CrashReporter::writeReport(const QString &level, const QString &text)
{
    const QString dir = reportsDir();
    QDir().mkpath(dir);
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["event_id"] = id.toStdString();
    report["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    report["level"] = level.toStdString();
    report["platform"] = "native";
    report["release"] = AppVersion::release;
    report["os"] = QSysInfo::prettyProductName().toStdString();
    report["message"] = text.toStdString();
    QFile file(dir + QStringLiteral("/report-%1.json").arg(id));
    // Reports can hold what the user was doing: readable by the user alone, like the signal report.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.write(QByteArray::fromStdString(report.dump()));
    }
}

QString CrashReporter::reportsDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/crash_reports");
}

QStringList CrashReporter::pendingReports() const
{
    // Only this reporter's own files: regular files named as it names them (never through a
    // link), of a size it writes; the newest kMaxPendingReports, none older than kMaxReportAgeDays.
    // What falls outside the count or the age is removed so the folder cannot grow for ever.
    const QDir dir(reportsDir());
    const QFileInfoList entries
        = dir.entryInfoList({ QStringLiteral("report-*.json"), QStringLiteral("signal-*.json") },
            QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-kMaxReportAgeDays);
    QStringList files;
    for (const QFileInfo &info : entries) {
        if (info.isSymLink() || !info.isFile() || info.size() > kMaxReportBytes) {
            continue;
        }
        if (files.size() >= kMaxPendingReports || info.lastModified().toUTC() < oldest) {
            QFile::remove(info.filePath());
            continue;
        }
        files << info.filePath();
    }
    std::sort(files.begin(), files.end());
    return files;
}

QString CrashReporter::storeUrl(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return {};
    }
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return {};
    }
    QUrl store;
    store.setScheme(url.scheme());
    store.setHost(url.host());
    store.setPort(url.port());
    store.setPath(QStringLiteral("/api/%1/store/").arg(segments.last()));
    return store.toString();
}

QCoro::Task<int> CrashReporter::sendPending()
{
    const QString target = storeUrl(m_address);
    const QStringList files = pendingReports();
    if (target.isEmpty() || files.isEmpty()) {
        co_return 0;
    }
    const QString key = QUrl(m_address).userName();
    int sent = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray body = file.read(kMaxReportBytes + 1);
        file.close();
        QJsonParseError parseError;
        if (body.size() > kMaxReportBytes || !QJsonDocument::fromJson(body, &parseError).isObject()) {
            // Not a report this reporter wrote: never sent, and not kept to be tried again.
            QFile::remove(path);
            continue;
        }
        // The client's own rules, as for every request: a host that stopped answering is given
        // up at the connect limit, and the report and its key stay with the crash service's own
        // origin. Straight to the service, never through the developers' debug proxy.
        const HttpEndpoint endpoint = NetManager::_createInstance(target, HostType::defaultHost);
        HttpRequest request = endpoint.request(QStringLiteral("POST"), target);
        request.body = body;
        request.headers = { { QByteArrayLiteral("X-Sentry-Auth"),
            QByteArrayLiteral("Sentry sentry_version=7, sentry_client=lumo_pc/1.0, sentry_key=") + key.toUtf8() } };
        bool accepted = false;
        int status = 0;
        try {
            co_await endpoint.client->send(std::move(request));
            accepted = true;
        } catch (const HttpClientError &e) {
            // Not accepted: no answer, a status outside 2xx, or a redirect not followed.
            status = e.statusCode;
        }
        if (!accepted && status >= 400 && status < 500) {
            // The service refuses this report itself: it would be refused again; the others go on.
            qCInfo(lcApp) << "crash report refused, status" << status;
            QFile::remove(path);
            continue;
        }
        if (!accepted) {
            // Kept for the next start; the rest would most likely fail the same way.
            qCInfo(lcApp) << "crash reports not sent, status" << status;
            break;
        }
        QFile::remove(path);
        ++sent;
    }
    co_return sent;
}

void CrashReporter::resetForTest()
{
    m_address.clear();
    m_started = false;
}
