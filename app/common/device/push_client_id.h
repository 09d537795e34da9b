#pragma once

#include <QString>

// The push client id ("cid") as requests and analytics read it: it doubles as the device id.
// The shell's client-id manager asks the back end for it and keeps it here; empty until then.
class PushClientId
{
public:
    static QString value();
    // A value that is not well formed is not kept: it would travel with every request.
    static void set(const QString &cid);
    // Letters, digits and ".", "_", ":", "-", at most 128 characters (the empty text included, which
    // a store may hold). Anything else came from a reply of the wrong type.
    static bool isWellFormed(const QString &cid);
};
