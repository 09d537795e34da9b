#pragma once

#include <QObject>
#include <functional>

// The waits of exposure reporting (800 ms and 1.2 s after a page's first load). Each wait belongs
// to a context object and never fires once that object is gone. Tests swap the timer source for
// a clock they advance by hand.
class ExposureTimer
{
public:
    using Schedule = std::function<void(int ms, QObject *context, std::function<void()> fn)>;

    static void schedule(int ms, QObject *context, std::function<void()> fn);
    // An empty function restores the event-loop timers.
    static void setScheduleForTest(Schedule schedule);
};
