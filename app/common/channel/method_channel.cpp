#include "common/channel/method_channel.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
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

// Shared between the awaiting coroutine and the reply callback; whichever side finishes last frees it.
struct CallState {
    std::optional<std::variant<MethodResult, MissingPluginException>> outcome;
    std::coroutine_handle<> waiter;
    bool replied = false;
};

struct CallAwaiter {
    std::shared_ptr<CallState> state;

    bool await_ready() const noexcept { return state->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    QVariant await_resume()
    {
        auto &outcome = *state->outcome;
        if (auto *missing = std::get_if<MissingPluginException>(&outcome)) {
            throw *missing;
        }
        const auto &result = std::get<MethodResult>(outcome);
        if (result.isError) {
            throw PlatformException{result.errorCode, result.errorMessage};
        }
        return result.value;
    }
};

void complete(const std::shared_ptr<CallState> &state, std::variant<MethodResult, MissingPluginException> outcome)
{
    // Resume on a fresh turn of the loop, so a handler that replies synchronously still answers
    // asynchronously, as a real host would.
    post([state, outcome = std::move(outcome)]() mutable {
        state->outcome = std::move(outcome);
        if (state->waiter) {
            auto h = std::exchange(state->waiter, {});
            h.resume();
        }
    });
}

} // namespace

QString PlatformException::toString() const
{
    return QStringLiteral("PlatformException(%1, %2, null, null)").arg(code, message);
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

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant argument) const
{
    auto state = std::make_shared<CallState>();
    const QString channel = m_name;
    post([state, channel, method, argument] {
        const auto it = handlers().constFind(channel);
        if (it == handlers().constEnd()) {
            complete(state, MissingPluginException{channel, method});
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
    CallAwaiter awaiter{state};
    QVariant value = co_await awaiter;
    co_return value;
}
