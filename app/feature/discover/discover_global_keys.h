#pragma once

#include <QObject>
#include <QPointer>

// Process-wide handles to the live states of the discover tab pages and of its top bar. A state
// registers itself while it exists; a handle whose state is not built (or gone) yields null and
// the caller does nothing.
struct DiscoverGlobalKeys {
    static QPointer<QObject> &discoverKey();
    static QPointer<QObject> &discoverEventKey();
    static QPointer<QObject> &classifyKey();
    static QPointer<QObject> &discoverTabbarKey();
};
