// The main window's frame on a real X server without a window manager (xvfb-run): the title bar's
// double-click maximizes and restores the window through the root object's state and the host's
// frame, and the resize edges follow what the window is.
#include "common/platform/platform_services.h"
#include "platform_services_impl.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>
#include <memory>

class TestHostWindow : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    // The root object's frame: its state, the title bar and the resize edges, on a frameless window.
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
                Column {
                    anchors.fill: parent
                    QZTitleBar { width: parent.width; height: appState.titleBarHeight; appState: appState }
                    Rectangle { width: parent.width; height: parent.height - 28; color: "#F2F3F4" }
                }
                WindowResizeEdges { window: window }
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

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanup() { PlatformServices::clearForTest(); }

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
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
