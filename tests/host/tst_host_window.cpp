// The main window's frame on a real X server (xvfb-run), first without a window manager: the title
// bar's double-click maximizes and restores the window through the root object's state and the
// host's frame, the resize edges follow what the window is, the top edge and corners resize the
// window and the rest of the title bar moves it. Then under a window manager (openbox), clicked
// and dragged through the X server as a user's mouse is (xdotool), so the window manager sees the
// same events the window does. Last, the drag of a window opened as the client opens its own, on
// a laptop's screen (where it fills the screen) and on a larger one, each on an X server of that
// size: the program runs itself there (a Qt program keeps the X server it started on). The web-view
// window's title bar runs the same way, in the window the client opens for an item's page.
#include "common/platform/platform_services.h"
#include "common/platform/window_placement.h"
#include "fake_backend.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/web_engine_module.h"
#include "platform_services_impl.h"
#include "test_support.h"

#include <QCursor>
#include <QPointer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

// The root object's frame, as the root object lays it over its pages: its state, the title bar and
// the resize edges, on a frameless window.
QQuickWindow *makeFrameWindow(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import App.common.widgets
        import App.shell
        Window {
            id: window
            width: 640; height: 480; minimumWidth: 400; minimumHeight: 300
            flags: Qt.Window | Qt.FramelessWindowHint
            MyAppState { id: appState; window: window }
            Rectangle {
                y: frame.titleBarHeight; width: parent.width; height: parent.height - y; color: "#F2F3F4"
            }
            QZWindowFrame { id: frame; anchors.fill: parent; appState: appState }
        })",
        QUrl(QStringLiteral("qrc:/test/FrameWindow.qml")));
    auto *window = qobject_cast<QQuickWindow *>(component.create());
    if (!window) {
        qWarning() << component.errorString();
    }
    return window;
}

// Runs xdotool with `arguments` and waits for it while the window takes its events: the window
// must answer the press (and ask the window manager to move it) while the clicks go on.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(10000)) {
        return false;
    }
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The middle of the window's item named `name`, on the screen.
QPoint centreOf(QQuickWindow *window, const char *name)
{
    auto *item = window->findChild<QQuickItem *>(QString::fromLatin1(name));
    return item ? window->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint())
                : QPoint();
}

// The middle of the main window's title bar drag area, on the screen.
QPoint barCentre(QQuickWindow *window)
{
    return centreOf(window, "titleBarDragArea");
}

// Moves the pointer to `at` and waits until it is there. xdotool's own wait would wait for a
// motion that never comes when the pointer is there already (where a drag of the window left it).
QStringList pointerTo(QPoint at)
{
    if (QCursor::pos() == at) {
        return {};
    }
    return { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()) };
}

bool clickOnScreen(QPoint at, int clicks = 1, int intervalMs = 100)
{
    return xdotool(pointerTo(at) << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(clicks)
                                 << QStringLiteral("--delay") << QString::number(intervalMs) << QStringLiteral("1"));
}

bool doubleClickOnScreen(QQuickWindow *window, int intervalMs)
{
    return clickOnScreen(barCentre(window), 2, intervalMs);
}

// A drag by the pointer through the X server: pressed at `from`, moved by `steps` times `step`,
// held still for `holdMs` and let go. The first step goes past the drag distance; a window manager
// has the pointer before the rest follow.
bool dragOnScreen(QPoint from, QPoint step, int steps, int holdMs = 100)
{
    QStringList arguments = pointerTo(from) << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int i = 0; i < steps; ++i) {
        arguments << QStringLiteral("sleep") << QString::fromLatin1(i == 1 ? "0.3" : "0.03")
                  << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QString::number(step.x())
                  << QString::number(step.y());
    }
    arguments << QStringLiteral("sleep") << QString::number(holdMs / 1000.0) << QStringLiteral("mouseup")
              << QStringLiteral("1");
    return xdotool(arguments);
}

// The same on the middle of the main window's title bar.
bool dragOnScreen(QQuickWindow *window, QPoint step, int steps, int holdMs = 100)
{
    return dragOnScreen(barCentre(window), step, steps, holdMs);
}

