#pragma once

#include <functional>

// The end of the program, for work that waits on what can no longer come once the event loop has
// stopped: a reply, a timer, an answer of the host. Such a wait would otherwise stay suspended for
// good. Whatever registered is told once, when the application's event loop quits or, where no
// loop ran to its end (the test programs), when the application object goes: whichever is first.
namespace AppQuit {

// Runs `fn` at the end of the program; at once when the end has come already.
void whenQuitting(std::function<void()> fn);

bool quitting();

} // namespace AppQuit
