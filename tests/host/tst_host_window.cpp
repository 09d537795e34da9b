// The main window's frame on a real X server without a window manager (xvfb-run): the title bar's
// double-click maximizes and restores the window through the root object's state and the host's
// frame, the resize edges follow what the window is, the top edge and corners resize the window
// and the rest of the title bar moves it.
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
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
