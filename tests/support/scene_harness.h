#pragma once

#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "shell/router/qz_navigator.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>

class HostWindowFrame;
class MainWindow;
class QQmlComponent;
class QQmlEngine;

// The client's main window as the host builds it: the host's frameless window with its frame
// service, the root object (the title bar and resize edges above everything, the page area with
// the main tab page and, once asked for, the root stack) and Qt's overlay layer, where dialogues
// and sheets open. Tests push pages and open sheets in it and send input at scene positions the
// way the platform delivers it, so the frame and the overlays take part as they do for a user.
//
// Link `lumo_scene_harness` (`lumo_add_test(... SCENE ...)` does, and gives the offscreen platform a
// screen large enough that the host's keep-on-screen rule leaves the window's size alone).
class SceneHarness
{
public:
    // Builds and shows the window at `size` (the root object has that size when this returns).
    explicit SceneHarness(QSize size = QSize(1366, 768));
    ~SceneHarness();
    SceneHarness(const SceneHarness &) = delete;
    SceneHarness &operator=(const SceneHarness &) = delete;

    QQuickView *window() const;
    QQmlEngine *engine() const;
    // The root object (MyApp.qml).
    QQuickItem *root() const;
    // The title bar and resize edges, above every page and overlay.
    QQuickItem *frame() const;
    // The title bar's drag area.
    QQuickItem *titleBar() const;
    // Where pages live and dialogues and sheets centre (below the title bar).
    QQuickItem *pageArea() const;
    // The navigator on the root stack (built on the first call, as the client does).
    QZNavigator *navigator() const;
    QQuickItem *rootStack() const;

    // Resizes the window and waits until the scene has the new size.
    void resize(QSize size);

    // Pushes a named route (see route_names.h) with its argument and waits until the stack rests.
    // False when the navigator refused it.
    bool push(const QString &route, const QVariant &arguments = {});
    // Waits until the root stack's transitions are over.
    void settle() const;
    // The page of the topmost route (inside any back-swipe wrapper).
    QQuickItem *topPage() const;

    // Shows main tab `tab` (0 订阅, 1 鱼塘, 2 今日, 3 我; the client opens on 今日) as a user does, by a
    // tap on its item of the side bar, and returns its page once built; null when it is not.
    QQuickItem *showTab(int tab);
    // The page of main tab `tab` when it has been built; null before.
    QQuickItem *tabPage(int tab) const;

    // A component made from QML text in the window's engine (App modules importable), kept as long
    // as the window. Null (with the errors logged) when it does not compile.
    QQmlComponent *component(const QByteArray &qml) const;
    // The view sheet with `viewQml` as its view, opened as the client's features open it.
    QPointer<QZRouteResult> openSheet(const QByteArray &viewQml, HalfScreenViewOptions options = {});
    // The dialogue with `childQml` as its content.
    QPointer<QZRouteResult> openDialogue(const QByteArray &childQml, bool showClose = true);
    // The popup items open in the window's overlay layer (dialogues, sheets), bottom first.
    QList<QQuickItem *> openPopups() const;
    // Waits until no popup is open or in its enter/exit transition.
    bool waitForNoPopups(int timeoutMs = 5000) const;
    // Waits until a popup is open and every open one has ended its enter transition (a tap on a
    // sheet still sliding in lands beside what it aims at).
    bool waitForOpenPopup(int timeoutMs = 5000) const;

    // The first visible item under the content item named `objectName`; null when none.
    QQuickItem *find(const QString &objectName) const;
    QList<QQuickItem *> findAll(const QString &objectName) const;
    // An item's rectangle and middle in scene (window) coordinates.
    static QRectF sceneRect(const QQuickItem *item);
    static QPointF centreOf(const QQuickItem *item);

    // Input at scene positions. Wheel deltas carry Qt's sign: a negative y rolls the content
    // towards its end (down), a negative x towards its right.
    void wheel(QPointF at, QPoint angleDelta, QPoint pixelDelta = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A mouse wheel's notches (120 each, no pixel delta), `stepMs` apart; horizontal for a tilt wheel
    // (or a shifted vertical wheel as a mouse without tilt sends it).
    void wheelNotches(QPointF at, int notches, Qt::Orientation orientation = Qt::Vertical, int stepMs = 20);
    // A trackpad scroll: a begin, `steps` updates of pixel (and equal angle) deltas summing to
    // `pixels`, `stepMs` apart, and an end; with `momentum` the phase ends in a short momentum run.
    void trackpadScroll(QPointF at, QPointF pixels, int steps = 10, int stepMs = 16, bool momentum = false);
    void trackpadBegin(QPointF at);
    void trackpadStep(QPointF at, QPointF pixels);
    void trackpadEnd(QPointF at);

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    void moveTo(QPointF at, int delayMs = 16);
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    void tap(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    // Taps the middle of `item`; fails the test when it is null.
    void tap(const QQuickItem *item);
    void doubleClick(QPointF at);
    // A press at `from`, `steps` moves of `stepMs` to `to`, a release there.
    void drag(QPointF from, QPointF to, int steps = 10, int stepMs = 16);
    // A press at `from` and moves of the pointer by `delta` on the screen in `steps`, then a
    // release: a drag of the window itself (its title bar, its edges), which moves under the pointer.
    void dragOnScreen(QPointF from, QPoint delta, int steps = 6, int stepMs = 16);
    // A key pressed and released, to the window's focus item.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void keyClicks(const QString &text);

    // Waits for the next frame the window draws (asked for here): layouts and positioners that
    // were waiting for it have placed their items.
    void nextFrame() const;
    // What the window shows now.
    QImage grab() const;

private:
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<HostWindowFrame> m_frame;
};
