#pragma once

// What the benchmarks that show a screen in their own process share: a sandbox for what the screens
// write, the offscreen software set-up, integer options and the longest stall of the event loop.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace screen_bench {

// The preferences, the database and the caches the screens write go under `home`; Qt Quick draws
// offscreen with its software renderer unless a platform was asked for.
inline void sandbox(const QTemporaryDir &home)
{
    for (const char *var : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME" }) {
        qputenv(var, home.path().toLocal8Bit() + '/' + var);
    }
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
}

// The whole number after `name` in `args`, at least `least`; `fallback` when it is not given.
inline int intOption(const QStringList &args, const QString &name, int fallback, int least)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? std::max(least, args[at + 1].toInt()) : fallback;
}

// A timer asked to fire every millisecond: the longest gap between two of its firings is the
// longest time the event loop (the window's frames with it) was held.
class FrameWatch
{
public:
    FrameWatch()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestMs = std::max(m_longestMs, double(now - m_last) / 1e6);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    double longestMs() const { return m_longestMs; }
    const QElapsedTimer &clock() const { return m_clock; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    double m_longestMs = 0;
};

} // namespace screen_bench
