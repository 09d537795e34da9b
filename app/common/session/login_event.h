#pragma once

// Fired on the event bus when a user logs in (1) or out (0).
struct LoginEvent {
    int loginStatus = 0;
};
