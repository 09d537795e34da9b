#pragma once

#include "refresh_modes.h"

// The header's and footer's state machines as pure functions: each takes what the indicator knows
// at a layout pass and returns the next state plus the side effects the indicator must carry out.
// Keeping them free of the scroll view lets every transition be checked without a window.

struct HeaderTransitionInput {
    RefreshMode::Value state = RefreshMode::Inactive;
    double pulledExtent = 0;
    double triggerDistance = 70;
    double indicatorExtent = 70;
    bool hasTask = false; // a task blocks a new refresh (see EasyRefreshSliverRefreshControl)
    bool refreshTaskPresent = false;
    bool finger = false;
    bool callRefresh = false;
    bool refreshEnabled = true;
    bool hasLayoutExtent = false;
    bool hasCompletionDuration = false;
};

struct HeaderTransitionResult {
    RefreshMode::Value state = RefreshMode::Inactive;
    bool setLayoutExtentAfterFrame = false;
    bool clearLayoutExtentAfterFrame = false;
    bool clearCallRefresh = false;
    bool startRefreshAfterFrame = false;
    bool goToDone = false; // end now: stop holding the extent, clear `refreshing`
    bool goToDoneAfterCompletion = false;
};

HeaderTransitionResult headerTransition(const HeaderTransitionInput &in);

struct LoadTransitionInput {
    LoadMode::Value state = LoadMode::Inactive;
    double pulledExtent = 0;
    double triggerDistance = 70;
    double indicatorExtent = 60;
    bool noMore = false;
    bool hasTask = false;
    bool loadTaskPresent = false;
    bool finger = false;
    bool callLoad = false;
    bool loadEnabled = true;
    bool hasLayoutExtent = false;
};

struct LoadTransitionResult {
    LoadMode::Value state = LoadMode::Inactive;
    bool setLayoutExtentAfterFrame = false;
    bool clearLayoutExtentAfterFrame = false;
    bool startLoadAfterFrame = false;
    bool goToDone = false;
};

LoadTransitionResult loadTransition(const LoadTransitionInput &in);

// What the footer segment does with its one-shot infinite-load latch at a layout pass, from the
// remaining paint extent, the empty extent below short content and the cache origin.
enum class InfiniteLoadAction { None, Fire, Clear };
InfiniteLoadAction infiniteLoadAction(double remainingPaintExtent, double extraExtent, double cacheOrigin);
