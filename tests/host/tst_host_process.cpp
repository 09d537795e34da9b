// The host program (lumo_pc) as a child process on the test's X server, with the GL driver the
// desktop has here (Mesa): SIGTERM, SIGINT and SIGHUP end it the way closing its window does
// (exit status 0, the quit record made, the database closed, which removes its write-ahead log);
// a click on its close button, and its X server going away under it, end it without a crash and
// with the same end; and a cache folder on a full or read-only file system neither crashes it nor
// keeps it from showing its window and its pictures. The folders of each child are its own; a full
// file system is a small tmpfs mounted in a mount namespace of the child's own (as root, as CI
// runs), so nothing outlives it.
#include "fake_backend.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

QString childRoot()
{
    return QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("children"));
}

// The program next to this test's executable.
QString hostProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lumo_pc");
}

// A port nothing listens on: every request of the child is refused at once, so its analytics
// records fail and are kept, and no screen waits on a host.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        return 1;
    }
    return server.serverPort();
}

bool runs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The sample back end (lumo_sample_backend, beside this test), in a process of its own on a free
// port: its answers and its pictures, for a client whose screens show them. It says each request.
class SampleBackend
{
public:
    SampleBackend()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMO_SAMPLE_LOG"), QStringLiteral("1"));
        env.insert(QStringLiteral("LUMO_SAMPLE_CERT_DIR"), FakeBackend::certificateDir());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lumo_sample_backend"),
            { QString::number(closedPort()) });
        m_process.waitForStarted(20000);
    }
    ~SampleBackend()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    SampleBackend(const SampleBackend &) = delete;
    SampleBackend &operator=(const SampleBackend &) = delete;

    // Its address, once it listens; empty when it did not start.
    QString baseUrl()
    {
        if (!QTest::qWaitFor([this] { return said().contains("sample back end on ") || !running(); }, 20000)) {
            return {};
        }
        const qsizetype at = m_said.indexOf("sample back end on ");
        return at < 0 ? QString() : QString::fromUtf8(m_said.mid(at + 19).split('\n').value(0).trimmed());
    }
    // The pictures asked for (its fixtures' PNG and JPEG files).
    int picturesServed()
    {
        int n = 0;
        for (const QByteArray &line : said().split('\n')) {
            n += line.startsWith("GET /static/") && (line.contains(".png ") || line.contains(".jpg "));
        }
        return n;
    }
    const QByteArray &said()
    {
        m_said += m_process.readAll();
        return m_said;
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QByteArray m_said;
};

