// Start to first frame and resident memory of the client (lumo_pc) against the minimal Qt Quick
// program beside it (bench_startup_minimal), under one X server, in both renderers (OpenGL through
// Mesa and Qt Quick's software renderer), in interleaved rounds.
//
// "Start to first frame": from the moment the process is started until it prints "lumo: first
// frame", which both programs do on the first frameSwapped of their window when
// LUMO_REPORT_FIRST_FRAME is set. "Memory": VmRSS ten seconds after the start, with a breakdown
// of the client's resident pages by mapping (libraries, fonts, heap and anonymous memory, the rest).
//
// Usage: bench_startup [--rounds N] [--display :N] [--sample-backend] [--client PATH] [--minimal PATH]
// Without --display it starts Xvfb on :83 (the display must be one of :81 to :89). Each program
// gets a sandbox of its own (XDG_* and HOME in a temporary folder), warmed up by one run that is
// not counted. Without --sample-backend the client's hosts point at a closed loopback port, so it
// starts with empty lists; with it, the sample back end serves its fixtures.
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using bench::median;
using bench::out;

constexpr int kMemoryAtMs = 10000;
constexpr int kFirstFrameLimitMs = 30000;

struct Run {
    std::optional<qint64> firstFrameMs;
    qint64 rssKiB = 0;
    std::map<QString, qint64> rssByKind; // KiB
};

