#pragma once

// Fired on the common event bus after the unread-message count was fetched or reset; listeners read
// MessageManager's count again.
struct MessageCountEvent {
};
