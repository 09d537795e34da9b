/*
 * Shared groundwork for the benchmark programs: it reads their common options, prepares an
 * isolated environment, starts and stops the helper processes, and reduces samples to medians. A
 * benchmark parses its options and checks that the programs exist, then creates the display, whose
 * name goes into each sandbox environment. The display and the sample back end own their processes
 * and end them in their destructors, so both must outlive the programs that use them.
 */
#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace bench {

QTextStream &out()
{
    // One buffer for the whole process keeps the lines in order; text appears once it is flushed,
    // which callers do with Qt::endl.
    static QTextStream s(stdout);
    return s;
}

// Takes a copy, so sorting leaves the caller's samples in order. Sorted 1, 2, 4, 9 gives (2 + 4) /
// 2 = 3; no samples give 0, so a caller must check before dividing by the result.
double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool runTool(const QString &program, const QStringList &args, QByteArray *output)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started, so a missing tool and one that hangs for
    // 10 s both count as failure, and `output` stays untouched.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (output) {
        *output = p.readAllStandardOutput();
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QProcessEnvironment sandboxEnv(const QString &root, const QString &display, bool software)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME" }) {
        const QString dir = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        // XDG_RUNTIME_DIR has to be accessible to its owner alone; the other folders simply get
        // the same mode.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), dir);
    }
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // An address where no bus listens keeps the program away from the user's session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lumo-bench-bus"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (software) {
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    } else {
        // An inherited value could otherwise turn the OpenGL run into a software one.
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    }
    // The web engine's sandbox refuses to run as root.
    if (env.value(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")).isEmpty() && getuid() == 0) {
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    return env;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    // Asks politely first, so the program can shut down by itself, and kills it only after 5 s.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

Display::Display(const QString &requested, const QString &fallback)
    : m_name(requested)
{
    if (m_name.isEmpty()) {
        m_name = fallback;
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({ m_name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        m_xvfb.setStandardOutputFile(QProcess::nullDevice());
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start Xvfb\n");
            m_ok = false;
            return;
        }
        // The server creates its socket once it accepts clients.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_name.mid(1);
        // For ":86" this waits for /tmp/.X11-unix/X86, at most 100 times 50 ms, or 5 s.
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i) {
            QThread::msleep(50);
        }
    }
    // Set in this process too, because tools started through runTool inherit its environment and
    // must reach the same screen.
    qputenv("DISPLAY", m_name.toLocal8Bit());
}

Display::~Display()
{
    // With a requested display no server was started here, so this returns at once and leaves that
    // display running.
    stop(m_xvfb);
}

SampleBackend::SampleBackend(const QString &binDir, quint16 port)
{
    m_process.setProgram(binDir + QStringLiteral("/lumo_sample_backend"));
    m_process.setArguments({ QString::number(port) });
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    m_process.waitForStarted(5000);
    // Listening takes a moment after the start.
    QThread::msleep(500);
}

SampleBackend::~SampleBackend()
{
    stop(m_process);
}

void writeClientSettings(const QString &file, const QString &binDir, quint16 port, bool trustTestCa)
{
    QFile settings(file);
    settings.open(QIODevice::WriteOnly);
    // Declared after the file, so it is destroyed first and flushes its text before the file
    // closes.
    QTextStream s(&settings);
    s << "[hosts]\n";
    for (const char *k : { "api_dev", "api_test", "api_online", "message_dev", "message_test", "message_online" }) {
        s << k << "=https://127.0.0.1:" << port << "\n";
    }
    if (trustTestCa) {
        s << "[network]\nextra_ca_file=" << QDir(binDir).absoluteFilePath(QStringLiteral("../test-certs/test-ca.pem"))
          << "\n";
    }
}

// `extra` handles a program's own flags and returns how many arguments it used, 0 for an unknown
// one.
bool parseOptions(
    const QStringList &args, Options &options, const std::function<int(const QString &arg, const QString &next)> &extra)
{
    const QString binDir = QFileInfo(args.value(0)).absolutePath();
    if (options.client.isEmpty()) {
        options.client = binDir + QStringLiteral("/lumo_pc");
    }
    if (options.minimal.isEmpty()) {
        options.minimal = binDir + QStringLiteral("/bench_startup_minimal");
    }
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString next = args.value(i + 1);
        if (a == QLatin1String("--rounds")) {
            // Text that is not a number converts to 0 and so becomes one round.
            options.rounds = std::max(1, next.toInt()), ++i;
        } else if (a == QLatin1String("--display")) {
            options.display = next, ++i;
        } else if (a == QLatin1String("--client")) {
            options.client = next, ++i;
        } else if (a == QLatin1String("--minimal")) {
            options.minimal = next, ++i;
        } else if (const int used = extra(a, next)) {
            // The loop adds one itself: a flag with a value returns 2 and skips one more here, a
            // bare flag returns 1 and skips none.
            i += used - 1;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return false;
        }
    }
    return true;
}

bool programsExist(const QStringList &programs, const char *hint)
{
    for (const QString &program : programs) {
        if (!QFile::exists(program)) {
            std::fprintf(stderr, "missing %s (%s)\n", qPrintable(program), hint);
            return false;
        }
    }
    return true;
}

} // namespace bench
