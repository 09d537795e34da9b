#pragma once

#include <QString>
#include <optional>

// The page script of a web page asked for the share sheet of the item it shows; only the topmost
// detail page answers it. `callbackHandler` is the script's callback name, when it gave one.
struct ShareJsEvent {
    std::optional<QString> callbackHandler;
};
