#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The application library's start-up object: prepares the services in a fixed order before the
// first screen is built.
class AppDelegate
{
public:
    static constexpr auto kHandlePasteBoardKey = "handlePasteBoard";
    static constexpr auto kClipboardPrefix = "zol#";
    static constexpr int kImageCacheMaxCount = 100;
    static constexpr qint64 kImageCacheMaxBytes = 52428800;

    static AppDelegate &get();

    // Awaits the preferences, the session, the device information and the database one after
    // another, then starts the remaining steps without waiting for them. An error of an awaited
    // step ends the set-up there and reaches the caller.
    QCoro::Task<void> setup();

    // The same sequence in two halves, so the window can be built between them. The first opens
    // the preferences and starts reading the session, announcing the database build to come: requests
    // wait for the session and read-history lookups for the database, not the window. The second
    // awaits the session and goes on from there.
    QCoro::Task<void> setupBeforeWindow();
    QCoro::Task<void> setupAfterWindow();

    // Called with the name of each step as it starts (diagnostics and tests).
    std::function<void(const QString &)> stepStarted;

private:
    AppDelegate() = default;
    void step(const char *name);
    QCoro::Task<void> runAfterWindow();
    void awaitLateSession(bool shareStarted);

    std::optional<QCoro::Task<void>> m_sessionLoad;
    QMetaObject::Connection m_lateSession;
};

// Examines the clipboard once per installation: a text starting with "zol#" gives the
// sub-channel id (the rest of the text) and the clipboard is emptied.
QCoro::Task<void> handleClipBoard();

// Initialises the share platforms (nothing on the desktop builds; the phone builds have no share
// SDK here).
void initShareSdk(bool isProduct);
