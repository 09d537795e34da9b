#pragma once

#include <optional>

// The task state shared by a list's header, footer and physics. It is replaced as a whole on every
// change, so every store is seen by the listeners.
struct TaskState {
    bool refreshing = false;
    bool loading = false;
    bool refreshNoMore = false;
    bool loadNoMore = false;
    bool callFinishLoad = false;

    TaskState copy(std::optional<bool> refreshing_ = {}, std::optional<bool> loading_ = {},
        std::optional<bool> refreshNoMore_ = {}, std::optional<bool> loadNoMore_ = {},
        std::optional<bool> callFinishLoad_ = {}) const
    {
        TaskState next = *this;
        if (refreshing_) {
            next.refreshing = *refreshing_;
        }
        if (loading_) {
            next.loading = *loading_;
        }
        if (refreshNoMore_) {
            next.refreshNoMore = *refreshNoMore_;
        }
        if (loadNoMore_) {
            next.loadNoMore = *loadNoMore_;
        }
        if (callFinishLoad_) {
            next.callFinishLoad = *callFinishLoad_;
        }
        return next;
    }
};

// Whether the list may be pulled past its top and bottom edges.
struct BouncingSettings {
    bool top = true;
    bool bottom = true;
};
