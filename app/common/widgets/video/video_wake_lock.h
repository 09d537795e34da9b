#pragma once

#include <QPointer>

class WakeLockService;

// Keeps the screen on while a video plays.
class VideoWakeLock
{
public:
    virtual ~VideoWakeLock() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
};

// The host's screen-saver inhibition, looked up when used; without a registered service it does
// nothing (tests and hosts without a session bus).
class PlatformVideoWakeLock final : public VideoWakeLock
{
public:
    void enable() override;
    void disable() override;

private:
    static WakeLockService *service();
};
