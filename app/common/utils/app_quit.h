#pragma once

#include <functional>

// The end of the program, for work that waits on what can no longer come once the event loop has
// stopped (a reply, a timer, an answer of the host) and for what must be put away while the
// libraries it uses still exist (the database). Whatever registered is told once, at the first of:
// the application's event loop quits; the application object goes (the test programs, where no
// loop runs to its end); the program leaves through exit() while the application object still
// exists, which a library does on its own (Qt's X11 platform when the connection to the display
// is lost, the browser engine when it cannot start).
namespace AppQuit {

// What runs at the end, step by step, each step in the order of registration.
enum class Step {
    // The run's last records, while every service still works (the application's lifecycle ends).
    lastRecords,
    // Waits end: transfers, timers and host calls give up, and what they leave is stored.
    endWaits,
    // Stores close (the database), once nothing writes to them any more.
    closeStores,
};

// Runs `fn` at the end of the program; at once when the end has come already. On the way out
// through exit(), the end runs before any object of static storage that existed when `fn` was
// registered is destroyed (the order the C++ library keeps between std::atexit and static
// destructors): register once what `fn` uses exists.
void whenQuitting(std::function<void()> fn, Step step = Step::endWaits);

bool quitting();

} // namespace AppQuit
