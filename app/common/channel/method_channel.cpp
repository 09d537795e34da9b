#include "common/channel/method_channel.h"

#include "common/utils/app_quit.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <optional>
#include <variant>

namespace {

QHash<QString, MethodChannel::Handler> &handlers()
{
    static QHash<QString, MethodChannel::Handler> table;
    return table;
}

void post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

using Outcome = std::variant<MethodResult, MissingPluginException, NoAnswerException>;

// Shared between the awaiting coroutine and the reply callback; whichever side finishes last frees it.
struct CallState {
    quint64 number = 0; // in the order the calls were made
    QString channel;
    QString method;
    std::optional<Outcome> outcome;
    std::coroutine_handle<> waiter;
    bool replied = false;
};

quint64 &lastCallNumber()
{
    static quint64 n = 0;
    return n;
}

// The calls whose caller is suspended. An entry is valid while it is listed: its caller's frame,
// which holds the state, waits until the entry is taken out and the caller resumed.
std::vector<CallState *> &suspendedCalls()
{
    static std::vector<CallState *> calls;
    return calls;
}

void resumeCaller(CallState *state)
{
    auto &calls = suspendedCalls();
    calls.erase(std::remove(calls.begin(), calls.end(), state), calls.end());
    auto h = std::exchange(state->waiter, {});
    h.resume(); // may free the state
}

struct CallAwaiter {
    std::shared_ptr<CallState> state;

    bool await_ready() const noexcept { return state->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        state->waiter = h;
        suspendedCalls().push_back(state.get());
    }
    QVariant await_resume()
    {
        auto &outcome = *state->outcome;
        if (auto *missing = std::get_if<MissingPluginException>(&outcome)) {
            throw *missing;
        }
        if (auto *none = std::get_if<NoAnswerException>(&outcome)) {
            throw *none;
        }
        const auto &result = std::get<MethodResult>(outcome);
        if (result.isError) {
            throw PlatformException { result.errorCode, result.errorMessage };
        }
        return result.value;
    }
};

void complete(const std::shared_ptr<CallState> &state, Outcome outcome)
{
    // Resume on a fresh turn of the loop, so a handler that replies synchronously still answers
    // asynchronously, as a real host would.
    post([state, outcome = std::move(outcome)]() mutable {
        if (state->outcome) {
            return; // the caller was let go already, without an answer
        }
        state->outcome = std::move(outcome);
        if (state->waiter) {
            resumeCaller(state.get());
        }
    });
}

void abandonAtQuit()
{
    static bool registered = false;
    if (!std::exchange(registered, true)) {
        AppQuit::whenQuitting(&MethodChannel::abandonPendingCalls);
    }
}

} // namespace

QString PlatformException::toString() const
{
    return QStringLiteral("PlatformException(%1, %2, null, null)").arg(code, message);
}

QString NoAnswerException::toString() const
{
    return QStringLiteral("NoAnswerException(method %1 on channel %2 was not answered before the program quit)")
        .arg(method, channel);
}

QString MissingPluginException::toString() const
{
    return QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
        .arg(method, channel);
}

MethodChannel::MethodChannel(QString name)
    : m_name(std::move(name))
{
}

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (handler) {
        handlers().insert(m_name, std::move(handler));
    } else {
        handlers().remove(m_name);
    }
}

void MethodChannel::abandonPendingCalls()
{
    // One at a time from the live list: a resumed caller may run the event loop, which can answer
    // or free another listed call, or make new calls, which are not this call's to end.
    const quint64 last = lastCallNumber();
    auto &calls = suspendedCalls();
    for (;;) {
        const auto it
            = std::find_if(calls.begin(), calls.end(), [last](const CallState *c) { return c->number <= last; });
        if (it == calls.end()) {
            break;
        }
        CallState *state = *it;
        state->outcome = NoAnswerException { state->channel, state->method };
        resumeCaller(state);
    }
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant argument) const
{
    abandonAtQuit();
    auto state = std::make_shared<CallState>();
    const QString channel = m_name;
    state->number = ++lastCallNumber();
    state->channel = channel;
    state->method = method;
    if (AppQuit::quitting()) {
        state->outcome = NoAnswerException { channel, method };
    } else {
        post([state, channel, method, argument] {
            const auto it = handlers().constFind(channel);
            if (it == handlers().constEnd()) {
                complete(state, MissingPluginException { channel, method });
                return;
            }
            const Handler handler = it.value();
            handler(method, argument, [state](const MethodResult &result) {
                if (std::exchange(state->replied, true)) {
                    return; // a second reply to one call is dropped, as the host runtime does
                }
                complete(state, result);
            });
        });
    }
    CallAwaiter awaiter { state };
    QVariant value = co_await awaiter;
    co_return value;
}
