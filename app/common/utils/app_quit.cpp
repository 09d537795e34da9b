#include "common/utils/app_quit.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>
#include <vector>

namespace {

struct QuitState {
    std::vector<std::function<void()>> waiting;
    bool quitting = false;
    bool postRoutineAdded = false;
    QPointer<QCoreApplication> connectedTo;
};

QuitState &quitState()
{
    static QuitState state;
    return state;
}

void runAll()
{
    QuitState &s = quitState();
    if (s.quitting) {
        return;
    }
    s.quitting = true;
    // Whatever registers from here on runs at once, in whenQuitting.
    const std::vector<std::function<void()>> now = std::exchange(s.waiting, {});
    for (const auto &fn : now) {
        fn();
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
}

} // namespace

namespace AppQuit {

void whenQuitting(std::function<void()> fn)
{
    QuitState &s = quitState();
    if (s.quitting) {
        fn();
        return;
    }
    hookApplication();
    s.waiting.push_back(std::move(fn));
}

bool quitting()
{
    return quitState().quitting;
}

} // namespace AppQuit
