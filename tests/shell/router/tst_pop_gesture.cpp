/*
 * Checks how a sideways drag that pops a page is recognised, followed and settled. Table-driven
 * tests give the controller's static decision functions plain values, while the others feed a
 * controller object pointer events through one shared drag helper and read its progress, decision
 * and signals. Progress is the part of the page still shown, from 1.0 (in place) to 0.0 (popped).
 * No animation runs here, so the tests call settleFinished() themselves after a release that asked
 * for a settle.
 */
#include "shell/router/pop_gesture_controller.h"

#include <QSignalSpy>
#include <QtTest>

class TestPopGesture : public QObject
{
    Q_OBJECT

    // A drag of the given points (the first is where it starts) on a 400-wide page.
    static void drag(PopGestureController &c, const QList<QPointF> &points, bool enabled = true)
    {
        // The width turns pixels into progress: 100 px of 400 takes away 0.25. The helper never
        // releases the drag, so callers end or cancel it themselves. The list must not be empty,
        // because first() needs an element.
        c.setPageWidth(400);
        c.pointerDown(enabled, nullptr);
        c.dragStart(points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            c.dragUpdate(points[i]);
        }
    }

private Q_SLOTS:
    // Durations are 800 ms times the distance left to travel, cut to whole milliseconds. Staying
    // travels 1 - progress and is capped at 300, so 0.6 shown gives 320, then 300. Popping travels
    // progress and has no cap, so 0.95 shown gives 760.
    void settleDecisions_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("pop");
        QTest::addColumn<int>("durationMs");
        QTest::newRow("slow, mostly shown: stays in <= 300") << 0.2 << 0.875 << false << 100;
        QTest::newRow("slow, 0.6 shown: stay capped") << 0.0 << 0.6 << false << 300;
        QTest::newRow("slow, exactly half: pops") << 0.0 << 0.5 << true << 400;
        QTest::newRow("slow, 0.3 shown: pops in 240") << -0.5 << 0.3 << true << 240;
        // At a speed of 1.0 or more in these rows, the direction of the flick decides and the
        // position doesn't: positive pops, negative stays.
        QTest::newRow("flick out, hardly moved") << 1.0 << 0.95 << true << 760;
        QTest::newRow("flick back, mostly out") << -1.5 << 0.1 << false << 300;
        QTest::newRow("flick back, nearly in") << -3.0 << 0.75 << false << 200;
        QTest::newRow("rounding down") << 0.0 << 0.333 << true << 266;
    }
    void settleDecisions()
    {
        QFETCH(double, velocity);
        QFETCH(double, progress);
        QFETCH(bool, pop);
        QFETCH(int, durationMs);
        const auto settle = PopGestureController::decideSettle(velocity, progress);
        QCOMPARE(settle.pop, pop);
        QCOMPARE(settle.durationMs, durationMs);
        QCOMPARE(settle.target, pop ? 0.0 : 1.0);
    }

    void enabled_data()
    {
        QTest::addColumn<int>("blocker");
        QTest::addColumn<bool>("enabled");
        // The blocker number picks the one condition that spoils an otherwise free route; -1
        // matches none of them.
        QTest::newRow("free") << -1 << true;
        QTest::newRow("first route") << 0 << false;
        QTest::newRow("local history") << 1 << false;
        QTest::newRow("will-pop callback") << 2 << false;
        QTest::newRow("still animating or covered") << 3 << false;
        QTest::newRow("gesture in progress") << 4 << false;
        QTest::newRow("scrolling") << 5 << false;
    }
    void enabled()
    {
        QFETCH(int, blocker);
        QFETCH(bool, enabled);
        PopGestureController::Route route;
        route.isFirst = blocker == 0;
        route.hasLocalHistory = blocker == 1;
        route.hasWillPopCallback = blocker == 2;
        // The comparison is reversed here because a completed transition is what permits the
        // gesture.
        route.transitionCompleted = blocker != 3;
        route.userGestureInProgress = blocker == 4;
        route.scrolling = blocker == 5;
        QCOMPARE(PopGestureController::isPopGestureEnabled(route), enabled);
    }

    void directionRule_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("decision");
        const QPointF o(100, 100);
        // The first update past the threshold fixes the direction. At (10, 25) the vertical
        // distance is larger, so the later 200 px sideways changes nothing.
        QTest::newRow("vertical first, then sideways: never moves") << QList<QPointF> { o, o + QPointF(10, 25),
            o + QPointF(200, 25) } << false << 1.0 << int(PopGestureController::Vertical);
        QTest::newRow("equal distances: vertical") << QList<QPointF> { o, o + QPointF(21, 21), o + QPointF(200, 21) }
                                                   << false << 1.0 << int(PopGestureController::Vertical);
        // The threshold is strict: exactly 20 px on either axis still decides nothing.
        QTest::newRow("20 px or less: undecided") << QList<QPointF> { o, o + QPointF(20, 5), o + QPointF(-20, 20) }
                                                  << false << 1.0 << int(PopGestureController::Undecided);
        // Progress counts from the start point, including the pixels spent on deciding: 1 - 140 /
        // 400 = 0.65.
        QTest::newRow("sideways: page follows") << QList<QPointF> { o, o + QPointF(40, 5), o + QPointF(140, 5) }
                                                << false << 0.65 << int(PopGestureController::Horizontal);
        QTest::newRow("right to left: mirrored") << QList<QPointF> { o, o + QPointF(-40, 5), o + QPointF(-140, 5) }
                                                 << true << 0.65 << int(PopGestureController::Horizontal);
        // The drag is still judged horizontal, but progress stays at 1.0 instead of rising above
        // it.
        QTest::newRow("right to left, dragged the wrong way") << QList<QPointF> { o, o + QPointF(40, 5),
            o + QPointF(140, 5) } << true << 1.0 << int(PopGestureController::Horizontal);
    }
    void directionRule()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(bool, rightToLeft);
        QFETCH(double, progress);
        QFETCH(int, decision);
        PopGestureController c;
        c.setRightToLeft(rightToLeft);
        // The spy must exist before the drag, since the signal is sent during it.
        QSignalSpy started(&c, &PopGestureController::gestureStarted);
        drag(c, points);
        QCOMPARE(c.decision(), PopGestureController::Decision(decision));
        QCOMPARE(c.progress(), progress);
        // A horizontal row has two updates but expects one start signal.
        QCOMPARE(started.size(), decision == PopGestureController::Horizontal ? 1 : 0);
    }

    void releaseAndCancel()
    {
        PopGestureController c;
        QSignalSpy settle(&c, &PopGestureController::settleRequested);
        QSignalSpy stopped(&c, &PopGestureController::gestureStopped);
        drag(c, { { 0, 0 }, { 30, 0 }, { 130, 0 } }); // 0.675 shown
        c.dragEnd(100); // 0.25 widths per second: slow
        QCOMPARE(settle.size(), 1);
        // Argument 0 of the signal is whether to pop, argument 2 the duration in milliseconds.
        QCOMPARE(settle.first().at(0).toBool(), false);
        QVERIFY(qAbs(settle.first().at(2).toInt() - 260) <= 1); // 800 x 0.325, rounded down
        // The gesture counts as stopped only once the settle has finished, not at the release.
        QCOMPARE(stopped.size(), 0);
        c.settleFinished();
        QCOMPARE(stopped.size(), 1);

        // A quick flick pops even when the page hardly moved.
        c.setProgress(1.0);
        drag(c, { { 0, 0 }, { 25, 0 } });
        // 500 px per second over 400 px is 1.25 widths per second, enough for a flick with 0.9375
        // still shown.
        c.dragEnd(500);
        QCOMPARE(settle.last().at(0).toBool(), true);
        c.settleFinished();

        // A cancelled drag is a release at velocity 0.
        c.setProgress(1.0);
        drag(c, { { 0, 0 }, { 30, 0 }, { 270, 0 } });
        c.dragCancel();
        QCOMPARE(settle.last().at(0).toBool(), true);
        // 270 of 400 px leaves 0.325 shown, under half, so it pops. Using the controller's own
        // progress gives the same rounding on both sides.
        QCOMPARE(settle.last().at(2).toInt(), int(800 * c.progress()));
        c.settleFinished();

        // A vertical drag's release does nothing.
        const auto before = settle.size();
        drag(c, { { 0, 0 }, { 0, 40 } });
        // The speed would be a flick on a horizontal drag, yet no settle is requested.
        c.dragEnd(2000);
        QCOMPARE(settle.size(), before);
    }

    void disabledOrScrollingDrags()
    {
        PopGestureController c;
        drag(c, { { 0, 0 }, { 100, 0 }, { 200, 0 } }, false);
        QCOMPARE(c.progress(), 1.0);
        QCOMPARE(c.decision(), PopGestureController::Undecided);

        // Scrolling at the pointer-down: the drag is ignored.
        c.setScrollingForTest(true);
        drag(c, { { 0, 0 }, { 100, 0 } });
        QCOMPARE(c.progress(), 1.0);
        // Scrolling that starts during a drag: its updates are ignored.
        c.setScrollingForTest(false);
        drag(c, { { 0, 0 }, { 40, 0 } });
        const double shown = c.progress();
        c.setScrollingForTest(true);
        // Followed, this update would bring progress down to 0.5.
        c.dragUpdate({ 200, 0 });
        QCOMPARE(c.progress(), shown);
    }
};

// Lets a caller elsewhere run this class with its own arguments; the result is qExec's, zero when
// no test failed.
int runPopGestureTests(int argc, char **argv)
{
    TestPopGesture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pop_gesture.moc"
