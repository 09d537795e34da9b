/*
 * Passes each enable or disable to the platform's wake lock service, looked up anew each time and
 * skipped when null.
 */
#include "video_wake_lock.h"

#include "common/platform/platform_services.h"

WakeLockService *PlatformVideoWakeLock::service()
{
    return PlatformServices::get<WakeLockService>(PlatformServiceKey::wakeLock);
}

void PlatformVideoWakeLock::enable()
{
    if (auto *lock = service()) {
        lock->enable();
    }
}

void PlatformVideoWakeLock::disable()
{
    if (auto *lock = service()) {
        lock->disable();
    }
}
