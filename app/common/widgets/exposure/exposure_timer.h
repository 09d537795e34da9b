#pragma once

#include <QObject>
#include <exception>
#include <functional>

// The waits of exposure reporting (800 ms and 1.2 s after a page's first load). Each wait belongs
// to a context object and never fires once that object is gone. Tests swap the timer source for
// a clock they advance by hand.
class ExposureTimer
{
public:
    using Schedule = std::function<void(int ms, QObject *context, std::function<void()> fn)>;

    static void schedule(int ms, QObject *context, std::function<void()> fn);
    // The same for a delayed report: nothing may leave a timer callback as an exception, so a failure
    // of `report` goes to `done` (or to the log when there is no `done`).
    static void scheduleReport(int ms, QObject *context, std::function<void()> report,
                               std::function<void(std::exception_ptr)> done);
    // An empty function restores the event-loop timers.
    static void setScheduleForTest(Schedule schedule);
};
