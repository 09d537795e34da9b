/*
 * Does no media work: calls from the code under test are counted or stored, and the test drives
 * the player's state through the script methods. Values are stored before the signal goes out, so
 * a listener that reads them back sees the new state.
 */
#pragma once

#include "common/widgets/video/video_player_controller.h"

#include <QList>

// A scripted player: the test decides when and how the preparation ends and where playback is.
class FakeVideoController : public VideoPlayerController
{
    Q_OBJECT
public:
    FakeVideoController(QString url, QObject *parent)
        : VideoPlayerController(parent)
        , url(std::move(url))
    {
    }

    // Only counts; the preparation stays open until the test calls completeInit() or failInit().
    void initialize() override { ++initializeCalls; }
    void play() override
    {
        ++playCalls;
        setPlaying(true);
    }
    void pause() override
    {
        ++pauseCalls;
        setPlaying(false);
    }
    void setVolume(double v) override
    {
        m_volume = v;
        Q_EMIT valueChanged();
    }
    // Emits no signal; a test that wants listeners to notice the new position calls
    // reachPosition().
    void seekTo(qint64 positionMs) override
    {
        seeks.append(positionMs);
        m_position = positionMs;
    }
    // Only sets a flag, so the counters remain readable afterwards.
    void dispose() override { disposed = true; }

    qint64 duration() const override { return m_duration; }
    qint64 position() const override { return m_position; }
    bool isPlaying() const override { return m_playing; }
    double volume() const override { return m_volume; }
    bool isInitialized() const override { return m_initialized; }

    // Script.
    void completeInit(qint64 durationMs)
    {
        m_duration = durationMs;
        m_initialized = true;
        Q_EMIT initialized();
    }
    // Leaves isInitialized() and the duration untouched.
    void failInit() { Q_EMIT initializeFailed(QStringLiteral("network error")); }
    void reachPosition(qint64 ms)
    {
        m_position = ms;
        Q_EMIT valueChanged();
    }
    void setPlaying(bool playing)
    {
        m_playing = playing;
        Q_EMIT valueChanged();
    }

    QString url;
    int initializeCalls = 0;
    int playCalls = 0;
    int pauseCalls = 0;
    bool disposed = false;
    QList<qint64> seeks;

private:
    qint64 m_duration = 0;
    qint64 m_position = 0;
    bool m_playing = false;
    double m_volume = 1.0;
    bool m_initialized = false;
};