// A client too busy to answer at once: at the press on `window` (`atPress`), or the first time the
// pointer pressed on it has gone past the drag distance, the window's events wait `ms` before they
// are handled, while the pointer goes on.
class SlowClient : public QObject
{
public:
    SlowClient(QWindow *window, int ms, bool atPress = false)
        : m_ms(ms)
        , m_atPress(atPress)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_waited || m_ms <= 0) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = static_cast<QMouseEvent *>(event)->globalPosition();
            if (m_atPress) {
                wait();
            }
        } else if (event->type() == QEvent::MouseMove
            && (static_cast<QMouseEvent *>(event)->globalPosition() - m_pressedAt).manhattanLength()
                >= QGuiApplication::styleHints()->startDragDistance()) {
            wait();
        }
        return false;
    }

private:
    void wait()
    {
        m_waited = true;
        QThread::msleep(m_ms);
    }

    const int m_ms;
    const bool m_atPress;
    QPointF m_pressedAt;
    bool m_waited = false;
};

// Waits until `window` is `moved` away from `before` (within `slack` pixels) and stays there once
// the move has ended.
void expectMoved(QQuickWindow *window, QPoint before, QPoint moved, int slack)
{
    const auto where = [&] {
        return QStringLiteral("at %1,%2, from %3,%4 moved by %5,%6")
            .arg(window->x())
            .arg(window->y())
            .arg(before.x())
            .arg(before.y())
            .arg(moved.x())
            .arg(moved.y());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        (window->position() - (before + moved)).manhattanLength() <= slack, qPrintable(where()), 10000);
    // Nothing takes it back, or on, once the move has ended.
    const QPoint there = window->position();
    QTest::qWait(500);
    QVERIFY2(window->position() == there, qPrintable(where()));
    QCOMPARE(window->visibility(), QWindow::Windowed);
}

// Runs this program again on an X server of its own of the size `screen` ("1366x768"), under openbox
// when `windowManager`, with the variables `set` set and `unset` removed; fails unless it passes.
void runOnOwnScreen(const QString &screen, bool windowManager, const QList<std::pair<QString, QString>> &set = {},
    const QStringList &unset = {})
{
    // The server takes a free display itself and names it on its output.
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            screen + QStringLiteral("x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    QVERIFY2(server.waitForStarted(10000), "Xvfb is missing (scripts/setup.sh installs it)");
    const auto stop = qScopeGuard([&server] {
        server.terminate();
        if (!server.waitForFinished(10000)) {
            server.kill();
            server.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
    const QString display = QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("LUMO_HOST_WINDOW_SCREEN"), screen);
    environment.insert(
        QStringLiteral("LUMO_HOST_WINDOW_MANAGER"), windowManager ? QStringLiteral("openbox") : QString());
    for (const auto &[key, value] : set) {
        environment.insert(key, value);
    }
    for (const QString &key : unset) {
        environment.remove(key);
    }
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForStarted(10000));
    QVERIFY2(run.waitForFinished(150000), "the run on its own screen did not end");
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
        qPrintable(QStringLiteral("the run on a %1 screen failed (its output is above)").arg(screen)));
}

// Starts openbox on the program's X server; kept only once it manages windows, so that a start
// that failed is tried again by the next test instead of leaving the rest to run without a window
// manager. Fails the test otherwise.
void startWindowManager(std::unique_ptr<QProcess> &running)
{
    if (running) {
        return;
    }
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!openbox.isEmpty(), "openbox is missing (scripts/setup.sh installs it)");
    auto windowManager = std::make_unique<QProcess>();
    windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager->start(openbox, { QStringLiteral("--sm-disable") });
    const auto stop = qScopeGuard([&windowManager] {
        if (windowManager) {
            windowManager->terminate();
            windowManager->waitForFinished(10000);
        }
    });
    QVERIFY(windowManager->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(HostWindowFrame::windowSystemMaximizes(), 20000);
    // Openbox announces itself before it takes the windows mapped next: a window shown in that
    // moment is never managed nor shown. It is up once a probe window shows.
    bool managing = false;
    for (int attempt = 0; attempt < 4 && !managing; ++attempt) {
        QWindow probe;
        probe.resize(40, 40);
        probe.show();
        managing = QTest::qWaitForWindowExposed(&probe, 5000);
    }
    QVERIFY2(managing, "openbox shows no window");
    running = std::move(windowManager);
}

void stopWindowManager(std::unique_ptr<QProcess> &running)
{
    if (running) {
        running->terminate();
        running->waitForFinished(10000);
        running.reset();
    }
}

// In a run on an X server of its own (runOnOwnScreen): checks the server's size and starts the
// window manager the run is for; `underManager` tells whether there is one.
void joinOwnScreen(std::unique_ptr<QProcess> &windowManager, bool &underManager)
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QStringList size = qEnvironmentVariable("LUMO_HOST_WINDOW_SCREEN").split(QLatin1Char('x'));
    QCOMPARE(size.size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(size[0].toInt(), size[1].toInt()));
    underManager = qEnvironmentVariable("LUMO_HOST_WINDOW_MANAGER") == QLatin1String("openbox");
    if (underManager) {
        startWindowManager(windowManager);
    } else {
        QVERIFY(!HostWindowFrame::windowSystemMaximizes());
    }
}

} // namespace

