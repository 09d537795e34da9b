#pragma once

#include <QString>
#include <functional>

// What the detail pages need of the navigator, installed by the shell at start-up. Until then
// nothing closes and no detail route counts as the top one.
struct DetailHooks {
    // Closes the detail route with this route id: at once when it is on top, otherwise as soon
    // as it is on top again. Nothing when no such route is open.
    static inline std::function<void(const QString &routeId)> closeDetailRoute;
    // The route id of the topmost open detail route, "" when none.
    static inline std::function<QString()> topDetailRouteId;

    static void reset()
    {
        closeDetailRoute = nullptr;
        topDetailRouteId = nullptr;
    }
};
