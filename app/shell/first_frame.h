#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <coroutine>
#include <functional>

// Work that loads libraries or plugins on the GUI thread but is not needed for the first screen
// waits until the user sees the window.
namespace FirstFrame {

constexpr int kBoundMs = 1000;

// Runs `fn` on the GUI thread once `window` has shown its first frame (the signal comes from the
// render thread), at once when there is no window, when the window goes, and after `boundMs` at
// the latest: a window that is never exposed draws nothing. Nothing runs when `context` goes first.
void after(QQuickWindow *window, QObject *context, std::function<void()> fn, int boundMs = kBoundMs);

// The same for a coroutine, as a named local (see coro_utils.h); a window that is not shown is
// not waited for.
struct Shown {
    QPointer<QQuickWindow> window;
    int boundMs = kBoundMs;

    bool await_ready() const noexcept { return !window || !window->isVisible(); }
    void await_suspend(std::coroutine_handle<> h) const
    {
        after(window, nullptr, [h] { h.resume(); }, boundMs);
    }
    void await_resume() const noexcept {}
};

} // namespace FirstFrame
