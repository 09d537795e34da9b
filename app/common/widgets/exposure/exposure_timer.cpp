#include "common/widgets/exposure/exposure_timer.h"

#include <QTimer>

namespace {
ExposureTimer::Schedule & override()
{
    static ExposureTimer::Schedule s;
    return s;
}
} // namespace

void ExposureTimer::schedule(int ms, QObject *context, std::function<void()> fn)
{
    if (override()) {
        override()(ms, context, std::move(fn));
        return;
    }
    QTimer::singleShot(ms, context, std::move(fn));
}

void ExposureTimer::setScheduleForTest(Schedule schedule)
{
    override() = std::move(schedule);
}
