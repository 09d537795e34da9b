#pragma once

#include <QString>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>
#include <qcorotask.h>

// A platform-channel result: a value, or a platform error with a code and a message.
struct MethodResult {
    QVariant value;
    bool isError = false;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(const QVariant &v = {}) { return {v, false, {}, {}}; }
    static MethodResult error(const QString &code, const QString &message) { return {{}, true, code, message}; }
};

// Thrown into the caller when the host answers with a platform error.
struct PlatformException {
    QString code;
    QString message;
    QString toString() const;
};

// Thrown into the caller when nobody serves the channel at all.
struct MissingPluginException {
    QString channel;
    QString method;
    QString toString() const;
};

// Thrown into the caller whose call was still unanswered when the program quit. No answer will
// come any more; the caller returns without acting on it.
struct NoAnswerException {
    QString channel;
    QString method;
    QString toString() const;
};

// In-process named method channels between the host program and the application library.
// A call goes in as a method name plus one argument, the answer comes back asynchronously.
// A handler that never calls its reply leaves the caller's task pending until the program quits;
// then the call ends with NoAnswerException, as does a call made after that.
class MethodChannel
{
public:
    using Reply = std::function<void(const MethodResult &)>;
    using Handler = std::function<void(const QString &method, const QVariant &argument, const Reply &reply)>;

    explicit MethodChannel(QString name);

    const QString &name() const { return m_name; }

    // Installs (or, with an empty handler, removes) the one handler of this channel name.
    void setMethodCallHandler(Handler handler) const;

    // Sends a call (arguments by value: they must outlive the caller's statement); the handler runs on a later turn of
    // the event loop, never inside this call.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant argument = {}) const;

    // Ends every call still waiting, on any channel, with NoAnswerException, resuming its caller
    // before this returns (the event loop may run no more). A reply that comes later is dropped.
    static void abandonPendingCalls();

private:
    QString m_name;
};
