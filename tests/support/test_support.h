#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <qcorotask.h>
#include <exception>
#include <memory>
#include <optional>

namespace TestSupport {

// Folder of checked-in fixtures (tests/...), as given to each test by CTest.
QString dataDir();

// Runs the event loop until `task` finishes or `timeoutMs` passes; nullopt on time-out, so a
// task that must stay pending can be checked without hanging the test.
template<typename T>
std::optional<T> awaitFor(QCoro::Task<T> task, int timeoutMs = 5000)
{
    // Shared with the runner, which may outlive this call when the task stays pending.
    struct State {
        std::optional<T> result;
        bool done = false;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<void> {
        try {
            s->result = co_await std::move(inner);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
    };
    auto t = runner(std::move(task), state);
    QElapsedTimer clock;
    clock.start();
    while (!state->done && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    return state->done ? state->result : std::nullopt;
}

// Void tasks: true when finished in time.
bool awaitVoid(QCoro::Task<void> task, int timeoutMs = 5000);

// Points every back-end host (API and message, all environments) at `baseUrl` for the life of
// this object, trusting the fake back end's authority; the previous settings come back after.
class ScopedHosts
{
public:
    explicit ScopedHosts(const QString &baseUrl);
    ~ScopedHosts();
    ScopedHosts(const ScopedHosts &) = delete;
    ScopedHosts &operator=(const ScopedHosts &) = delete;

private:
    QByteArray m_previous;
    QString m_file;
};

// Lets queued deliveries run for a short while.
void spin(int ms = 50);

} // namespace TestSupport