class TestHostWindow : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    QQuickWindow *makeWindow() { return makeFrameWindow(m_engine); }

    static void doubleClickTitleBar(QQuickWindow *window)
    {
        auto *bar = window->findChild<QQuickItem *>(QStringLiteral("titleBarDragArea"));
        QVERIFY(bar);
        const QPoint at = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint();
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    }

    // A press at `from` (window coordinates), moved by `delta` on the screen in steps, released.
    static void drag(QQuickWindow *window, QPoint from, QPoint delta)
    {
        const QPoint start = window->position() + from;
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(window, start + delta * i / 4 - window->position(), 16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + delta - window->position(), 16);
    }

    // A window manager on the test's own X server, from the first test that needs it to the end:
    // openbox maximizes, restores and moves the window, and takes the pointer while it moves it.
    // The functions that run without one come first.
    std::unique_ptr<QProcess> m_windowManager;
    void ensureWindowManager() { startWindowManager(m_windowManager); }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanup() { PlatformServices::clearForTest(); }
    void cleanupTestCase() { stopWindowManager(m_windowManager); }

    // Nothing here maximizes a window but the host itself: the window takes the screen's free
    // area, its edges rest while it does, and after the restore it has its old frame and resizes.
    void doubleClickMaximizesAndRestores()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!HostWindowFrame::windowSystemMaximizes());
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        window->setPosition(100, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect normal = window->geometry();
        auto *corner = window->findChild<QQuickItem *>(QStringLiteral("resizeBottomRight"));
        QVERIFY(corner && corner->isVisible());

        doubleClickTitleBar(window.get());
        QTRY_COMPARE(window->geometry(), window->screen()->availableGeometry());
        QCOMPARE(window->visibility(), QWindow::Maximized);
        QVERIFY(!corner->isVisible());

        doubleClickTitleBar(window.get());
        QTRY_COMPARE(window->geometry(), normal);
        QCOMPARE(window->visibility(), QWindow::Windowed);
        QVERIFY(corner->isVisible());
        // The scene takes the restored size a little after the window does; a press before that
        // would land beside the corner.
        QTRY_COMPARE(corner->mapToScene(QPointF(corner->width(), corner->height())).toPoint(),
            QPoint(normal.width(), normal.height()));

        drag(window.get(), QPoint(normal.width() - 2, normal.height() - 2), QPoint(60, 40));
        QTRY_COMPARE(window->size(), normal.size() + QSize(60, 40));
        drag(window.get(), QPoint(2, 200), QPoint(-30, 0));
        QTRY_COMPARE(window->width(), normal.width() + 90);
        QCOMPARE(window->x(), normal.x() - 30);
    }

    // A press on the top border or a top corner resizes the window (on its far side it stays put);
    // one on the title bar below them moves it whole.
    void topEdgeResizesTitleBarMoves_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("change"); // added to x, y, width, height
        QTest::newRow("top edge") << QPoint(320, 2) << QPoint(15, -40) << QRect(0, -40, 0, 40);
        QTest::newRow("top-left corner") << QPoint(3, 3) << QPoint(-20, -30) << QRect(-20, -30, 20, 30);
        QTest::newRow("top-right corner") << QPoint(637, 3) << QPoint(25, -30) << QRect(0, -30, 25, 30);
        QTest::newRow("title bar") << QPoint(320, 16) << QPoint(50, 30) << QRect(50, 30, 0, 0);
    }
    void topEdgeResizesTitleBarMoves()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, delta);
        QFETCH(QRect, change);
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        window->setPosition(200, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(window->contentItem()->width(), 640.0);
        const QRect before = window->geometry();

        drag(window.get(), from, delta);
        const QRect expected(before.x() + change.x(), before.y() + change.y(), before.width() + change.width(),
            before.height() + change.height());
        QTRY_COMPARE(window->geometry(), expected);
    }

    // A window left as large as the screen's free area without being maximized, past the bottom
    // of the screen (a restore that was not finished), goes back to its last ordinary frame; one
    // as large as the area and inside it stays as it is.
    void screenSizedWindowPastTheScreenGoesBack()
    {
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        window->setPosition(100, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(window->contentItem()->width(), 640.0);
        const QRect normal = window->geometry();
        const QRect area = window->screen()->availableGeometry();

        window->setGeometry(area);
        QTRY_COMPARE(window->geometry(), area);
        QTest::qWait(100);
        QCOMPARE(window->geometry(), area);

        window->setGeometry(area.translated(0, 17));
        QTRY_COMPARE(window->geometry(), normal);
        QCOMPARE(window->visibility(), QWindow::Windowed);
    }

    // A double click on the title bar at a desktop's pace (the second click a tenth to a fifth of
    // a second after the first, inside the double-click interval) maximizes the window and a
    // second one restores it; the window manager does the resizing.
    void doubleClickUnderWindowManager_data()
    {
        QTest::addColumn<int>("interval");
        QTest::newRow("100 ms") << 100;
        QTest::newRow("150 ms") << 150;
        QTest::newRow("200 ms") << 200;
    }
    void doubleClickUnderWindowManager()
    {
        QFETCH(int, interval);
        ensureWindowManager();
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(interval < QGuiApplication::styleHints()->mouseDoubleClickInterval());
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        window->setPosition(100, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->requestActivate();
        QTRY_VERIFY(window->isActive());
        QTRY_COMPARE(window->contentItem()->width(), 640.0);
        const QRect normal = window->geometry();

        QVERIFY(doubleClickOnScreen(window.get(), interval));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Maximized, 10000);
        QTRY_COMPARE(window->geometry(), window->screen()->availableGeometry());
        QTRY_COMPARE(window->contentItem()->width(), qreal(window->screen()->availableGeometry().width()));

        QVERIFY(doubleClickOnScreen(window.get(), interval));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Windowed, 10000);
        QTRY_COMPARE(window->geometry(), normal);
    }

    // A drag under the window manager while the client is slow to answer it: on the title bar it
    // moves the window with the pointer, from where the button was pressed, however late the client
    // asks the window manager to move it: the pointer goes on in the meantime (one that is slow),
    // may have come to rest (the window manager then sees no more motion), or may even have let go
    // before (one that is slower). On the right edge, with the client still to answer the press, the
    // pointer comes to rest before the window manager takes it (it would see no motion to resize
    // by), or is let go (asked for its resize with the button up, it would resize the window with
    // the pointer until the next click). Either way the window takes the drag (a move within a few
    // pixels of the pointer's) and keeps it once the pointer goes on without a button.
    void dragWhileTheClientWaits_data()
    {
        QTest::addColumn<QString>("handle"); // where the drag starts: the middle of this item
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("waitAtPress"); // else once the pointer is past the drag distance
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QRect>("change"); // added to x, y, width, height
        QTest::addColumn<int>("slack");
        const auto move = [](const char *name, int waitMs, int holdMs) {
            QTest::addRow("move, %s", name) << QStringLiteral("titleBarDragArea") << QPoint(10, 6) << 12 << false
                                            << waitMs << holdMs << QRect(120, 72, 0, 0) << 4;
        };
        const auto resize = [](const char *name, int waitMs, int holdMs) {
            QTest::addRow("resize, %s", name) << QStringLiteral("resizeRight") << QPoint(10, 0) << 6 << true << waitMs
                                              << holdMs << QRect(0, 0, 60, 0) << 0;
        };
        move("prompt client", 0, 100);
        move("slow client", 400, 100);
        move("pointer at rest while the client waits", 900, 1500);
        move("let go while the client waits", 1500, 100);
        resize("pointer at rest", 900, 1500);
        resize("let go", 1500, 100);
    }
    void dragWhileTheClientWaits()
    {
        QFETCH(QString, handle);
        QFETCH(QPoint, step);
        QFETCH(int, steps);
        QFETCH(bool, waitAtPress);
        QFETCH(int, waitMs);
        QFETCH(int, holdMs);
        QFETCH(QRect, change);
        QFETCH(int, slack);
        ensureWindowManager();
        if (QTest::currentTestFailed()) {
            return;
        }
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        window->setPosition(150, 150);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(window->contentItem()->width(), 640.0);
        SlowClient slow(window.get(), waitMs, waitAtPress);
        const QRect before = window->geometry();
        const QRect expected(before.topLeft() + change.topLeft(), before.size() + change.size());
        const auto where = [&] {
            return QStringLiteral("at %1,%2 %3 x %4, from %5,%6 %7 x %8 changed by %9,%10 %11 x %12")
                .arg(window->x())
                .arg(window->y())
                .arg(window->width())
                .arg(window->height())
                .arg(before.x())
                .arg(before.y())
                .arg(before.width())
                .arg(before.height())
                .arg(change.x())
                .arg(change.y())
                .arg(change.width())
                .arg(change.height());
        };
        QVERIFY(dragOnScreen(centreOf(window.get(), qPrintable(handle)), step, steps, holdMs));
        QTRY_VERIFY2_WITH_TIMEOUT(
            (window->position() - expected.topLeft()).manhattanLength() <= slack && window->size() == expected.size(),
            qPrintable(where()), 10000);
        // Nothing takes it back, or on, once the drag has ended, as the pointer goes on without a
        // button.
        const QRect there = window->geometry();
        QVERIFY(xdotool({ QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("40"),
            QStringLiteral("20") }));
        QTest::qWait(500);
        QVERIFY2(window->geometry() == there, qPrintable(where()));
        QCOMPARE(window->visibility(), QWindow::Windowed);
    }

    // The window opened as the client opens its own, on a laptop's screen (where it is as large
    // as the screen) and on a larger one, with and without a window manager: a title-bar drag
    // moves it by what the pointer moved, and a window the window system leaves as large as the
    // screen and past its bottom still goes back (TestDragOnScreen). Each row runs this program
    // again on an X server of its own of the row's size.
    void titleBarDragOnScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("windowManager");
        for (const char *screen : { "1366x768", "1920x1080" }) {
            QTest::addRow("%s, no window manager", screen) << QString::fromLatin1(screen) << false;
            QTest::addRow("%s, openbox", screen) << QString::fromLatin1(screen) << true;
        }
    }
    void titleBarDragOnScreen()
    {
        QFETCH(QString, screen);
        QFETCH(bool, windowManager);
        runOnOwnScreen(screen, windowManager);
    }

    // The web-view window (an item's page) as the client opens it, with and without a window
    // manager: its title bar moves it by what the pointer moved, again and again, its double click
    // maximizes and restores it, and its close button closes it after a drag (TestWebWindowOnScreen).
    void webWindowTitleBarOnScreen_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("no window manager") << false;
        QTest::newRow("openbox") << true;
    }
    void webWindowTitleBarOnScreen()
    {
        QFETCH(bool, windowManager);
        // The browser engine needs OpenGL beside the software scene graph: the run gets the X
        // server's GL. Its driver keeps memory that no suppression can name, and the engine frees
        // some of its own with another size than it took: those two checks are off there.
        QList<std::pair<QString, QString>> set { { QStringLiteral("LUMO_HOST_WINDOW_WEB"), QStringLiteral("1") } };
        QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
        if (!sanitizer.isEmpty()) {
            sanitizer.replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0"));
            set.append({ QStringLiteral("ASAN_OPTIONS"), sanitizer + QStringLiteral(":new_delete_type_mismatch=0") });
        }
        runOnOwnScreen(QStringLiteral("1366x768"), windowManager, set, { QStringLiteral("QT_XCB_GL_INTEGRATION") });
    }
};

