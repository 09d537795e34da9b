#pragma once

// What the benchmarks that launch the client share: an X server to run it on, the sample back end,
// a settings file pointing the client at it, and a sandbox of its own for each program started.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace bench {

QTextStream &out();

double median(std::vector<double> values);

// Runs a helper tool to its end (10 s at most); false when it failed or did not end.
bool runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr);

// The environment of one program: XDG folders and HOME in `root`, the given X display, the
// renderer (Qt Quick's software one or OpenGL through Mesa) and no session bus, so the credential
// store falls back to memory as on a desktop without one.
QProcessEnvironment sandboxEnv(const QString &root, const QString &display, bool software);

// Stops `process` (terminate, then kill) if it still runs.
void stop(QProcess &process);

// An X server for the run: the one named, or Xvfb started on `fallback` and stopped at the end.
class Display
{
public:
    Display(const QString &requested, const QString &fallback);
    ~Display();
    bool ok() const { return m_ok; }
    const QString &name() const { return m_name; }

private:
    QProcess m_xvfb;
    QString m_name;
    bool m_ok = true;
};

// The sample back end on 127.0.0.1:`port`, serving its fixtures, stopped at the end.
class SampleBackend
{
public:
    SampleBackend(const QString &binDir, quint16 port);
    ~SampleBackend();

private:
    QProcess m_process;
};

// A settings file whose hosts all point at https://127.0.0.1:`port`; with `trustTestCa` the
// client trusts the certificate authority the sample back end's certificate comes from.
void writeClientSettings(const QString &file, const QString &binDir, quint16 port, bool trustTestCa);

// The options every launching benchmark takes: --rounds N, --display :N, --client PATH and
// --minimal PATH (the client and the minimal window default to the ones beside the benchmark).
struct Options {
    int rounds = 1;
    QString display;
    QString client;
    QString minimal;
};
// Reads the command line into `options`; `extra` reads any other option (the argument and the
// one after it, returning how many it used, 0 for an unknown one). False after an unknown one.
bool parseOptions(const QStringList &args, Options &options,
    const std::function<int(const QString &arg, const QString &next)> &extra);

// The programs that must exist before a run; reports the first one missing.
bool programsExist(const QStringList &programs, const char *hint);

} // namespace bench
