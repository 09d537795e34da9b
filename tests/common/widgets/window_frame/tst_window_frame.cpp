// The resize edges of our frameless windows, on a real window: where the platform has no resize
// move of its own (offscreen here, a bare X server) the window follows the pointer.
#include "common/widgets/window_frame/window_resize.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

class TestWindowFrame : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

    QQuickWindow *makeWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import App.common.widgets
            Window {
                width: 400; height: 300; minimumWidth: 300; minimumHeight: 200
                flags: Qt.Window | Qt.FramelessWindowHint
                visible: true
                Rectangle { anchors.fill: parent; color: "#F2F3F4" }
                WindowResizeEdges { window: parent.Window.window }
            })",
            QUrl(QStringLiteral("qrc:/test/ResizeWindow.qml")));
        auto *window = qobject_cast<QQuickWindow *>(component.create());
        if (!window) {
            qWarning() << component.errorString();
        }
        return window;
    }

    // A press at `from` (window coordinates), moved in steps by `delta` on the screen, released.
    // Test events name window coordinates, so each step is taken from where the window is now.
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

    void edgesResize_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("geometry"); // relative to where the window was
        QTest::newRow("bottom-right corner grows") << QPoint(398, 298) << QPoint(60, 50) << QRect(0, 0, 460, 350);
        QTest::newRow("right edge: width only") << QPoint(398, 150) << QPoint(40, 30) << QRect(0, 0, 440, 300);
        QTest::newRow("bottom edge: height only") << QPoint(200, 298) << QPoint(30, 40) << QRect(0, 0, 400, 340);
        QTest::newRow("top-left corner moves the origin")
            << QPoint(2, 2) << QPoint(-20, -30) << QRect(-20, -30, 420, 330);
        QTest::newRow("left edge stops at the minimum width")
            << QPoint(2, 150) << QPoint(200, 0) << QRect(100, 0, 300, 300);
        QTest::newRow("top edge stops at the minimum height")
            << QPoint(200, 2) << QPoint(0, 250) << QRect(0, 100, 400, 200);
        QTest::newRow("inside the window: nothing") << QPoint(200, 150) << QPoint(60, 60) << QRect(0, 0, 400, 300);
    }
    void edgesResize()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, delta);
        QFETCH(QRect, geometry);
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        window->setPosition(100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QPoint origin = window->position();
        drag(window.get(), from, delta);
        QTRY_COMPARE(window->size(), geometry.size());
        QCOMPARE(window->position(), origin + geometry.topLeft());
    }

    void maximisedWindowHasNoEdges()
    {
        std::unique_ptr<QQuickWindow> window(makeWindow());
        QVERIFY(window);
        auto *corner = window->findChild<QQuickItem *>(QStringLiteral("resizeBottomRight"));
        QVERIFY(corner);
        QVERIFY(corner->isVisible());
        window->showMaximized();
        QTRY_VERIFY(!corner->isVisible());
    }

    void noWindowNoMove() { QVERIFY(!WindowResize::startSystemResize(nullptr, Qt::RightEdge, QPointF())); }
};

QTEST_MAIN(TestWindowFrame)
#include "tst_window_frame.moc"
