#pragma once

#include "common/track/track_manager.h"
#include "common/widgets/navigation/navigation.h"
#include "shell/router/route_info.h"

#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <memory>

class QZNavigator;

// What the navigator observer reported, in order: "page:<TrackPage>" and "click:<TrackClick>"
// with their arguments, "video:stop", "recommend:report".
struct NavRecorder {
    struct Page {
        TrackPage page;
        TrackManager::PageArgs args;
    };
    struct Click {
        TrackClick click;
        TrackManager::ClickArgs args;
    };
    QStringList log;
    QList<Page> pages;
    QList<Click> clicks;
    int videoStops = 0;
    int recommendReports = 0;

    void install();
    void clear()
    {
        *this = NavRecorder();
        install();
    }
};

// A window with the root StackView, the navigator attached, and every route of the table pointed
// at a test page (so routes whose real page is not built yet can be pushed here).
class NavFixture
{
public:
    explicit NavFixture(bool allPagesBuilt = true);
    ~NavFixture();

    QZNavigator *navigator() const;
    QQuickWindow *window() const { return m_window.data(); }
    QQuickItem *stackView() const;
    // Waits for the StackView's transitions to end.
    void settle() const;

    static QString testPageUrl();

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

// The login sheets asked of Navigation while it lives, in order. With `answer` set each ask gets a
// sheet that has already closed with that answer (no sheet is shown by this recorder).
struct LoginAsks : QList<LoginSheetAsk> {
    QObject listener;
    std::optional<bool> answer;
    LoginAsks();
};

// Logs the user in with an in-memory session (uid 77), or out.
void loginForTest(bool loggedIn);
