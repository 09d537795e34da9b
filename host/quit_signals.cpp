#include "quit_signals.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] written by the handler, [1] read on the event loop. Open for the whole process: a signal
// that comes while the program is already on its way out writes into it and nobody minds.
int handoff[2] = { -1, -1 };

void onSignal(int signal)
{
    // Only async-signal-safe calls here; the byte carries the signal's number.
    const int savedErrno = errno;
    const char byte = char(signal);
    // A full socket (a flood of signals) drops the byte: one already waiting does the work.
    [[maybe_unused]] const ssize_t written = ::write(handoff[0], &byte, 1);
    errno = savedErrno;
}

void quitOnEventLoop(int signal)
{
    qCInfo(lcApp) << "quitting on signal" << signal;
    // What a click on the close button does, for every window: the main window closing sends
    // the application to the background; a web-view window closing ends its page.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible()) {
            window->close();
        }
    }
    // Closing the last window quits only when one was shown, and a window may refuse to close; a
    // signal ends the program all the same.
    QCoreApplication::quit();
}

} // namespace

namespace QuitSignals {

bool install()
{
    if (handoff[0] != -1) {
        return true;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handoff) != 0) {
        qCCritical(lcApp) << "no quit on signals: socketpair failed, errno" << errno;
        return false;
    }
    // The handler must never block on the socket.
    ::fcntl(handoff[0], F_SETFL, ::fcntl(handoff[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(handoff[1], F_SETFL, ::fcntl(handoff[1], F_GETFL) | O_NONBLOCK);

    auto *notifier = new QSocketNotifier(handoff[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        ssize_t n = 0;
        int last = 0;
        while ((n = ::read(handoff[1], bytes, sizeof bytes)) > 0) {
            last = bytes[n - 1];
        }
        if (last != 0) {
            quitOnEventLoop(last);
        }
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second signal of the same kind takes the default action, so a quit that
    // hangs can still be ended the usual way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    bool ok = true;
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        // A signal the program was started with ignored (nohup, a background job of a script)
        // stays ignored, as whoever started it asked.
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        if (::sigaction(signal, &action, nullptr) != 0) {
            qCCritical(lcApp) << "no quit on signal" << signal << ": sigaction failed, errno" << errno;
            ok = false;
        }
    }
    return ok;
}

} // namespace QuitSignals
