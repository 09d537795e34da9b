#pragma once

#include <QtGlobal>

// Fired on the common event bus when a feed item is removed from the read history.
struct FeedDeleteEvent {
    qint64 feedId = 0;
};
