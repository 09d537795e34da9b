#pragma once

#include <QString>

// The push client id ("cid") as requests and analytics read it: it doubles as the device id.
// The shell's client-id manager asks the back end for it and keeps it here; empty until then.
class PushClientId
{
public:
    static QString value();
    static void set(const QString &cid);
};
