#pragma once

#include <QString>
#include <functional>
#include <qcorotask.h>

// The kind of connection the platform reports.
enum class ConnectivityResult { wifi, mobile, none, other };

// A failed query of the platform's connectivity state.
struct ConnectivityError {
    QString message;
};

// Answers whether there is a connection and of which kind, asking the platform afresh each time.
class NetworkUtils
{
public:
    // True unless the platform reports no connection. A failed query counts as connected, so the
    // caller goes on and lets its request succeed or fail on its own.
    static QCoro::Task<bool> isConnected();
    // True exactly on Wi-Fi / on a mobile network; a failed query fails the task (ConnectivityError).
    static QCoro::Task<bool> isWifi();
    static QCoro::Task<bool> isMobileNet();

    // The platform's state; throws ConnectivityError when it cannot be read.
    using Source = std::function<ConnectivityResult()>;
    static ConnectivityResult checkConnectivity();

    // Tests: replace the platform query (nullptr restores it).
    static void setSourceForTest(Source source);
};
