/*
 * Sends exposure waits through one replaceable scheduler: `scheduleReport` wraps its report in a
 * guarded callback and passes it to `schedule`, which picks the override or Qt's timer at each
 * call.
 */
#include "common/widgets/exposure/exposure_timer.h"

#include "common/utils/log.h"

#include <QTimer>

namespace {
ExposureTimer::Schedule & scheduleOverride()
{
    static ExposureTimer::Schedule s;
    return s;
}
} // namespace

void ExposureTimer::schedule(int ms, QObject *context, std::function<void()> fn)
{
    if (scheduleOverride()) {
        scheduleOverride()(ms, context, std::move(fn));
        return;
    }
    QTimer::singleShot(ms, context, std::move(fn));
}

void ExposureTimer::scheduleReport(int ms, QObject *context, std::function<void()> report,
                                   std::function<void(std::exception_ptr)> done)
{
    schedule(ms, context, [report = std::move(report), done = std::move(done)] {
        // Stays null when the report succeeds, which is how `done` tells the outcomes apart.
        // `done` runs outside the try block, so it must not throw.
        std::exception_ptr error;
        try {
            report();
        } catch (...) {
            error = std::current_exception();
        }
        if (done) {
            done(error);
        } else if (error) {
            qCWarning(lcApp) << "delayed exposure report failed";
        }
    });
}

void ExposureTimer::setScheduleForTest(Schedule schedule)
{
    scheduleOverride() = std::move(schedule);
}
