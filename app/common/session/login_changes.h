#pragma once

#include "common/event_bus/event_bus_util.h"

#include <functional>

class QObject;

// Runs `onChange` for a LoginEvent that changes the login a screen last loaded for: logged in or
// out, or another session. A repeated announcement of the same state runs nothing, so a screen
// whose reload is refused with a logout reloads once, not again at every further announcement.
// `loggedIn` is what the event announced. The listener ends with `context`.
EventSubscription listenToLoginChanges(QObject *context, std::function<void(bool loggedIn)> onChange);
