#include "common/utils/app_quit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct QuitState {
    std::array<std::vector<std::function<void()>>, 3> waiting;
    bool quitting = false;
    bool postRoutineAdded = false;
    QPointer<QCoreApplication> connectedTo;
};

QuitState &quitState()
{
    // Never destroyed: the exit hook below may run after the static destructors of this library.
    static auto *state = new QuitState;
    return *state;
}

void runAll()
{
    QuitState &s = quitState();
    if (s.quitting) {
        return;
    }
    s.quitting = true;
    // Whatever registers from here on runs at once, in whenQuitting.
    for (auto &step : s.waiting) {
        const std::vector<std::function<void()>> now = std::exchange(step, {});
        for (const auto &fn : now) {
            fn();
        }
    }
}

// exit() called while the application object exists: neither the loop's end nor the object's
// destructor will come. Once the application object has gone, its end has run already. The end
// belongs to the application's thread: an exit() on another thread (a library's worker) leaves it.
void runAllAtExit()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        runAll();
    }
}

void hookApplication()
{
    QuitState &s = quitState();
    if (!s.postRoutineAdded) {
        // Runs from the application object's destructor, before its children go.
        qAddPostRoutine(runAll);
        s.postRoutineAdded = true;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app && s.connectedTo != app) {
        s.connectedTo = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, runAll);
    }
    // A function registered with std::atexit runs before the destructor of every object of static
    // storage whose construction completed before the registration. Registered with every caller,
    // the latest registration runs the end before anything its work uses is destroyed; the earlier
    // ones then find it done.
    std::atexit(runAllAtExit);
}

} // namespace

namespace AppQuit {

void whenQuitting(std::function<void()> fn, Step step)
{
    QuitState &s = quitState();
    if (s.quitting) {
        fn();
        return;
    }
    hookApplication();
    s.waiting[std::size_t(step)].push_back(std::move(fn));
}

bool quitting()
{
    return quitState().quitting;
}

} // namespace AppQuit