// Run by TestHostWindow::titleBarDragOnScreen on an X server of the size LUMO_HOST_WINDOW_SCREEN
// names, under openbox when LUMO_HOST_WINDOW_MANAGER says so.
class TestDragOnScreen : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QProcess> m_windowManager;
    bool m_underManager = false;

    // A drag of the title bar by `steps` times `step`: the window ends where the pointer took it
    // and stays there once the button is let go.
    void dragBy(QQuickWindow *window, QPoint step, int steps)
    {
        const QPoint before = window->position();
        QVERIFY(dragOnScreen(window, step, steps));
        expectMoved(window, before, step * steps, m_underManager ? 4 : 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        joinOwnScreen(m_windowManager, m_underManager);
    }
    void cleanup() { PlatformServices::clearForTest(); }
    void cleanupTestCase() { stopWindowManager(m_windowManager); }

    void titleBarDragMovesTheWindow()
    {
        std::unique_ptr<QQuickWindow> window(makeFrameWindow(m_engine));
        QVERIFY(window);
        HostWindowFrame frame(window.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        // As the client opens its window: 1400 by 900 where the screen's free area holds it,
        // else as large as that area.
        const QSize minimum(500, 700);
        frame.setMinimumSize(minimum);
        frame.setSize(QSize(1400, 900));
        frame.center();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect area = window->screen()->availableGeometry();
        const QRect opened = WindowPlacement::fit(QSize(1400, 900), minimum, area);
        QTRY_COMPARE(window->geometry(), opened);
        QTRY_COMPARE(window->contentItem()->width(), qreal(opened.width()));

        dragBy(window.get(), QPoint(10, 6), 12);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QRect dragged = window->geometry();

        // Maximized and restored, the window is back where the user put it. A drag of the
        // maximized window's title bar moves nothing, and is no move of the user's.
        QVERIFY(doubleClickOnScreen(window.get(), 100));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Maximized, 10000);
        QTRY_COMPARE(window->geometry(), area);
        QVERIFY(dragOnScreen(window.get(), QPoint(10, 6), 4));
        QTest::qWait(300);
        QCOMPARE(window->geometry(), area);
        QCOMPARE(window->visibility(), QWindow::Maximized);
        QVERIFY(doubleClickOnScreen(window.get(), 100));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Windowed, 10000);
        QTRY_COMPARE(window->geometry(), dragged);

        // Left by the window system as large as the screen's free area and past its bottom (a
        // restore it did not finish), the window goes back to its last smaller frame, or else
        // to the area.
        window->setGeometry(area.translated(0, 17));
        const bool smaller = dragged.width() < area.width() || dragged.height() < area.height();
        QTRY_COMPARE(window->geometry(), smaller ? dragged : area);

        // And the user moves it again: to the left (the pointer stays on the screen, and a window
        // manager holds a window at a screen's edge only over the first pixels past it).
        dragBy(window.get(), QPoint(-12, 0), 8);
    }
};

