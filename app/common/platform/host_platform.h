#pragma once

#include <QString>

// The one place that decides every platform branch of the client. This Linux desktop build
// plays the shipped desktop (macOS) build, so it reports macOS; tests switch it to reach the
// phone and other desktop branches.
class HostPlatform
{
public:
    enum Kind { MacOS, Windows, Linux, Android, IOS };

    static Kind current();
    static void setCurrentForTest(Kind kind);
    static void resetForTest();

    static bool isMacOS() { return current() == MacOS; }
    static bool isWindows() { return current() == Windows; }
    static bool isLinux() { return current() == Linux; }
    static bool isAndroid() { return current() == Android; }
    static bool isIOS() { return current() == IOS; }
    static bool isPhone() { return isAndroid() || isIOS(); }

    static QString name(Kind kind);
};
