/*
 * Tells whether the machine is online and over which kind of link, querying afresh on every call
 * through checkConnectivity(). A failed query counts as connected in isConnected(), while isWifi()
 * and isMobileNet() pass the ConnectivityError on to whoever awaits them.
 */
#include "common/network_state/network_utils.h"

#include "common/network_state/platform_connectivity.h"
#include "common/platform/crash_report.h"
#include "common/utils/log.h"

namespace {

NetworkUtils::Source &testSource()
{
    static NetworkUtils::Source source;
    return source;
}

} // namespace

ConnectivityResult NetworkUtils::checkConnectivity()
{
    // An empty source tests false, so handing setSourceForTest() an empty function brings the
    // platform's answer back.
    if (const auto &source = testSource()) {
        return source();
    }
    return PlatformConnectivity::current();
}

void NetworkUtils::setSourceForTest(Source source)
{
    testSource() = std::move(source);
}

QCoro::Task<bool> NetworkUtils::isConnected()
{
    // Keeps this value when the query throws, since the assignment below is then never reached.
    bool connected = true;
    try {
        connected = checkConnectivity() != ConnectivityResult::none;
    } catch (const ConnectivityError &e) {
        // Callers go on as if connected and let the request itself succeed or fail.
        CrashReport::captureError(QStringLiteral("connectivity query failed: ") + e.message);
    }
    co_return connected;
}

QCoro::Task<bool> NetworkUtils::isWifi()
{
    const bool wifi = checkConnectivity() == ConnectivityResult::wifi;
    co_return wifi;
}

QCoro::Task<bool> NetworkUtils::isMobileNet()
{
    const bool mobile = checkConnectivity() == ConnectivityResult::mobile;
    co_return mobile;
}
