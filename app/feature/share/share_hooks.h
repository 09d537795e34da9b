#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

// What sharing needs of the shell and of features built elsewhere; the shell installs each at
// start-up. Until then the complaint page opens nothing and the rating prompt counts nothing.
struct ShareHooks {
    static std::function<void(std::optional<qint64> feedId)> goComplaintPage;
    // One trigger of the store-rating prompt after a finished share.
    static std::function<void()> shareBackRating;

    static void reset();
};
