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
    // Any non-empty text of at most kMaxLength UTF-16 units without control characters: the back end
    // sets no format (a Base64 id carries "+", "/" and "="), and the id is encoded wherever it
    // enters a request. A control character or an endless text came from a reply of the wrong
    // kind.
    static bool isWellFormed(const QString &cid);
    static constexpr qsizetype kMaxLength = 256;
};