// One started client and what it said.
class Child
{
public:
    // `name`: its folder under the test's home. `hostUrl`: where its requests go (by default a port
    // nothing listens on).
    explicit Child(const QString &name, const QString &hostUrl = {})
        : m_root(QDir(childRoot()).filePath(name))
    {
        QDir(m_root).removeRecursively();
        for (const char *sub : { "config", "data", "cache", "runtime" }) {
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(sub));
        }
        QFile::setPermissions(m_root + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString settings = m_root + QStringLiteral("/settings.ini");
        QFile file(settings);
        if (file.open(QIODevice::WriteOnly)) {
            const QByteArray host
                = hostUrl.isEmpty() ? "https://127.0.0.1:" + QByteArray::number(closedPort()) : hostUrl.toUtf8();
            QByteArray text = "[hosts]\n";
            for (const char *key :
                { "api_dev", "api_test", "api_online", "message_dev", "message_test", "message_online" }) {
                text += QByteArray(key) + '=' + host + '\n';
            }
            text += "[web]\n";
            for (const char *key : { "domain", "domain_test", "domain_dev" }) {
                text += QByteArray(key) + '=' + host + '\n';
            }
            text += "script_host=" + host + "/static\n";
            text += "[network]\nextra_ca_file=" + FakeBackend::caFile().toUtf8() + '\n';
            file.write(text);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("LUMO_SETTINGS"), settings);
        env.insert(QStringLiteral("LUMO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lumo.track.debug=true"));
        // No session bus: the credential store falls back to memory at once.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lumo-test-bus"));
        // The GL driver as the desktop has it, not the software scene graph.
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
        env.remove(QStringLiteral("MESA_SHADER_CACHE_DISABLE"));
        env.remove(QStringLiteral("MESA_GLSL_CACHE_DISABLE"));
        env.remove(QStringLiteral("MESA_SHADER_CACHE_DIR"));
        env.remove(QStringLiteral("QT_DISABLE_SHADER_DISK_CACHE"));
        m_process.setProcessEnvironment(env);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    QString cacheFolder() const { return m_root + QStringLiteral("/cache"); }
    // The pictures the client keeps (non-empty files of its image cache), as it sees its cache
    // folder: in its own mount namespace, through its root.
    QStringList keptPictures() const
    {
        const QString folder = QStringLiteral("/proc/%1/root").arg(pid()) + cacheFolder()
            + QStringLiteral("/lumozol/lumo_pc/newZolImageCache");
        QStringList kept;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().size() > 0 && !it.fileName().startsWith(QLatin1Char('.'))) {
                kept << it.fileName();
            }
        }
        return kept;
    }
    QString dataFolder() const { return m_root + QStringLiteral("/data/lumozol/lumo_pc"); }
    QString databaseLog() const { return dataFolder() + QStringLiteral("/app_database.db-wal"); }

    // Starts the client, through `wrapper` (a program and its arguments, the client's path last)
    // when one is given.
    bool start(const QStringList &wrapper = {})
    {
        const QStringList command
            = wrapper.isEmpty() ? QStringList { hostProgram() } : wrapper + QStringList { hostProgram() };
        m_process.start(command.first(), command.mid(1));
        return m_process.waitForStarted(20000);
    }

    void read()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
    const QByteArray &out()
    {
        read();
        return m_out;
    }
    const QByteArray &err()
    {
        read();
        return m_err;
    }
    // Each frame the scene graph draws is logged (its render loop's timing lines).
    void logFrames()
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
            env.value(QStringLiteral("QT_LOGGING_RULES"))
                + QStringLiteral(";qt.scenegraph.time.renderloop.debug=true"));
        m_process.setProcessEnvironment(env);
    }
    // Waits until the window has drawn no frame for `quietMs` (its start-up animations over); false
    // when it keeps drawing.
    bool drawingStopped(int quietMs = 1500, int withinMs = 60000)
    {
        QElapsedTimer total;
        total.start();
        qsizetype frames = -1;
        QElapsedTimer quiet;
        while (total.elapsed() < withinMs) {
            const qsizetype now = err().count("Frame prepared");
            if (now != frames) {
                frames = now;
                quiet.start();
            } else if (quiet.elapsed() >= quietMs) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }
    // The X server it runs on (the test's own by default).
    void setDisplay(const QString &display)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        m_process.setProcessEnvironment(env);
    }
    // What the crash reporter left to be sent at the next start.
    QStringList crashReports() const
    {
        return QDir(dataFolder() + QStringLiteral("/crash_reports")).entryList(QDir::Files);
    }
    // The analytics records kept for the next start, by event number.
    QList<int> keptEvents() const
    {
        QFile file(dataFolder() + QStringLiteral("/QZTrack/unsendLogs"));
        QList<int> events;
        if (!file.open(QIODevice::ReadOnly)) {
            return events;
        }
        // A JSON list of records, each the JSON text of its fields by number: "1" the public
        // part, whose "7" is the event.
        for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).array()) {
            const QJsonObject record = QJsonDocument::fromJson(entry.toString().toUtf8()).object();
            events << record.value(QStringLiteral("1")).toObject().value(QStringLiteral("7")).toInt();
        }
        return events;
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool shownFirstFrame() { return out().contains("lumo: first frame"); }
    qint64 pid() const { return m_process.processId(); }

    // Waits for the end; false when it did not come in time.
    bool finished(int ms = 60000)
    {
        const bool done = QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ms);
        read();
        return done;
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }
    QString report()
    {
        read();
        return QStringLiteral("status %1 code %2\n--- stdout\n%3\n--- stderr (end)\n%4")
            .arg(int(m_process.exitStatus()))
            .arg(m_process.exitCode())
            .arg(QString::fromLocal8Bit(m_out), QString::fromLocal8Bit(m_err.right(6000)));
    }

private:
    QString m_root;
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// An X server of the test's own, on a display number it picks: one the test can end.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        // The number comes once the server takes connections.
        if (m_server.waitForStarted(10000)
            && QTest::qWaitFor(
                [this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; }, 20000)) {
            const QByteArray number = m_server.readLine().trimmed();
            if (!number.isEmpty()) {
                m_name = QStringLiteral(":") + QString::fromLatin1(number);
            }
        }
    }
    ~OwnDisplay() { end(); }
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    // ":N", empty when the server did not start.
    QString name() const { return m_name; }
    // As when a desktop session ends: the server goes, its clients' connections with it.
    bool end()
    {
        if (m_server.state() == QProcess::NotRunning) {
            return true;
        }
        m_server.terminate();
        return QTest::qWaitFor([this] { return m_server.state() == QProcess::NotRunning; }, 20000);
    }

