#pragma once

// Keeps the comment count of every live feed item in line with the comment events: one listener
// for the process, so an item that several lists hold counts each comment once, and every row
// that shows it redraws.
namespace LiveCommentCounts {
// Starts the listener on first use.
void ensure();
} // namespace LiveCommentCounts
