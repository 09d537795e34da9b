#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

// What sharing needs of a feature built elsewhere (the rating prompt); the shell installs it at
// start-up. Until then the rating prompt counts nothing.
struct ShareHooks {
    // One trigger of the store-rating prompt after a finished share.
    static std::function<void()> shareBackRating;

    static void reset();
};