qint64 statusValueKiB(qint64 pid, const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

QString kindOf(const QByteArray &name)
{
    if (name.contains(".so")) {
        return QStringLiteral("libraries");
    }
    if (name.endsWith(".ttf") || name.endsWith(".otf") || name.endsWith(".ttc") || name.contains("fontconfig")) {
        return QStringLiteral("fonts");
    }
    if (name.isEmpty() || name == "[heap]" || name.startsWith("[anon")) {
        return QStringLiteral("heap+anonymous");
    }
    if (name.startsWith("/dev/dri") || name.contains("drm") || name.startsWith("/memfd:")) {
        return QStringLiteral("graphics/shared");
    }
    return QStringLiteral("other");
}

std::map<QString, qint64> rssByKind(qint64 pid)
{
    std::map<QString, qint64> kinds;
    QFile f(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return kinds;
    }
    QString current;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const int colon = line.indexOf(':');
        const bool isField
            = colon > 0 && colon < 24 && !line.left(colon).contains(' ') && !line.left(colon).contains('-');
        if (!isField) {
            // A mapping header: "start-end perms offset dev inode [name]".
            const QList<QByteArray> parts = line.simplified().split(' ');
            current = kindOf(parts.size() >= 6 ? parts.mid(5).join(' ') : QByteArray());
        } else if (line.startsWith("Rss:")) {
            kinds[current] += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return kinds;
}

Run runOnce(const QString &program, const QProcessEnvironment &env)
{
    Run run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(5000)) {
        out() << "  cannot start " << program << Qt::endl;
        return run;
    }
    QByteArray seen;
    while (!run.firstFrameMs && clock.elapsed() < kFirstFrameLimitMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(20);
        seen += process.readAllStandardOutput();
        if (seen.contains("lumo: first frame")) {
            run.firstFrameMs = clock.elapsed();
        }
    }
    while (clock.elapsed() < kMemoryAtMs && process.state() == QProcess::Running) {
        process.waitForFinished(int(std::min<qint64>(200, kMemoryAtMs - clock.elapsed())));
        process.readAllStandardOutput();
    }
    if (process.state() == QProcess::Running) {
        run.rssKiB = statusValueKiB(process.processId(), "VmRSS");
        run.rssByKind = rssByKind(process.processId());
        bench::stop(process);
    }
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath();
    bench::Options options;
    options.rounds = 5;
    bool sampleBackend = false;
    if (!bench::parseOptions(app.arguments(), options, [&](const QString &a, const QString &) {
            if (a != QLatin1String("--sample-backend")) {
                return 0;
            }
            sampleBackend = true;
            return 1;
        })) {
        return 2;
    }
    const int rounds = options.rounds;
    const QString &client = options.client;
    const QString &minimal = options.minimal;
    if (!bench::programsExist({ client, minimal }, "build lumo_pc and bench_startup_minimal")) {
        return 2;
    }
    const bench::Display x(options.display, QStringLiteral(":83"));
    if (!x.ok()) {
        return 2;
    }

    QTemporaryDir sandbox;
    const QString settingsFile = sandbox.filePath(QStringLiteral("settings.ini"));
    const quint16 port = sampleBackend ? 18483 : 9; // 9: nothing listens, requests fail at once
    std::optional<bench::SampleBackend> backend;
    if (sampleBackend) {
        backend.emplace(binDir, port);
    }
    bench::writeClientSettings(settingsFile, binDir, port, sampleBackend);

    struct Subject {
        QString name;
        QString program;
        bool software;
    };
    const std::vector<Subject> subjects { { QStringLiteral("minimal, OpenGL"), minimal, false },
        { QStringLiteral("client, OpenGL"), client, false }, { QStringLiteral("minimal, software"), minimal, true },
        { QStringLiteral("client, software"), client, true } };
    std::map<QString, QProcessEnvironment> envs;
    for (const Subject &s : subjects) {
        const QString root = sandbox.filePath(QString(s.name).replace(QStringLiteral(", "), QStringLiteral("-")));
        QProcessEnvironment env = bench::sandboxEnv(root, x.name(), s.software);
        env.insert(QStringLiteral("LUMO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QStringLiteral("LUMO_SETTINGS"), settingsFile);
        envs[s.name] = env;
    }

    out() << "warm-up (not counted)" << Qt::endl;
    for (const Subject &s : subjects) {
        runOnce(s.program, envs[s.name]);
    }
    std::map<QString, std::vector<Run>> runs;
    for (int round = 0; round < rounds; ++round) {
        // Interleaved, and the order turned round every other round, so drift on the machine
        // falls on both programs alike.
        std::vector<Subject> order = subjects;
        if (round % 2) {
            std::reverse(order.begin(), order.end());
        }
        for (const Subject &s : order) {
            const Run r = runOnce(s.program, envs[s.name]);
            out() << "round " << round + 1 << "  " << s.name.leftJustified(18) << "  first frame "
                  << (r.firstFrameMs ? QString::number(*r.firstFrameMs) + QStringLiteral(" ms")
                                     : QStringLiteral("none"))
                  << "  VmRSS " << r.rssKiB / 1024 << " MiB" << Qt::endl;
            runs[s.name].push_back(r);
        }
    }

    auto medianFrame = [&](const QString &name) {
        std::vector<double> v;
        for (const Run &r : runs[name]) {
            if (r.firstFrameMs) {
                v.push_back(double(*r.firstFrameMs));
            }
        }
        return median(v);
    };
    auto medianRss = [&](const QString &name) {
        std::vector<double> v;
        for (const Run &r : runs[name]) {
            if (r.rssKiB > 0) { // a run that ended or never started has no figure
                v.push_back(double(r.rssKiB) / 1024.0);
            }
        }
        return median(v);
    };
    out() << Qt::endl << "medians over " << rounds << " rounds" << Qt::endl;
    for (const QString renderer : { QStringLiteral("OpenGL"), QStringLiteral("software") }) {
        const QString m = QStringLiteral("minimal, ") + renderer;
        const QString c = QStringLiteral("client, ") + renderer;
        const double mf = medianFrame(m), cf = medianFrame(c), mr = medianRss(m), cr = medianRss(c);
        out() << QStringLiteral("%1: first frame %2 ms vs %3 ms (%4x); VmRSS at 10 s %5 MiB vs %6 MiB (%7x)")
                     .arg(renderer.leftJustified(8))
                     .arg(cf, 0, 'f', 0)
                     .arg(mf, 0, 'f', 0)
                     .arg(mf > 0 ? cf / mf : 0, 0, 'f', 2)
                     .arg(cr, 0, 'f', 0)
                     .arg(mr, 0, 'f', 0)
                     .arg(mr > 0 ? cr / mr : 0, 0, 'f', 2)
              << Qt::endl;
    }
    out() << Qt::endl << "resident memory by mapping at 10 s (MiB, medians)" << Qt::endl;
    for (const Subject &s : subjects) {
        std::map<QString, std::vector<double>> perKind;
        for (const Run &r : runs[s.name]) {
            for (const auto &[kind, kib] : r.rssByKind) {
                perKind[kind].push_back(double(kib) / 1024.0);
            }
        }
        QStringList parts;
        for (const auto &[kind, values] : perKind) {
            parts << QStringLiteral("%1 %2").arg(kind).arg(median(values), 0, 'f', 1);
        }
        out() << "  " << s.name.leftJustified(18) << "  " << parts.join(QStringLiteral(", ")) << Qt::endl;
    }

    return 0;
}
