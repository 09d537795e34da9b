#pragma once

#include <QNetworkReply>
#include <QTimer>
#include <coroutine>

// Small awaitables that keep no temporaries alive across a suspension (GCC 12 miscompiles those).
// Use them as named locals:  ReplyFinished done{reply}; co_await done;

struct ReplyFinished {
    QNetworkReply *reply;

    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> h) const
    {
        QObject::connect(reply, &QNetworkReply::finished, reply, [h] { h.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// Resumes after `ms` on the event loop; `context` ends the wait for good when it is destroyed.
struct Delay {
    QObject *context;
    int ms;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { QTimer::singleShot(ms, context, [h] { h.resume(); }); }
    void await_resume() const noexcept {}
};
