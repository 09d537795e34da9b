#pragma once

#include <QtGlobal>

// Fired on the common event bus by whoever changed a feed's favourite state (after the change was
// accepted), so every open page that shows the feed can follow.
struct CollectionEvent {
    qint64 feedId = 0;
    bool collected = false; // true: now a favourite; false: removed
};
