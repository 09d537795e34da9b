// The main window's frame on a real X server (xvfb-run), first without a window manager: the title
// bar's double-click maximizes and restores the window through the root object's state and the
// host's frame, the resize edges follow what the window is, the top edge and corners resize the
// window and the rest of the title bar moves it. Then under a window manager (openbox), clicked
// and dragged through the X server as a user's mouse is (xdotool), so the window manager sees the
// same events the window does.
#include "common/platform/platform_services.h"
#include "platform_services_impl.h"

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

class TestHostWindow : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // The root object's frame, as the root object lays it over its pages: its state, the title bar
    // and the resize edges, on a frameless window.
    QQuickWindow *makeWindow()
    {
        QQmlComponent component(&m_engine);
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

    // Runs xdotool with `arguments` and waits for it while the window takes its events: the window
    // must answer the press (and ask the window manager to move it) while the clicks go on.
    static bool xdotool(const QStringList &arguments)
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
    static QPoint barCentre(QQuickWindow *window)
    {
        auto *bar = window->findChild<QQuickItem *>(QStringLiteral("titleBarDragArea"));
        return bar ? window->mapToGlobal(bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint())
                   : QPoint();
    }

    static bool doubleClickOnScreen(QQuickWindow *window, int intervalMs)
    {
        const QPoint at = barCentre(window);
        return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                   QString::number(at.y()) })
            && xdotool({ QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                QStringLiteral("--delay"), QString::number(intervalMs), QStringLiteral("1") });
    }

    // A window manager on the test's own X server, from the first test that needs it to the end:
    // openbox maximizes, restores and moves the window, and takes the pointer while it moves it.
    // The functions that run without one come first.
    std::unique_ptr<QProcess> m_windowManager;
    void ensureWindowManager()
    {
        if (m_windowManager) {
            return;
        }
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!openbox.isEmpty(), "openbox is missing (scripts/setup.sh installs it)");
        // Kept only once it manages windows: a start that failed is tried again by the next test
        // instead of leaving the rest to run without a window manager.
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
        // Openbox announces itself before it takes the windows mapped next: a window shown in
        // that moment is never managed nor shown. It is up once a probe window shows.
        bool managing = false;
        for (int attempt = 0; attempt < 4 && !managing; ++attempt) {
            QWindow probe;
            probe.resize(40, 40);
            probe.show();
            managing = QTest::qWaitForWindowExposed(&probe, 5000);
        }
        QVERIFY2(managing, "openbox shows no window");
        m_windowManager = std::move(windowManager);
    }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanup() { PlatformServices::clearForTest(); }
    void cleanupTestCase()
    {
        if (m_windowManager) {
            m_windowManager->terminate();
            m_windowManager->waitForFinished(10000);
        }
    }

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
        const QPoint at = barCentre(window.get());
        QStringList steps { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
            QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1") };
        // The first step goes past the drag distance; the window manager has the pointer before
        // the rest follow.
        for (int i = 0; i < 12; ++i) {
            steps << QStringLiteral("sleep") << QString::fromLatin1(i == 1 ? "0.3" : "0.03")
                  << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QStringLiteral("10")
                  << QStringLiteral("6");
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
        QVERIFY(xdotool(steps));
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
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
