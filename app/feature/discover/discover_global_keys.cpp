/*
 * Each accessor returns a reference to its own function-local static QPointer, so callers assign
 * through it and a destroyed object reads back as null.
 */
#include "feature/discover/discover_global_keys.h"

QPointer<QObject> &DiscoverGlobalKeys::discoverKey()
{
    static QPointer<QObject> key;
    return key;
}

QPointer<QObject> &DiscoverGlobalKeys::discoverEventKey()
{
    static QPointer<QObject> key;
    return key;
}

QPointer<QObject> &DiscoverGlobalKeys::classifyKey()
{
    static QPointer<QObject> key;
    return key;
}

QPointer<QObject> &DiscoverGlobalKeys::discoverTabbarKey()
{
    static QPointer<QObject> key;
    return key;
}
