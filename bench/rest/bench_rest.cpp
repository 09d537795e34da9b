// What the client costs left alone: process CPU and frames rendered over a rest period on each
// main tab, visited in turn as a user would (今日 first, then 鱼塘, its comment strips scrolled
// into view, 订阅 scrolled down and back, 我, 今日 again after all the others, and last 订阅 once
// more after logging in through the 我 tab and turning the theme dark), in both renderers (OpenGL
// through Mesa and Qt Quick's software renderer), beside the minimal Qt Quick window of the
// start-up benchmark: still, and with one small square moving a pixel every 57 ms and every
// 114 ms, which is what any moving pixel costs a window that is redrawn whole.
//
// CPU: user and system time of the whole process (all its threads, the renderer's included) from
// /proc/<pid>/stat. Frames: the scene graph's render-loop log (QSG_RENDER_TIMING and the
// qt.scenegraph.time.renderloop rule), one "frame rendered" line per frame in every render loop.
//
// Usage: bench_rest [--rounds N] [--rest S] [--display :N] [--port P] [--shots DIR] [--client PATH]
//                   [--minimal PATH]
// --shots saves a picture of the screen before each rest period.
// Without --display it starts Xvfb on :86. The tabs are clicked with xdotool at their places in
// the side bar, which the window's height decides, and the log-in page and the theme sheet at
// their places in the default 1400x900 window. The sample back end serves its fixtures and takes
// the code 123456 for any number.
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

using bench::median;
using bench::out;
using bench::runTool;

constexpr int kSettleMs = 3000; // after a visit, before the rest period starts
constexpr int kStartMs = 10000; // from the start until the first tab has loaded
constexpr int kTitleBarHeight = 28;
constexpr int kSideBarItemX = 25;

qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = f.readAll();
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime, stime
}

int framesLogged(const QString &logFile)
{
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return int(f.readAll().toLower().count("frame rendered"));
}

struct Rest {
    double cpuPercent = 0;
    int frames = 0;
};

// The rest period of a running program: nothing touches it while it is measured.
Rest measureRest(qint64 pid, const QString &logFile, int seconds)
{
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const qint64 c0 = cpuTicks(pid);
    const int f0 = framesLogged(logFile);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(seconds * 1000);
    const qint64 c1 = cpuTicks(pid);
    const int f1 = framesLogged(logFile);
    Rest r;
    r.cpuPercent = 100.0 * double(c1 - c0) / double(ticksPerSecond) / (double(clock.elapsed()) / 1000.0);
    r.frames = f1 - f0;
    return r;
}

class Client
{
public:
    Client(const QString &program, const QProcessEnvironment &env, const QString &logFile)
        : m_logFile(logFile)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProgram(program);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(logFile);
        m_process.start();
        m_process.waitForStarted(5000);
    }
    ~Client() { bench::stop(m_process); }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &logFile() const { return m_logFile; }

    // The client's main window, found by its process.
    bool findWindow()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 && running()) {
            QByteArray ids;
            if (runTool(QStringLiteral("xdotool"),
                    { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(pid()) },
                    &ids)) {
                // The largest visible window is the main one.
                int best = 0;
                for (const QByteArray &id : ids.split('\n')) {
                    QByteArray geometry;
                    if (id.trimmed().isEmpty()
                        || !runTool(QStringLiteral("xdotool"),
                            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(id) },
                            &geometry)) {
                        continue;
                    }
                    const int w = QRegularExpression(QStringLiteral("WIDTH=(\\d+)"))
                                      .match(QString::fromLatin1(geometry))
                                      .captured(1)
                                      .toInt();
                    const int h = QRegularExpression(QStringLiteral("HEIGHT=(\\d+)"))
                                      .match(QString::fromLatin1(geometry))
                                      .captured(1)
                                      .toInt();
                    if (w * h > best) {
                        best = w * h;
                        m_window = QString::fromLatin1(id.trimmed());
                        m_height = h;
                        m_width = w;
                    }
                }
                if (best > 0) {
                    return true;
                }
            }
            QThread::msleep(250);
        }
        return false;
    }

    // Tab `index` of the side bar: 0 订阅, 1 鱼塘, 2 今日, 3 我 (the bar shares the height below
    // the title bar among them).
    void clickTab(int index)
    {
        const int y = kTitleBarHeight + (m_height - kTitleBarHeight) * (2 * index + 1) / 8;
        xdo({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(kSideBarItemX),
            QString::number(y), QStringLiteral("click"), QStringLiteral("1") });
        // The pointer leaves the bar, so no hover stays on a tab.
        xdo({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(m_width / 2),
            QString::number(m_height / 2) });
    }

    // `notches` turns of the wheel in the middle of the page (positive: down the page).
    void wheel(int notches)
    {
        xdo({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(m_width / 2),
            QString::number(m_height / 2) });
        for (int i = 0; i < std::abs(notches); ++i) {
            xdo({ QStringLiteral("click"), notches > 0 ? QStringLiteral("5") : QStringLiteral("4") });
            QThread::msleep(60);
        }
    }

    // A click at (`x`, `y`) of the window; negative values count from the right or bottom edge.
    void click(int x, int y)
    {
        xdo({ QStringLiteral("mousemove"), QStringLiteral("--window"), m_window,
            QString::number(x < 0 ? m_width + x : x), QString::number(y < 0 ? m_height + y : y),
            QStringLiteral("click"), QStringLiteral("1") });
        QThread::msleep(500);
    }
    void type(const QString &text)
    {
        xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text });
        QThread::msleep(500);
    }
    void key(const QString &name)
    {
        xdo({ QStringLiteral("key"), name });
        QThread::msleep(500);
    }

    // From the 我 tab: its "立即登录", the agreement, a number, the code the sample back end
    // takes; then the theme button at the top right and "夜间模式" in the sheet it opens.
    void logInAndTurnDark()
    {
        clickTab(3);
        QThread::msleep(1000);
        click(m_width / 2, 161);
        QThread::msleep(1000);
        click(37, 391);
        click(300, 283);
        type(QStringLiteral("13812345678"));
        key(QStringLiteral("Return"));
        QThread::msleep(2500);
        type(QStringLiteral("123456"));
        QThread::msleep(3000);
        click(-30, 52);
        QThread::msleep(1000);
        click(m_width / 2, -52);
        QThread::msleep(1000);
        key(QStringLiteral("Escape"));
    }

