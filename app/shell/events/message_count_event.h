#pragma once

// Fired after the unread-message count changed.
struct MessageCountEvent {
};
