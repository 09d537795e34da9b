#pragma once

#include <QString>
#include <QVariant>
#include <qcorotask.h>

// The push channel: the phone hosts deliver the push token, the push switch, a notification tap and
// the opening of an app link on it. The desktop host never sends on it, so here the handler is
// installed and idle.
inline constexpr auto kApnChannelName = "lumozol.flutter.apn.handle";

// A call with an argument of the wrong type.
struct ApnArgumentError {
    QString message;
};

// Handles one call; always completes with no value. Fails (ApnArgumentError) for an argument of the
// wrong type.
QCoro::Task<QVariant> apnPlatformCallHandler(QString method, QVariant argument);

// Installs the handler on the push channel (start-up does this before anything else).
void installApnPlatformCallHandler();

// A push token goes to ShellHooks::savePushToken. Tests: the first wait for a navigator of a tap
// during start-up (800 ms).
void setApnNavigatorWaitForTest(int ms);

// The log form of a push token: never the whole token.
QString maskPushToken(const QString &token);