private:
    static void xdo(const QStringList &args) { runTool(QStringLiteral("xdotool"), args); }

    QProcess m_process;
    QString m_logFile;
    QString m_window;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString binDir = QCoreApplication::applicationDirPath();
    bench::Options options;
    int restSeconds = 15;
    quint16 port = 18486;
    QString shots;
    if (!bench::parseOptions(app.arguments(), options, [&](const QString &a, const QString &next) {
            if (a == QLatin1String("--rest")) {
                restSeconds = std::max(1, next.toInt());
                return 2;
            }
            if (a == QLatin1String("--port")) {
                port = quint16(next.toUInt());
                return 2;
            }
            if (a == QLatin1String("--shots")) {
                shots = next;
                return 2;
            }
            return 0;
        })) {
        return 2;
    }
    const int rounds = options.rounds;
    const QString &client = options.client;
    const QString &minimal = options.minimal;
    if (!bench::programsExist({ client, minimal, binDir + QStringLiteral("/lumo_sample_backend") },
            "build lumo_pc, bench_startup_minimal and lumo_sample_backend")) {
        return 2;
    }
    const bench::Display x(options.display, QStringLiteral(":86"));
    if (!x.ok()) {
        return 2;
    }
    if (!runTool(QStringLiteral("xdotool"), { QStringLiteral("version") })) {
        std::fprintf(stderr, "xdotool is needed to visit the tabs\n");
        return 2;
    }

    QTemporaryDir sandbox;
    const bench::SampleBackend backend(binDir, port);
    const QString settingsFile = sandbox.filePath(QStringLiteral("settings.ini"));
    bench::writeClientSettings(settingsFile, binDir, port, true);

    // The states measured, in the order a user meets them; each acts on the client, then rests.
    struct Step {
        QString name;
        std::function<void(Client &)> act;
    };
    const std::vector<Step> steps {
        { QStringLiteral("今日, first"), [](Client &) {} },
        { QStringLiteral("鱼塘 shown"), [](Client &c) { c.clickTab(1); } },
        { QStringLiteral("鱼塘, strips in view"), [](Client &c) { c.wheel(13); } },
        { QStringLiteral("订阅 after wheel"),
            [](Client &c) {
                c.wheel(-13);
                c.clickTab(0);
                QThread::msleep(1500);
                c.wheel(10);
                QThread::msleep(500);
                c.wheel(-12);
            } },
        { QStringLiteral("我"), [](Client &c) { c.clickTab(3); } },
        { QStringLiteral("今日, after all"), [](Client &c) { c.clickTab(2); } },
        { QStringLiteral("订阅, logged in, dark"),
            [](Client &c) {
                c.logInAndTurnDark();
                c.clickTab(0);
                QThread::msleep(3000);
                c.wheel(10);
                QThread::msleep(500);
                c.wheel(-12);
            } },
    };

    // name of row -> renderer -> values
    std::map<QString, std::map<QString, std::vector<Rest>>> results;
    // The minimal window still, and with a pixel moving at the strips' former and present rates.
    const std::vector<std::pair<QString, int>> minimalRows { { QStringLiteral("minimal window"), 0 },
        { QStringLiteral("minimal window, a pixel every 57 ms"), 57 },
        { QStringLiteral("minimal window, a pixel every 114 ms"), 114 } };
    std::vector<QString> rowOrder;
    for (const auto &[name, tickMs] : minimalRows) {
        rowOrder.push_back(name);
    }
    for (const Step &s : steps) {
        rowOrder.push_back(s.name);
    }
    for (int round = 0; round < rounds; ++round) {
        for (const bool software : { false, true }) {
            const QString renderer = software ? QStringLiteral("software") : QStringLiteral("OpenGL");
            const QString root = sandbox.filePath(QStringLiteral("r%1-%2").arg(round).arg(renderer));
            QProcessEnvironment env = bench::sandboxEnv(root, x.name(), software);
            env.insert(QStringLiteral("QSG_RENDER_TIMING"), QStringLiteral("1"));
            // The threaded loop logs its frames under QSG_RENDER_TIMING; the software loop only by the rule.
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
            env.insert(QStringLiteral("LUMO_SETTINGS"), settingsFile);
            for (const auto &[name, tickMs] : minimalRows) {
                QProcessEnvironment minimalEnv = env;
                if (tickMs > 0) {
                    minimalEnv.insert(QStringLiteral("LUMO_MINIMAL_TICK_MS"), QString::number(tickMs));
                }
                Client m(minimal, minimalEnv, root + QStringLiteral("/minimal-%1.log").arg(tickMs));
                QThread::msleep(kSettleMs);
                const Rest r = measureRest(m.pid(), m.logFile(), restSeconds);
                results[name][renderer].push_back(r);
                out() << "round " << round + 1 << "  " << renderer.leftJustified(8) << "  " << name
                      << QStringLiteral("  %1% CPU, %2 frames").arg(r.cpuPercent, 0, 'f', 2).arg(r.frames) << Qt::endl;
            }
            Client c(client, env, root + QStringLiteral("/client.log"));
            if (!c.findWindow()) {
                out() << "  the client's window never showed (" << renderer << ")" << Qt::endl;
                continue;
            }
            QThread::msleep(kStartMs);
            for (const Step &step : steps) {
                step.act(c);
                QThread::msleep(kSettleMs);
                if (!c.running()) {
                    out() << "  the client ended during " << step.name << Qt::endl;
                    break;
                }
                if (!shots.isEmpty()) {
                    // What the rest period is measured on, to check that the visit got there.
                    QDir().mkpath(shots);
                    runTool(QStringLiteral("import"),
                        { QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-display"), x.name(),
                            QStringLiteral("%1/r%2-%3-%4.png")
                                .arg(shots)
                                .arg(round + 1)
                                .arg(renderer)
                                .arg(&step - steps.data()) });
                }
                const Rest r = measureRest(c.pid(), c.logFile(), restSeconds);
                results[step.name][renderer].push_back(r);
                out() << "round " << round + 1 << "  " << renderer.leftJustified(8) << "  " << step.name
                      << QStringLiteral("  %1% CPU, %2 frames").arg(r.cpuPercent, 0, 'f', 2).arg(r.frames) << Qt::endl;
            }
        }
    }

    out() << Qt::endl
          << "medians over " << rounds << " round(s), " << restSeconds << " s at rest" << Qt::endl
          << "| state, left alone | OpenGL CPU / frames | software CPU / frames |" << Qt::endl
          << "|---|---|---|" << Qt::endl;
    for (const QString &row : rowOrder) {
        out() << "| " << row;
        for (const QString renderer : { QStringLiteral("OpenGL"), QStringLiteral("software") }) {
            std::vector<double> cpu, frames;
            for (const Rest &r : results[row][renderer]) {
                cpu.push_back(r.cpuPercent);
                frames.push_back(r.frames);
            }
            out() << " | "
                  << (cpu.empty()
                             ? QStringLiteral("-")
                             : QStringLiteral("%1% / %2").arg(median(cpu), 0, 'f', 2).arg(median(frames), 0, 'f', 0));
        }
        out() << " |" << Qt::endl;
    }

    return 0;
}
