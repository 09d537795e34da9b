// The main window's frame on a real X server (xvfb-run), first without a window manager: the title
// bar's double-click maximizes and restores the window through the root object's state and the
// host's frame, the resize edges follow what the window is, the top edge and corners resize the
// window and the rest of the title bar moves it. Then under a window manager (openbox), clicked
// and dragged through the X server as a user's mouse is (xdotool), so the window manager sees the
// same events the window does. Last, the drag of a window opened as the client opens its own, on
// a laptop's screen (where it fills the screen) and on a larger one, each on an X server of that
// size: the program runs itself there (a Qt program keeps the X server it started on).
#include "common/platform/platform_services.h"
#include "common/platform/window_placement.h"
#include "platform_services_impl.h"

#include <QCursor>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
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

// The middle of the title bar's drag area, on the screen.
QPoint barCentre(QQuickWindow *window)
{
    auto *bar = window->findChild<QQuickItem *>(QStringLiteral("titleBarDragArea"));
    return bar ? window->mapToGlobal(bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint())
               : QPoint();
}

// Moves the pointer to `at` and waits until it is there. xdotool's own wait would wait for a
// motion that never comes when the pointer is there already (where a drag of the window left it).
QStringList pointerTo(QPoint at)
{
    if (QCursor::pos() == at) {
        return {};
    }
    return { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
        QString::number(at.y()) };
}

bool doubleClickOnScreen(QQuickWindow *window, int intervalMs)
{
    return xdotool(pointerTo(barCentre(window))
        << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2") << QStringLiteral("--delay")
        << QString::number(intervalMs) << QStringLiteral("1"));
}

// A drag of the title bar by the pointer through the X server: pressed in its middle, moved by
// `steps` times `step` and let go. The first step goes past the drag distance; a window manager
// has the pointer before the rest follow.
bool dragOnScreen(QQuickWindow *window, QPoint step, int steps)
{
    QStringList arguments = pointerTo(barCentre(window)) << QStringLiteral("mousedown") << QStringLiteral("1");
    for (int i = 0; i < steps; ++i) {
        arguments << QStringLiteral("sleep") << QString::fromLatin1(i == 1 ? "0.3" : "0.03")
                  << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QString::number(step.x())
                  << QString::number(step.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(arguments);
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

    // A drag on the title bar still moves the window with the pointer; the window manager's move
    // starts once the pointer has gone past the drag distance, so the window trails it by the
    // step that went past it.
    void dragUnderWindowManager()
    {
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
        const QPoint before = window->position();
        QVERIFY(dragOnScreen(window.get(), QPoint(10, 6), 12));
        const int slack = 10 + 6 + 4; // the first step and a few pixels
        QTRY_VERIFY2_WITH_TIMEOUT((window->position() - (before + QPoint(120, 72))).manhattanLength() <= slack,
            qPrintable(QStringLiteral("at %1,%2 from %3,%4")
                           .arg(window->x())
                           .arg(window->y())
                           .arg(before.x())
                           .arg(before.y())),
            10000);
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
        environment.insert(QStringLiteral("LUMO_HOST_WINDOW_MANAGER"), windowManager ? QStringLiteral("openbox") : QString());
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(run.waitForStarted(10000));
        QVERIFY2(run.waitForFinished(150000), "the drag on its own screen did not end");
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
            qPrintable(QStringLiteral("the drag on a %1 screen failed (its output is above)").arg(screen)));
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
    // and stays there once the button is let go. A window manager's move starts once the pointer
    // has gone past the drag distance, so there the window trails the pointer by that first step.
    void dragBy(QQuickWindow *window, QPoint step, int steps)
    {
        const QPoint before = window->position();
        const QPoint moved = step * steps;
        QVERIFY(dragOnScreen(window, step, steps));
        const int slack = m_underManager ? step.manhattanLength() + 4 : 0;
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
        // Nothing takes it back once the move has ended.
        const QPoint there = window->position();
        QTest::qWait(500);
        QVERIFY2(window->position() == there, qPrintable(where()));
        QCOMPARE(window->visibility(), QWindow::Windowed);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QStringList size = qEnvironmentVariable("LUMO_HOST_WINDOW_SCREEN").split(QLatin1Char('x'));
        QCOMPARE(size.size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(size[0].toInt(), size[1].toInt()));
        m_underManager = qEnvironmentVariable("LUMO_HOST_WINDOW_MANAGER") == QLatin1String("openbox");
        if (m_underManager) {
            startWindowManager(m_windowManager);
        } else {
            QVERIFY(!HostWindowFrame::windowSystemMaximizes());
        }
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

        // Maximized and restored, the window is back where the user put it.
        QVERIFY(doubleClickOnScreen(window.get(), 100));
        QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::Maximized, 10000);
        QTRY_COMPARE(window->geometry(), area);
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

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet("LUMO_HOST_WINDOW_SCREEN")) {
        TestDragOnScreen test;
        return QTest::qExec(&test, argc, argv);
    }
    TestHostWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_window.moc"
