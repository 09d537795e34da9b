#pragma once

// SIGTERM (the session ending, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// gone) end the program the way closing its windows does: the windows close (the application
// goes to the background, as on a close), then the event loop quits and what waits for the end
// runs (unsent analytics records kept, the database closed). The signal handler itself only
// writes one byte to a socket; the event loop reads it and does the rest.
namespace QuitSignals {

// Once, after the application object exists and before its event loop runs. A second signal of
// the same kind, while the first one's quit is still under way, ends the program at once.
// Returns false (with a log line) when the handoff cannot be set up; the signals then keep their
// default action.
bool install();

} // namespace QuitSignals