// Run by TestHostWindow::webWindowTitleBarOnScreen on a screen of its own, under openbox when
// LUMO_HOST_WINDOW_MANAGER says so: the web-view window opened for a page beside the main window.
class TestWebWindowOnScreen : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QProcess> m_windowManager;
    bool m_underManager = false;

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PcWebWindowSupport::setEngine(&m_engine);
        joinOwnScreen(m_windowManager, m_underManager);
    }
    void cleanupTestCase()
    {
        PcWebWindowSupport::setEngine(nullptr);
        PlatformServices::clearForTest();
        stopWindowManager(m_windowManager);
    }

    void titleBarMovesMaximizesAndCloses()
    {
        FakeBackend backend;
        QVERIFY(backend.start() > 0);
        backend.route(QStringLiteral("GET"), QStringLiteral("/page"),
            FakeBackend::Reply { 200, "<!DOCTYPE html><html><body><p>文章</p></body></html>",
                { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        // The main window and its frame, as the client opens them.
        std::unique_ptr<QQuickWindow> main(makeFrameWindow(m_engine));
        QVERIFY(main);
        HostWindowFrame frame(main.get());
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        frame.setMinimumSize(QSize(500, 700));
        frame.setSize(QSize(1400, 900));
        frame.center();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        auto opened = TestSupport::awaitFor(
            openNewPcWebWindow(QStringLiteral("文章"), backend.baseUrl() + QStringLiteral("/page")), 20000);
        QVERIFY(opened && *opened);
        QPointer<QQuickWindow> window(*opened);
        const auto closeIfOpen = qScopeGuard([&window] { delete window.data(); });
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        window->requestActivate();
        QTRY_VERIFY(window->isActive());
        // Smaller than the screen, so that a drag keeps it on the screen.
        window->setGeometry(QRect(QPoint(300, 150), QSize(700, 500)));
        QTRY_COMPARE(window->geometry(), QRect(QPoint(300, 150), QSize(700, 500)));
        QTRY_COMPARE(window->contentItem()->width(), 700.0);
        const int slack = m_underManager ? 4 : 0;

        // Dragged, and dragged again: each time by what the pointer moved, no more.
        QPoint before = window->position();
        QVERIFY(dragOnScreen(centreOf(window, "webWindowTitleBar"), QPoint(10, 6), 8));
        expectMoved(window, before, QPoint(80, 48), slack);
        if (QTest::currentTestFailed()) {
            return;
        }
        before = window->position();
        QVERIFY(dragOnScreen(centreOf(window, "webWindowTitleBar"), QPoint(-12, -4), 10));
        expectMoved(window, before, QPoint(-120, -40), slack);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QRect dragged = window->geometry();

        // A double click maximizes it, another restores it where the drags put it.
        QVERIFY(clickOnScreen(centreOf(window, "webWindowTitleBar"), 2));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Maximized, 10000);
        QTRY_COMPARE(window->geometry(), window->screen()->availableGeometry());
        QVERIFY(clickOnScreen(centreOf(window, "webWindowTitleBar"), 2));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Windowed, 10000);
        QTRY_COMPARE(window->geometry(), dragged);

        // One more drag, then its close button closes it where it is.
        before = window->position();
        QVERIFY(dragOnScreen(centreOf(window, "webWindowTitleBar"), QPoint(8, 8), 6));
        expectMoved(window, before, QPoint(48, 48), slack);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QPoint last = window->position();
        QVERIFY(clickOnScreen(centreOf(window, "webWindowClose")));
        QTRY_VERIFY2_WITH_TIMEOUT(!window,
            qPrintable(QStringLiteral("still open, at %1,%2 (closed at %3,%4)")
                           .arg(window ? window->x() : 0)
                           .arg(window ? window->y() : 0)
                           .arg(last.x())
                           .arg(last.y())),
            10000);
        QCOMPARE(main->visibility(), QWindow::Windowed);
    }
};

int main(int argc, char **argv)
{
    const bool web = qEnvironmentVariableIsSet("LUMO_HOST_WINDOW_WEB");
    if (web) {
        WebEngineModule::prepareApplication(argc, argv);
    }
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (web) {
        TestWebWindowOnScreen test;
        return QTest::qExec(&test, argc, argv);
    }
    if (qEnvironmentVariableIsSet("LUMO_HOST_WINDOW_SCREEN")) {
        TestDragOnScreen test;
        return QTest::qExec(&test, argc, argv);
    }
    TestHostWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_window.moc"