private:
    QProcess m_server;
    QString m_name;
};

// As root with mount namespaces (CI, this machine): a script that mounts a file system over the
// cache folder in a namespace of the child's own and then becomes the client.
bool namespacesWork()
{
    static const bool work = ::geteuid() == 0
        && runs(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs -o size=64k lumo-probe /mnt") });
    return work;
}

} // namespace

class TestHostProcess : public QObject
{
    Q_OBJECT

    // The child has drawn its first frame and runs on, its database is open (its write-ahead log
    // exists while a connection holds it) and its launch record was made, its quit record not yet.
    static void awaitLaunched(Child &child)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(child.shownFirstFrame() || !child.running(), qPrintable(child.report()), 60000);
        QVERIFY2(child.running(), qPrintable(child.report()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(child.databaseLog()), 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(child.err().contains("E_APP_LAUNCH"), qPrintable(child.report()), 30000);
        QVERIFY(!child.err().contains("E_APP_QUIT"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(hostProgram()).isExecutable(), qPrintable(hostProgram()));
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "runs on an X server (xvfb-run)");
        // A child started with a signal ignored keeps it ignored (nohup's rule); the test's own
        // starter may have ignored SIGHUP or SIGINT, so the children start with the defaults.
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }

    void signalTakesTheQuitPath_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalTakesTheQuitPath()
    {
        QFETCH(int, signal);
        Child child(QStringLiteral("signal-%1").arg(signal));
        QVERIFY(child.start());
        awaitLaunched(child);
        if (QTest::currentTestFailed()) {
            return;
        }

        QCOMPARE(::kill(pid_t(child.pid()), signal), 0);
        QVERIFY2(child.finished(), qPrintable(child.report()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(child.report()));
        // The window closed as on a click of its close button: the quit record was made.
        QVERIFY2(child.err().contains("E_APP_QUIT"), qPrintable(child.report()));
        // The last connection closed cleanly: SQLite folds its log back into the file and removes it.
        QVERIFY2(!QFileInfo::exists(child.databaseLog()), qPrintable(child.report()));
    }

    // The other ways out than a signal: the user closes the window (the program returns from
    // main), and the X server goes away under the client, as at the end of a desktop session
    // (Qt's X11 platform calls exit() at once). Either way the quit record is made and kept for
    // the next start, the database closes, and the client ends without a crash: no fatal signal
    // and no crash report left to be sent at the next start. The display goes while the window
    // is not drawing, as a session's end finds it: one that goes in the middle of a frame is met
    // first by the scene graph's render thread, where Xlib ends the process on its own (still
    // without a crash, but the end cannot run on that thread).
    void otherWaysOutEndCleanly_data()
    {
        QTest::addColumn<bool>("displayGoes");
        QTest::newRow("window closed") << false;
        QTest::newRow("X server gone") << true;
    }
    void otherWaysOutEndCleanly()
    {
        QFETCH(bool, displayGoes);
        OwnDisplay display;
        QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
        Child child(displayGoes ? QStringLiteral("display-gone") : QStringLiteral("window-closed"));
        child.setDisplay(display.name());
        child.logFrames();
        QVERIFY(child.start());
        awaitLaunched(child);
        if (QTest::currentTestFailed()) {
            return;
        }

        if (displayGoes) {
            QVERIFY2(child.drawingStopped(), qPrintable(child.report()));
            QVERIFY(display.end());
        } else {
            // A click on the window's close button, at the start of its title bar.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display.name());
            const auto xdotool = [&env](const QStringList &arguments) {
                QProcess run;
                run.setProcessEnvironment(env);
                run.start(QStringLiteral("xdotool"), arguments);
                run.waitForFinished(20000);
                return QString::fromLatin1(run.readAllStandardOutput() + run.readAllStandardError());
            };
            const QString window = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(child.pid()) })
                                       .section(u'\n', 0, 0);
            const QString geometry
                = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
            static const QRegularExpression at(QStringLiteral("X=(-?\\d+)\\s+Y=(-?\\d+)"));
            const QRegularExpressionMatch where = at.match(geometry);
            QVERIFY2(where.hasMatch(), qPrintable(window + geometry));
            xdotool({ QStringLiteral("mousemove"), QString::number(where.captured(1).toInt() + 18),
                QString::number(where.captured(2).toInt() + 14), QStringLiteral("click"), QStringLiteral("1") });
        }
        QVERIFY2(child.finished(), qPrintable(child.report()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(child.report()));
        if (!displayGoes) {
            QVERIFY2(child.exitCode() == 0, qPrintable(child.report()));
        }
        QVERIFY2(child.crashReports().isEmpty(), qPrintable(child.crashReports().join(u' ') + child.report()));
        QVERIFY2(child.err().contains("E_APP_QUIT"), qPrintable(child.report()));
        // The back end is out of reach: the quit record waits in the file for the next start
        // (event 5, the quit).
        QVERIFY2(child.keptEvents().contains(5), qPrintable(child.report()));
        QVERIFY2(!QFileInfo::exists(child.databaseLog()), qPrintable(child.report()));
    }

    // The cache folder (the GL driver's shader cache and the client's own caches) on a file
    // system with no room left, or one mounted read-only: the client shows its window, keeps
    // drawing, shows the pictures of its first screen (today's card's cover and the others the
    // sample back end serves) without keeping any, and quits cleanly. A writable folder keeps the
    // driver's cache where it was, and the pictures.
    void unusableCacheFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("full") << QStringLiteral("full");
        QTest::newRow("read-only") << QStringLiteral("read-only");
        QTest::newRow("writable") << QStringLiteral("writable");
    }
    void unusableCacheFolder()
    {
        QFETCH(QString, kind);
        SampleBackend backend;
        const QString host = backend.baseUrl();
        QVERIFY2(!host.isEmpty(), backend.said().constData());
        Child child(QStringLiteral("cache-") + kind, host);
        QStringList wrapper;
        if (kind != QLatin1String("writable")) {
            if (!namespacesWork()) {
                QSKIP("a full or read-only file system needs root and mount namespaces (unshare --mount), "
                      "which this machine does not give");
            }
            // The file system is mounted over the cache folder, checked to be full (no free block)
            // or read-only, and then the script becomes the client.
            const QString prepare = kind == QLatin1String("full")
                ? QStringLiteral("mount -t tmpfs -o size=2m lumo-full \"$1\" && { cat /dev/zero > \"$1/fill\"; "
                                 "[ \"$(stat -f -c %a \"$1\")\" = 0 ] && echo cache-full; }")
                : QStringLiteral("mount -t tmpfs -o size=2m,ro lumo-ro \"$1\" && ! touch \"$1/probe\" 2>/dev/null && "
                                 "echo cache-read-only");
            wrapper = { QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--propagation"),
                QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                prepare + QStringLiteral(" 2>/dev/null; shift; exec \"$@\""), QStringLiteral("sh"),
                child.cacheFolder() };
        }
        QVERIFY(child.start(wrapper));
        QTRY_VERIFY2_WITH_TIMEOUT(child.shownFirstFrame() || !child.running(), qPrintable(child.report()), 60000);
        QVERIFY2(child.running(), qPrintable(child.report()));
        if (kind == QLatin1String("full")) {
            QVERIFY2(child.out().contains("cache-full"), qPrintable(child.report()));
        } else if (kind == QLatin1String("read-only")) {
            QVERIFY2(child.out().contains("cache-read-only"), qPrintable(child.report()));
        }
        // Still drawing and working after its first screens came (the home feed asked for, the
        // records made): the driver compiled what they needed.
        QTRY_VERIFY2_WITH_TIMEOUT(child.err().contains("E_APP_LAUNCH"), qPrintable(child.report()), 30000);
        QTest::qWait(1000);
        QVERIFY2(child.running(), qPrintable(child.report()));
        // The first screen's pictures come and show: no picture element reports a failure.
        QTRY_VERIFY2_WITH_TIMEOUT(backend.picturesServed() >= 4, backend.said().constData(), 30000);
        QTest::qWait(1000);
        QVERIFY2(!child.err().contains("QZNetworkImage:"), qPrintable(child.report()));
        const QStringList kept = child.keptPictures();
        QVERIFY2(kept.isEmpty() != (kind == QLatin1String("writable")), qPrintable(kept.join(QLatin1Char(' '))));
        if (kind == QLatin1String("writable")) {
            QVERIFY2(QFileInfo::exists(child.cacheFolder() + QStringLiteral("/mesa_shader_cache")),
                qPrintable(child.report()));
            QVERIFY(!child.err().contains("shader cache is off"));
        } else {
            QVERIFY2(child.err().contains("the GL driver's shader cache is off"), qPrintable(child.report()));
        }
        QCOMPARE(::kill(pid_t(child.pid()), SIGTERM), 0);
        QVERIFY2(child.finished(), qPrintable(child.report()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(child.report()));
    }
};

QTEST_MAIN(TestHostProcess)
#include "tst_host_process.moc"
