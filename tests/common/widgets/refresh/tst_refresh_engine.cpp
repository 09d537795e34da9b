/*
 * Tests the pull-to-refresh and load-more engine from its parts up to the whole list. The scroll
 * physics, the two state machines and the load trigger are first called directly with tables of
 * inputs and expected results. The engine tests then run a complete list on a manual clock, where
 * time passes only through advance() and a change is followed by pump() to run a pass before the
 * result is read. Requests are counted by signal, and the test plays the page by ending them
 * through the controller. The last group covers a controller that is unbound, disposed of,
 * replaced or outlives its list.
 */
#include "common/widgets/refresh/easy_refresh.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/refresh/easy_refresh_physics.h"
#include "common/widgets/refresh/link_footer_notifier.h"
#include "common/widgets/refresh/link_header_notifier.h"
#include "common/widgets/refresh/refresh_transitions.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// One list of `items` logical pixels in a viewport, driven by the manual clock.
struct ListFixture {
    EasyRefreshController controller;
    // Held by pointer so that a test can destroy the list while the controller lives on.
    std::unique_ptr<EasyRefresh> engine = std::make_unique<EasyRefresh>();
    LinkHeaderNotifier headerLink;
    LinkFooterNotifier footerLink;
    int refreshes = 0;
    int loads = 0;

    explicit ListFixture(double items = 1000, double viewport = 400, bool firstRefresh = false)
    {
        // With the manual clock, springs and animations move only when a test calls advance(), so
        // positions at a given moment can be repeated exactly.
        engine->setManualClock(true);
        engine->setController(&controller);
        engine->setHeaderGiven(true);
        engine->setViewportWidth(300);
        engine->setViewportHeight(viewport);
        engine->setItemsExtent(items);
        engine->setFirstRefresh(firstRefresh);
        engine->setHeaderLinkNotifier(&headerLink);
        engine->setFooterLinkNotifier(&footerLink);
        QObject::connect(engine.get(), &EasyRefresh::refreshRequested, [this] { ++refreshes; });
        QObject::connect(engine.get(), &EasyRefresh::loadRequested, [this] { ++loads; });
        // Everything above is set before initialize(), including the first-refresh flag and the
        // controller; the pump then lays the list out once, so that tests start from a settled
        // state.
        engine->initialize();
        engine->pump();
    }

    // A finger pulls down by `distance` in small steps and stays on the list.
    void pullDown(double distance)
    {
        // The distance is finger travel, not header extent: past the top the physics damps each
        // step, so the header opens by less than the finger moved.
        engine->dragStart();
        engine->pump();
        for (double moved = 0; moved < distance; moved += 5) {
            // The last step is cut to what is left: 262 would be 52 steps of 5 and one of 2.
            // Pumping after each step lets the state machine see every position on the way.
            engine->dragUpdate(std::min(5.0, distance - moved));
            engine->pump();
        }
    }
    void release()
    {
        // Released with no speed, so the list springs back from where it is instead of being
        // flung.
        engine->dragEnd(0);
        engine->pump();
    }
    QString headerState() const { return RefreshMode::toString(RefreshMode::Value(engine->refreshState())); }
    QString footerState() const { return LoadMode::toString(LoadMode::Value(engine->loadState())); }
};

} // namespace

class TestRefreshEngine : public QObject
{
    Q_OBJECT

private slots:
    void physicsUserOffset_data();
    void physicsUserOffset();
    void physicsBoundaryConditions_data();
    void physicsBoundaryConditions();
    void physicsCarriedMomentum_data();
    void physicsCarriedMomentum();
    void physicsFinishedLoadKeepsPosition();

    void headerTransition_data();
    void headerTransition();
    void loadTransition_data();
    void loadTransition();
    void infiniteLoadTrigger_data();
    void infiniteLoadTrigger();

    void textForms();
    void headerViewTexts_data();
    void headerViewTexts();

    void userPullRefreshCycle();
    void pullToTriggerStartsNothing();
    void callRefreshLegs_data();
    void callRefreshLegs();
    void callRefreshIgnoredWhileRefreshing();
    void firstRefresh();
    void infiniteLoadOnceAndNoMore();
    void shortListLoadsOnlyWhenPulled();
    void sharedTasksBlockEachOther();
    void completionDurationHoldsRefreshed();
    void emptyViewKeepsItsExtent();
    void contentStartMovedKeepsTheContent();
    void restingPastTheEndReturnsToTheEnd_data();
    void restingPastTheEndReturnsToTheEnd();
    void heldEndFollowsTheEndUntilMoved_data();
    void heldEndFollowsTheEndUntilMoved();
    void restingTopStaysWhenTheContentStartMoves();

    void controllerWithNothingBound();
    void controllerAfterListDestroyed();
    void controllerDispose();
    void controllerArrivesAfterTheList_data();
    void controllerArrivesAfterTheList();
    void qzFinishRefreshDrivesFooter();
};

// ---- physics -------------------------------------------------------------------------------

void TestRefreshEngine::physicsUserOffset_data()
{
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("expected");
    // Outside the range the limit is the maximum moved by the damped step, 1000 + 3.98125 in the
    // first row; inside the range it stays at 1000 whatever the step.
    QTest::addColumn<double>("trailingLimit");
    // min 0, max 1000, viewport 800 in every row.
    QTest::newRow("pulled 100, pulling on") << -100.0 << 10.0 << 3.98125 << 1003.98125;
    QTest::newRow("inside the range: undamped") << 500.0 << 10.0 << 10.0 << 1000.0;
    // Moving back is damped by where the step would end, 90 past the edge, and not by the 100
    // where it starts. That gives about 4.096 instead of 3.981, so the way back is a little easier
    // than the way out.
    QTest::newRow("moving back toward the range eases") << -100.0 << -10.0 << -(10 * 0.52 * std::pow(1 - 90.0 / 800, 2))
                                                        << 1000 - 10 * 0.52 * std::pow(1 - 90.0 / 800, 2);
    const double friction = 0.52 * std::pow(1 - 10.0 / 800, 2);
    // At 10 past the edge the friction is about 0.507, so the first 19.72 of the step are used up
    // to cover 10. The remaining 80.28 count in full, and the result is about 90.28.
    QTest::newRow("step larger than the damped room")
        << -10.0 << 100.0 << (10 + (100 - 10 / friction)) << (1000 + 10 + (100 - 10 / friction));
    // Mirror image of the first row: 100 past the bottom gives the same 3.98125 with the sign
    // turned, and the limit drops to 996.01875.
    QTest::newRow("past the bottom, pulling further") << 1100.0 << -10.0 << -(10 * 0.52 * std::pow(1 - 100.0 / 800, 2))
                                                      << 1000 - 10 * 0.52 * std::pow(1 - 100.0 / 800, 2);
}

void TestRefreshEngine::physicsUserOffset()
{
    QFETCH(double, pixels);
    QFETCH(double, offset);
    QFETCH(double, expected);
    QFETCH(double, trailingLimit);
    EasyRefreshPhysics physics;
    const double result = physics.applyPhysicsToUserOffset({ 0, 1000, pixels, 800 }, offset);
    QVERIFY2(std::abs(result - expected) < 1e-9, qPrintable(QString::number(result, 'g', 12)));
    // The limit is kept in the physics object by the call above, so it has to be read from the
    // same instance afterwards.
    QVERIFY(std::abs(physics.trailingLimit() - trailingLimit) < 1e-9);
}

void TestRefreshEngine::physicsBoundaryConditions_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<double>("extra");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("value");
    // The part of the move that is not allowed, so the list ends at value minus refused; 0 lets
    // the whole move through.
    QTest::addColumn<double>("refused");
    // min 0, max 1000 in every row.
    QTest::newRow("top off: move from the edge refused whole") << false << true << 0.0 << 0.0 << -10.0 << -10.0;
    // From 20 to -10 passes the edge at 0, so the 10 beyond it are refused and the list stops at
    // 0.
    QTest::newRow("top off: crossing the edge stops on it") << false << true << 0.0 << 20.0 << -10.0 << -10.0;
    // A list already past a disabled top does not creep back step by step: refusing -29.9999 of a
    // move to -30 puts it at -0.0001, right at the edge.
    QTest::newRow("top off: past the edge, moving back") << false << true << 0.0 << -50.0 << -30.0 << -29.9999;
    QTest::newRow("top off: inside the range") << false << true << 0.0 << 50.0 << 40.0 << 0.0;
    QTest::newRow("bottom off: from the edge") << true << false << 0.0 << 1000.0 << 1010.0 << 10.0;
    QTest::newRow("bottom off: crossing the edge") << true << false << 0.0 << 990.0 << 1010.0 << 10.0;
    // Moving from 1050 to 1040 is still past the end, so 40 are refused and the list lands on
    // 1000.
    QTest::newRow("bottom off: already past") << true << false << 0.0 << 1050.0 << 1040.0 << 40.0;
    // The same move as from the edge above, but with extra space below short content nothing is
    // refused, so such a list can still be pulled up although the bottom is off.
    QTest::newRow("bottom off but short content") << true << false << 120.0 << 1000.0 << 1010.0 << 0.0;
    QTest::newRow("both on") << true << true << 0.0 << -50.0 << -60.0 << 0.0;
}

void TestRefreshEngine::physicsBoundaryConditions()
{
    QFETCH(bool, top);
    QFETCH(bool, bottom);
    QFETCH(double, extra);
    QFETCH(double, pixels);
    QFETCH(double, value);
    QFETCH(double, refused);
    const double result = EasyRefreshPhysics::applyBoundaryConditions(
        { 0, 1000, pixels, 800 }, value, BouncingSettings { top, bottom }, extra);
    QVERIFY2(std::abs(result - refused) < 1e-9, qPrintable(QString::number(result, 'g', 12)));
}

void TestRefreshEngine::physicsCarriedMomentum_data()
{
    QTest::addColumn<double>("velocity");
    QTest::addColumn<double>("expected");
    QTest::newRow("zero") << 0.0 << 0.0;
    // About 650 for a speed of 1000. The sign follows the speed, so both directions carry the same
    // amount.
    QTest::newRow("1000 up") << 1000.0 << 0.000816 * std::pow(1000.0, 1.967);
    QTest::newRow("1000 down") << -1000.0 << -0.000816 * std::pow(1000.0, 1.967);
    // The formula would give hundreds of millions here; the result stops at 40000.
    QTest::newRow("capped") << 1.0e6 << 40000.0;
}

void TestRefreshEngine::physicsCarriedMomentum()
{
    QFETCH(double, velocity);
    QFETCH(double, expected);
    QVERIFY(std::abs(EasyRefreshPhysics::carriedMomentum(velocity) - expected) < 1e-6);
    QCOMPARE(EasyRefreshPhysics::minFlingVelocity, 100.0);
    QCOMPARE(EasyRefreshPhysics::dragStartDistanceMotionThreshold, 3.5);
}

void TestRefreshEngine::physicsFinishedLoadKeepsPosition()
{
    TaskState task;
    // The flag is used up by a single call: the position stays at 640 and the flag is cleared, so
    // the next change of dimensions is handled normally again.
    task.callFinishLoad = true;
    QCOMPARE(EasyRefreshPhysics::adjustPositionForNewDimensions(640, task), 640.0);
    QVERIFY(!task.callFinishLoad);
}

// ---- state machines ------------------------------------------------------------------------

void TestRefreshEngine::headerTransition_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("pulled");
    QTest::addColumn<bool>("finger");
    QTest::addColumn<bool>("callRefresh");
    QTest::addColumn<bool>("hasTask");
    QTest::addColumn<bool>("refreshTask");
    QTest::addColumn<bool>("layoutExtent");
    QTest::addColumn<bool>("completion");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("effects"); // s=set extent, c=clear extent, r=start refresh, f=clear call flag,
                                          // d=go to done, w=done after completion
    using R = RefreshMode::Value;
    // T = X = 70 in every row.
    QTest::newRow("inactive, nothing pulled")
        << int(R::Inactive) << 0.0 << true << false << false << false << false << false << int(R::Inactive) << "";
    // An offset left over without a finger or a programmatic call must not open a refresh.
    QTest::newRow("inactive, pulled without finger")
        << int(R::Inactive) << 30.0 << false << false << false << false << false << false << int(R::Inactive) << "";
    QTest::newRow("inactive, finger pulls")
        << int(R::Inactive) << 30.0 << true << false << false << false << false << false << int(R::Drag) << "";
    QTest::newRow("inactive, programmatic pull")
        << int(R::Inactive) << 30.0 << false << true << false << false << false << false << int(R::Drag) << "";
    QTest::newRow("drag back to 0") << int(R::Drag) << 0.0 << true << false << false << false << false << false
                                    << int(R::Inactive) << "";
    // The trigger must be exceeded, not just reached; 70.01 in the next rows is the smallest step
    // beyond it that is tested.
    QTest::newRow("drag at exactly the trigger, released: no arm")
        << int(R::Drag) << 70.0 << false << false << false << false << false << false << int(R::Drag) << "";
    // The header's extent is already reserved while the finger is down, but the refresh waits for
    // the release.
    QTest::newRow("drag past the trigger, finger down: held, not armed")
        << int(R::Drag) << 70.01 << true << false << false << false << false << false << int(R::Drag) << "s";
    QTest::newRow("drag past the trigger, released: armed")
        << int(R::Drag) << 70.01 << false << false << false << false << false << false << int(R::Armed) << "sr";
    // The extent is already held, so it is not set again. The call flag has done its work and is
    // cleared, or the next pull without a finger would count as programmatic too.
    QTest::newRow("programmatic pull past the trigger clears its flag")
        << int(R::Drag) << 100.0 << false << true << false << false << true << false << int(R::Armed) << "rf";
    // A task runs that is not a refresh, so the pull stays a drag. This is how a running load
    // blocks a refresh.
    QTest::newRow("past the trigger while a task runs: no second refresh")
        << int(R::Drag) << 100.0 << false << false << true << false << true << false << int(R::Drag) << "";
    // Pulled back under the trigger, the reserved extent is given up again, unless a task is
    // running as in the next row.
    QTest::newRow("drag below the trigger lets the held extent go")
        << int(R::Drag) << 40.0 << true << false << false << false << true << false << int(R::Drag) << "c";
    QTest::newRow("drag below the trigger keeps the extent while a task runs")
        << int(R::Drag) << 40.0 << true << false << true << false << true << false << int(R::Drag) << "";
    // Released at 90, the header first has to settle to its extent of 70 before the state changes
    // to refresh.
    QTest::newRow("armed, settling") << int(R::Armed) << 90.0 << false << false << true << true << true << false
                                     << int(R::Armed) << "";
    QTest::newRow("armed, settled at the extent")
        << int(R::Armed) << 70.0 << false << false << true << true << true << false << int(R::Refresh) << "";
    // The running task is not the refresh any more, so the refresh has ended before the header
    // settled and the state goes straight to done.
    QTest::newRow("armed, finished while settling (shared tasks)")
        << int(R::Armed) << 70.0 << false << false << true << false << true << false << int(R::Done) << "d";
    // Both go to done, but with only 5 left to close, under a tenth of the trigger, the same pass
    // goes on to inactive.
    QTest::newRow("armed without a task")
        << int(R::Armed) << 5.0 << false << false << false << false << true << false << int(R::Inactive) << "d";
    // With a completion time the finished header is shown first, and going to done is put off
    // instead of happening now.
    QTest::newRow("armed without a task, with completion")
        << int(R::Armed) << 50.0 << false << false << false << false << true << true << int(R::Refreshed) << "w";
    QTest::newRow("refresh runs") << int(R::Refresh) << 70.0 << false << false << true << true << true << false
                                  << int(R::Refresh) << "";
    QTest::newRow("refresh finished") << int(R::Refresh) << 70.0 << false << false << true << false << true << false
                                      << int(R::Done) << "d";
    QTest::newRow("refreshed waits") << int(R::Refreshed) << 0.0 << false << false << false << false << false << false
                                     << int(R::Refreshed) << "";
    // The header counts as closed at a tenth of the trigger, 7 of 70, inclusive; just above it the
    // state stays done.
    QTest::newRow("done above a tenth of the trigger")
        << int(R::Done) << 7.01 << false << false << false << false << false << false << int(R::Done) << "";
    QTest::newRow("done at a tenth of the trigger")
        << int(R::Done) << 7.0 << false << false << false << false << false << false << int(R::Inactive) << "";
}

void TestRefreshEngine::headerTransition()
{
    QFETCH(int, state);
    QFETCH(double, pulled);
    QFETCH(bool, finger);
    QFETCH(bool, callRefresh);
    QFETCH(bool, hasTask);
    QFETCH(bool, refreshTask);
    QFETCH(bool, layoutExtent);
    QFETCH(bool, completion);
    QFETCH(int, next);
    QFETCH(QString, effects);
    // The trigger and the extent are not set here, so the rows rely on the defaults of the input
    // struct.
    HeaderTransitionInput in;
    in.state = RefreshMode::Value(state);
    in.pulledExtent = pulled;
    in.finger = finger;
    in.callRefresh = callRefresh;
    in.hasTask = hasTask;
    in.refreshTaskPresent = refreshTask;
    in.hasLayoutExtent = layoutExtent;
    in.hasCompletionDuration = completion;
    // The leading colons are needed: the test method has the same name and would hide the free
    // function.
    const HeaderTransitionResult r = ::headerTransition(in);
    QCOMPARE(RefreshMode::toString(r.state), RefreshMode::toString(RefreshMode::Value(next)));
    QString got;
    // The letters are added in the fixed order s, c, r, f, d, w, so the texts in the table have to
    // keep that order too.
    got += r.setLayoutExtentAfterFrame ? "s" : "";
    got += r.clearLayoutExtentAfterFrame ? "c" : "";
    got += r.startRefreshAfterFrame ? "r" : "";
    got += r.clearCallRefresh ? "f" : "";
    got += r.goToDone ? "d" : "";
    got += r.goToDoneAfterCompletion ? "w" : "";
    QCOMPARE(got, effects);
}

void TestRefreshEngine::loadTransition_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("pulled");
    QTest::addColumn<bool>("finger");
    QTest::addColumn<bool>("noMore");
    QTest::addColumn<bool>("hasTask");
    QTest::addColumn<bool>("loadTask");
    QTest::addColumn<bool>("layoutExtent");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("effects"); // s=set extent, c=clear extent, l=start load, d=go to done
    using L = LoadMode::Value;
    // Any ordered comparison with NaN is false, so this value tells "greater than the limit" apart
    // from "not within the limit".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Trigger 70, extent 60 in every row.
    QTest::newRow("inactive at rest") << int(L::Inactive) << 60.0 << false << false << false << false << false
                                      << int(L::Inactive) << "";
    // The box at rest already measures 60, so it is the finger and not the size that starts the
    // drag.
    QTest::newRow("inactive, finger opens the box")
        << int(L::Inactive) << 60.0 << true << false << false << false << false << int(L::Drag) << "";
    // Expects both the drag and the held extent, as for a box opened past its trigger. A plain
    // "greater than" check would give neither.
    QTest::newRow("inactive, not a number counts as pulled")
        << int(L::Inactive) << nan << true << false << false << false << false << int(L::Drag) << "s";
    QTest::newRow("drag at 0") << int(L::Drag) << 0.0 << true << false << false << false << false << int(L::Inactive)
                               << "";
    // As with the header, exactly 70 does not arm, and an extent held from an earlier pull is let
    // go.
    QTest::newRow("drag at exactly the trigger")
        << int(L::Drag) << 70.0 << false << false << false << false << true << int(L::Drag) << "c";
    QTest::newRow("drag past the trigger, finger down")
        << int(L::Drag) << 80.0 << true << false << false << false << false << int(L::Drag) << "s";
    QTest::newRow("drag past the trigger, released")
        << int(L::Drag) << 80.0 << false << false << false << false << false << int(L::Armed) << "sl";
    // The running task belongs to the refresh. The load neither starts nor gives up its extent
    // while it waits.
    QTest::newRow("drag past the trigger while refreshing")
        << int(L::Drag) << 80.0 << false << false << true << false << true << int(L::Drag) << "";
    QTest::newRow("armed, box still open")
        << int(L::Armed) << 80.0 << false << false << true << true << true << int(L::Armed) << "";
    // The box has closed from 80 to its own extent of 60, so the armed state may turn into a
    // running load.
    QTest::newRow("armed, box at its extent")
        << int(L::Armed) << 60.0 << false << false << true << true << true << int(L::Load) << "";
    QTest::newRow("armed without a task")
        << int(L::Armed) << 60.0 << false << false << false << false << true << int(L::Done) << "d";
    QTest::newRow("load runs") << int(L::Load) << 60.0 << false << false << true << true << true << int(L::Load) << "";
    // The task is gone as in the row before last, but with the box almost closed the same pass
    // goes on from done to inactive.
    QTest::newRow("load gone, box at 7") << int(L::Load) << 7.0 << false << false << false << false << true
                                         << int(L::Inactive) << "d";
    QTest::newRow("done always returns to inactive")
        << int(L::Done) << 60.0 << false << false << false << false << false << int(L::Inactive) << "";
    // Without more to load even a pull of 200 with the finger down changes nothing and has no
    // effects.
    QTest::newRow("no more: state kept") << int(L::Inactive) << 200.0 << true << true << false << false << false
                                         << int(L::Inactive) << "";
}

void TestRefreshEngine::loadTransition()
{
    QFETCH(int, state);
    QFETCH(double, pulled);
    QFETCH(bool, finger);
    QFETCH(bool, noMore);
    QFETCH(bool, hasTask);
    QFETCH(bool, loadTask);
    QFETCH(bool, layoutExtent);
    QFETCH(int, next);
    QFETCH(QString, effects);
    LoadTransitionInput in;
    in.state = LoadMode::Value(state);
    in.pulledExtent = pulled;
    in.finger = finger;
    in.noMore = noMore;
    in.hasTask = hasTask;
    in.loadTaskPresent = loadTask;
    in.hasLayoutExtent = layoutExtent;
    // Qualified for the same reason as the header's function: the method hides it.
    const LoadTransitionResult r = ::loadTransition(in);
    QCOMPARE(LoadMode::toString(r.state), LoadMode::toString(LoadMode::Value(next)));
    QString got;
    got += r.setLayoutExtentAfterFrame ? "s" : "";
    got += r.clearLayoutExtentAfterFrame ? "c" : "";
    got += r.startLoadAfterFrame ? "l" : "";
    got += r.goToDone ? "d" : "";
    QCOMPARE(got, effects);
}

void TestRefreshEngine::infiniteLoadTrigger_data()
{
    QTest::addColumn<double>("remaining");
    QTest::addColumn<double>("extra");
    QTest::addColumn<double>("cacheOrigin");
    QTest::addColumn<int>("action");
    using A = InfiniteLoadAction;
    // The rows agree with one rule: the footer has to show more than one pixel, and the space seen
    // must exceed the empty space of a short list unless the list is scrolled into the footer. So
    // 301 against 300 fires, 300 against 300 does not.
    QTest::newRow("footer out of view") << 0.0 << 0.0 << 0.0 << int(A::Clear);
    QTest::newRow("one pixel is not enough") << 1.0 << 0.0 << 0.0 << int(A::Clear);
    QTest::newRow("more than one pixel in view") << 1.5 << 0.0 << 0.0 << int(A::Fire);
    QTest::newRow("short list at rest") << 300.0 << 300.0 << 0.0 << int(A::Clear);
    QTest::newRow("short list pulled up") << 301.0 << 300.0 << 0.0 << int(A::Fire);
    // The same sizes as the short list at rest; only the negative cache origin shows that the list
    // was scrolled into the footer.
    QTest::newRow("short list scrolled into the footer") << 300.0 << 300.0 << -5.0 << int(A::Fire);
    QTest::newRow("space below short content") << 50.0 << 100.0 << 0.0 << int(A::Clear);
}

void TestRefreshEngine::infiniteLoadTrigger()
{
    QFETCH(double, remaining);
    QFETCH(double, extra);
    QFETCH(double, cacheOrigin);
    QFETCH(int, action);
    QCOMPARE(int(infiniteLoadAction(remaining, extra, cacheOrigin)), action);
}

void TestRefreshEngine::textForms()
{
    QCOMPARE(RefreshMode::toString(RefreshMode::Refreshed), QStringLiteral("RefreshMode.refreshed"));
    QCOMPARE(LoadMode::toString(LoadMode::Load), QStringLiteral("LoadMode.load"));
}

void TestRefreshEngine::headerViewTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("pulled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ring");
    // The ring fills with the pull over twice the trigger, 35 / 140 = 0.25, and stops at 0.9: a
    // pull of 200 would give 1.43.
    QTest::newRow("pull of 35") << int(RefreshMode::Drag) << 35.0 << "下拉刷新" << 0.25;
    QTest::newRow("pull of exactly 70") << int(RefreshMode::Drag) << 70.0 << "下拉刷新" << 0.5;
    // The text changes only past the trigger, in step with the state machine, which does not arm
    // at exactly 70 either.
    QTest::newRow("pull past 70") << int(RefreshMode::Drag) << 70.5 << "松开刷新" << 70.5 / 140;
    QTest::newRow("long pull tops out") << int(RefreshMode::Drag) << 200.0 << "松开刷新" << 0.9;
    QTest::newRow("armed") << int(RefreshMode::Armed) << 90.0 << "刷新中.." << 0.9;
    QTest::newRow("refresh") << int(RefreshMode::Refresh) << 70.0 << "刷新中.." << 0.9;
    QTest::newRow("done") << int(RefreshMode::Done) << 50.0 << "" << 0.9;
    QTest::newRow("inactive") << int(RefreshMode::Inactive) << 0.0 << "" << 0.9;
}

void TestRefreshEngine::headerViewTexts()
{
    QFETCH(int, state);
    QFETCH(double, pulled);
    QFETCH(QString, text);
    QFETCH(double, ring);
    LinkHeaderNotifier link;
    QSignalSpy changed(&link, &LinkHeaderNotifier::changed);
    link.contentBuilder(RefreshMode::Value(state), pulled, 70, false);
    QCOMPARE(changed.count(), 0); // told after the pass, never during it
    QCOMPARE(link.refreshText(), text);
    QVERIFY(std::abs(link.ringValue() - ring) < 1e-9);
    // The spacer starts once the pull passes 35: 90 leaves 55, a pull of 35 or less leaves 0.
    QCOMPARE(link.topSpacer(), std::max(0.0, pulled - 35));
    // The signal arrives through the event loop, so the test has to wait for it, and it comes once
    // for the pass.
    QTRY_COMPARE(changed.count(), 1);
}

// ---- engine --------------------------------------------------------------------------------

void TestRefreshEngine::userPullRefreshCycle()
{
    ListFixture list;
    list.pullDown(260);
    QVERIFY2(list.engine->headerPulledExtent() > 70, qPrintable(QString::number(list.engine->headerPulledExtent())));
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Drag)); // finger still down: not armed
    QCOMPARE(list.refreshes, 0);
    const double contentTop = list.engine->listY();
    list.engine->pump();
    QCOMPARE(list.engine->listY(), contentTop); // holding the header's extent does not move the list

    list.release();
    // One pass after the release is enough: the state is armed and the request goes out before the
    // header has settled.
    QCOMPARE(list.refreshes, 1);
    QVERIFY(list.engine->refreshing());
    // Gives the spring time to bring the header from its pulled height down to the 70 it keeps
    // while refreshing.
    list.engine->advance(1500);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Refresh));
    QCOMPARE(list.engine->headerPulledExtent(), 70.0);
    QCOMPARE(list.headerLink.refreshText(), QStringLiteral("刷新中.."));

    // A second pull while refreshing starts nothing.
    list.pullDown(260);
    list.release();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 1);

    list.controller.finishRefresh();
    // A single pass ends the task, but the header is still open at this point, so the state is
    // done and not yet inactive.
    list.engine->pump();
    QVERIFY(!list.engine->refreshing());
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Done));
    list.engine->advance(1500);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Inactive));
    QCOMPARE(list.engine->pixels(), 0.0);
    QCOMPARE(list.engine->listY(), 0.0);
}

void TestRefreshEngine::pullToTriggerStartsNothing()
{
    ListFixture list;
    // Even without damping, 60 of finger travel stays under the trigger of 70.
    list.pullDown(60);
    QVERIFY(list.engine->headerPulledExtent() <= 70);
    list.release();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 0);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Inactive));
    QCOMPARE(list.engine->pixels(), 0.0);
}

void TestRefreshEngine::callRefreshLegs_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("firstLeg");
    // The first leg is the duration less 100, and the second leg takes those last 100 in every
    // row.
    QTest::newRow("controller default 300") << 300 << 200;
    QTest::newRow("first refresh 400") << 400 << 300;
    QTest::newRow("request of 200") << 200 << 100;
}

void TestRefreshEngine::callRefreshLegs()
{
    QFETCH(int, duration);
    QFETCH(int, firstLeg);
    ListFixture list;
    list.controller.callRefresh(duration);
    // Stops one step of 16 short of the end of the first leg, so that a leg that is too short
    // would be noticed as well as one that is too long.
    list.engine->advance(firstLeg - 16);
    QVERIFY(list.engine->pixels() > -0.0001);
    list.engine->advance(16);
    // The first leg ends a hair past the top, at -0.0001, without starting anything yet.
    QCOMPARE(list.engine->pixels(), -0.0001);
    QCOMPARE(list.refreshes, 0);
    list.engine->advance(100);
    // The second leg pulls the header 30 past its trigger; no finger, so it armed on the way.
    QVERIFY(std::abs(list.engine->headerPulledExtent() - 100) < 1e-6);
    QCOMPARE(list.refreshes, 1);
    list.engine->advance(1500);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Refresh));
}

void TestRefreshEngine::callRefreshIgnoredWhileRefreshing()
{
    ListFixture list;
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 1);
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 1);
    // The second call must not move the list either. While the refresh runs its header is part of
    // the content, so resting means 0 and not -70.
    QCOMPARE(list.engine->pixels(), 0.0);
}

void TestRefreshEngine::firstRefresh()
{
    ListFixture list(1000, 400, true);
    QVERIFY(list.engine->firstRefreshPending());
    // Long enough for both legs of the programmatic pull and for the header to settle.
    list.engine->advance(2000);
    QCOMPARE(list.refreshes, 1);
    list.controller.finishRefresh();
    list.engine->advance(1500);
    // The pending state lasts until the first refresh has ended, not just until it was requested.
    QVERIFY(!list.engine->firstRefreshPending());
    QCOMPARE(list.engine->pixels(), 0.0);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Inactive));
}

void TestRefreshEngine::infiniteLoadOnceAndNoMore()
{
    ListFixture list(1000, 400);
    QCOMPARE(list.loads, 0);
    // Reaching the end brings the footer into view, which starts the load by itself, without a
    // pull or a release.
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 1);
    QCOMPARE(list.footerState(), LoadMode::toString(LoadMode::Load));
    // Moves off the end and back again while the load is still running.
    list.engine->scrollBy(-10);
    list.engine->pump();
    list.engine->scrollBy(10);
    list.engine->pump();
    QCOMPARE(list.loads, 1); // one load at a time

    // The page appends a page of rows and ends the load: the list does not move.
    list.engine->setItemsExtent(2000);
    const double before = list.engine->pixels();
    // The rows are added before the load is ended, so the pass that follows sees the longer list
    // and the finished load together and has to keep the position.
    list.controller.qzFinishLoad(true);
    list.engine->pump();
    QCOMPARE(list.engine->pixels(), before);
    QCOMPARE(list.footerState(), LoadMode::toString(LoadMode::Inactive));
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 2);

    // False means there is nothing more to load; the footer keeps that until resetLoadState() or a
    // refresh that reports more.
    list.controller.qzFinishLoad(false);
    list.engine->pump();
    QVERIFY(list.footerLink.noMore());
    list.engine->jumpTo(0);
    list.engine->pump();
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 2); // no more: nothing starts until the state is reset

    list.controller.resetLoadState();
    // Leaving the end and coming back takes the footer out of view and in again, so the load has a
    // fresh occasion to start.
    list.engine->jumpTo(0);
    list.engine->pump();
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 3);
}

void TestRefreshEngine::shortListLoadsOnlyWhenPulled()
{
    // 200 of rows leave half the viewport empty, so the footer is in view from the start. That
    // alone must not load.
    ListFixture list(200, 400);
    list.engine->advance(100);
    QCOMPARE(list.loads, 0);
    list.engine->dragStart();
    list.engine->dragUpdate(-20); // finger moves up: the list's end is pulled
    list.engine->pump();
    QCOMPARE(list.loads, 1);
    list.release();
    // The load was never finished, so springing back with the footer still in view must not ask a
    // second time.
    list.engine->advance(1500);
    QCOMPARE(list.loads, 1);
}

void TestRefreshEngine::sharedTasksBlockEachOther()
{
    ListFixture list(1000, 400);
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 1);
    // Back to the top with the load unfinished, so the refresh below is turned down because of the
    // task and not because of the position.
    list.engine->jumpTo(0);
    list.engine->pump();
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 0); // a running load blocks a refresh
    QVERIFY(!list.engine->headerVisible());
}

void TestRefreshEngine::completionDurationHoldsRefreshed()
{
    ListFixture list;
    // Differs from the default trigger of 70, so the check of 60 below shows that the header rests
    // at its own extent.
    list.engine->setHeaderExtent(60);
    list.engine->setCompletionDuration(1000);
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Refresh));
    QCOMPARE(list.engine->headerPulledExtent(), 60.0);
    list.controller.finishRefresh();
    list.engine->pump();
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Refreshed));
    list.engine->advance(900);
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Refreshed));
    // Holding the finished header still counts as refreshing, so no other task can start
    // meanwhile.
    QVERIFY(list.engine->refreshing());
    // Covers the last 100 of the hold and the time the header needs to close.
    list.engine->advance(1200);
    QVERIFY(!list.engine->refreshing());
    QCOMPARE(list.headerState(), RefreshMode::toString(RefreshMode::Inactive));
}

void TestRefreshEngine::emptyViewKeepsItsExtent()
{
    ListFixture list(0, 400);
    list.engine->setHasEmptyView(true);
    list.engine->pump();
    QVERIFY(list.engine->emptyVisible());
    QCOMPARE(list.engine->emptyExtent(), 400.0);
    // A change of height alone must not resize the empty view. Only the new width below makes it
    // measure again, and then it takes the current height of 500.
    list.engine->setViewportHeight(500);
    list.engine->pump();
    QCOMPARE(list.engine->emptyExtent(), 400.0);
    list.engine->setViewportWidth(320);
    list.engine->pump();
    QCOMPARE(list.engine->emptyExtent(), 500.0);
}

// The list view re-estimated the start of its content: the offset follows at once (the content
// stays on the screen), a programmatic move still ends at its target on time, and a fling goes on
// in its direction.
void TestRefreshEngine::contentStartMovedKeepsTheContent()
{
    ListFixture list(3000, 400);
    list.engine->jumpTo(300);
    list.engine->pump();
    // The start moved down by 40, so the same content now lies at 300 - 40 = 260. The offset
    // changes inside the call, before any pass.
    list.engine->contentStartMoved(40);
    QCOMPARE(list.engine->pixels(), 260.0);
    list.engine->pump();
    QCOMPARE(list.engine->listContentOffset(), 260.0);

    list.engine->animateTo(660, 400);
    list.engine->advance(208);
    const double midway = list.engine->pixels();
    // Leaves room for the shift of 100 below, so the animation is still short of its target of 660
    // afterwards.
    QVERIFY(midway > 400 && midway < 560);
    list.engine->contentStartMoved(-100);
    QCOMPARE(list.engine->pixels(), midway + 100);
    // Together 416 of the 400 asked for: the move keeps its first end time and its target,
    // although the position jumped in between.
    list.engine->advance(208);
    QCOMPARE(list.engine->pixels(), 660.0);

    list.engine->dragStart();
    // An upward finger gives a negative step and speed but increases the offset: 660 becomes 680
    // before the fling.
    list.engine->dragUpdate(-20);
    list.engine->dragEnd(-2000);
    list.engine->advance(48);
    const double flung = list.engine->pixels();
    QVERIFY(flung > 680);
    list.engine->contentStartMoved(50);
    QCOMPARE(list.engine->pixels(), flung - 50);
    list.engine->advance(48);
    QVERIFY(list.engine->pixels() > flung - 50);

    // Resting near the top (after a wheel), a move past the top is no pull of the header.
    list.engine->jumpTo(30);
    list.engine->pump();
    // Following the content would give 30 - 42 = -12, which would read as a pull of the header, so
    // the position stops at 0.
    list.engine->contentStartMoved(42);
    QCOMPARE(list.engine->pixels(), 0.0);
    list.engine->pump();
    QCOMPARE(list.engine->headerPulledExtent(), 0.0);
}

// A list at its end whose rows are re-estimated shorter rests past its new end and springs back to
// it: to its end, not to its top (no drag yet) nor to where an earlier drag's end lay; and rows
// re-estimated again while it springs back leave it where the content went, not flung on.
void TestRefreshEngine::restingPastTheEndReturnsToTheEnd_data()
{
    QTest::addColumn<bool>("dragFirst");
    QTest::addColumn<bool>("reestimatedMeanwhile");
    QTest::newRow("no drag before") << false << false;
    QTest::newRow("a drag on a shorter list before") << true << false;
    QTest::newRow("re-estimated while it springs back") << false << true;
}

void TestRefreshEngine::restingPastTheEndReturnsToTheEnd()
{
    QFETCH(bool, dragFirst);
    QFETCH(bool, reestimatedMeanwhile);
    ListFixture list(dragFirst ? 1000 : 3000, 400);
    if (dragFirst) {
        // Leaves behind the limit of a drag on the short list, whose end lay at 1000 + 60 - 400 =
        // 660. Springing back there later would be wrong.
        list.engine->dragStart();
        list.engine->dragUpdate(-100);
        list.engine->dragEnd(0);
        list.engine->advance(1000);
        list.engine->setItemsExtent(3000);
        list.engine->pump();
    }
    // 3000 of rows and the 60 of the footer in 400.
    list.engine->jumpTo(2660);
    list.engine->pump();
    QCOMPARE(list.engine->maxScrollExtent(), 2660.0);
    list.engine->setItemsExtent(2500);
    list.engine->pump();
    // The end is now 500 before the resting position, so the list lies past its range and has to
    // come back.
    QCOMPARE(list.engine->maxScrollExtent(), 2160.0);
    if (reestimatedMeanwhile) {
        // Just enough time to be on the way between the old end and the new one.
        list.engine->advance(32);
        const double springing = list.engine->pixels();
        QVERIFY(springing < 2660 && springing > 2160);
        // The rows start 400 higher and end 100 lower than estimated: the content stays.
        list.engine->contentStartMoved(-400);
        // The end moves to 3400 + 60 - 400 = 3060, so the shifted position lies inside the range
        // again. The spring has to stop there instead of carrying on to its former target.
        list.engine->setItemsExtent(3400);
        list.engine->pump();
        QCOMPARE(list.engine->pixels(), springing + 400);
        list.engine->advance(3000);
        QCOMPARE(list.engine->pixels(), springing + 400);
        return;
    }
    list.engine->advance(3000);
    QCOMPARE(list.engine->pixels(), 2160.0);
}

// A list held at its end follows its end while its extent changes (rows growing back after it was
// shown again), and lets go of it at the first move, whoever makes it, and when rows come (the list
// view tells of a load's page); a wheel turned on at the end moves nothing and keeps it.
void TestRefreshEngine::heldEndFollowsTheEndUntilMoved_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("held");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("a wheel on at the end") << "wheel on" << true;
    QTest::newRow("a wheel back") << "wheel back" << false;
    QTest::newRow("a drag") << "drag" << false;
    QTest::newRow("jumpTo(0)") << "jumpTo" << false;
    QTest::newRow("animateTo(0)") << "animateTo" << false;
    QTest::newRow("callRefresh") << "callRefresh" << false;
    QTest::newRow("a load's rows") << "rows came" << false;
}

void TestRefreshEngine::heldEndFollowsTheEndUntilMoved()
{
    QFETCH(QString, move);
    QFETCH(bool, held);
    ListFixture list(3000, 400);
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    // The list has to be at its end first; from here on it follows the end instead of keeping its
    // offset.
    list.engine->holdEnd();
    list.engine->pump();
    QVERIFY(list.engine->endHeld());
    // The load its end asked for ends with nothing more: a load that brings no rows keeps the hold.
    QCOMPARE(list.loads, 1);
    // Ending with nothing more also keeps further loads from starting while the extents change
    // below.
    list.controller.qzFinishLoad(false);
    list.engine->pump();
    // The rows grow back longer, then shorter: the list stays at its end, never springing past it.
    for (const double extent : { 3300.0, 3100.0 }) {
        list.engine->setItemsExtent(extent);
        list.engine->pump();
        // One pass has to be enough to reach the new end. The check after more time shows that no
        // spring is left running.
        QCOMPARE(list.engine->pixels(), list.engine->maxScrollExtent());
        list.engine->advance(100);
        QCOMPARE(list.engine->pixels(), list.engine->maxScrollExtent());
    }

    if (move == QLatin1String("wheel on")) {
        // The list is at its end already, so this has nowhere to go and must not count as a move.
        list.engine->scrollBy(50);
    } else if (move == QLatin1String("wheel back")) {
        list.engine->scrollBy(-50);
    } else if (move == QLatin1String("drag")) {
        list.engine->dragStart();
        // A finger moving down leads away from the end.
        list.engine->dragUpdate(30);
        list.engine->dragEnd(0);
    } else if (move == QLatin1String("jumpTo")) {
        list.engine->jumpTo(0);
    } else if (move == QLatin1String("animateTo")) {
        list.engine->animateTo(0, 300);
    } else if (move == QLatin1String("callRefresh")) {
        list.controller.callRefresh();
    } else if (move == QLatin1String("rows came")) {
        // The hold is released before the rows are added; otherwise the list would jump to the end
        // of the new page and skip its rows.
        list.engine->releaseEnd();
        list.engine->setItemsExtent(4100);
    }
    list.engine->pump();
    list.engine->advance(1000);
    QCOMPARE(list.engine->endHeld(), held);
    // Letting go of the end must not swallow the move that caused it: it still arrives at its
    // target.
    if (move == QLatin1String("jumpTo") || move == QLatin1String("animateTo")) {
        QCOMPARE(list.engine->pixels(), 0.0);
    } else if (move == QLatin1String("callRefresh")) {
        QCOMPARE(list.refreshes, 1);
    }
    const double before = list.engine->pixels();
    // The extent is read back because the case with a load's rows has changed it, so every case
    // grows by the same 200.
    list.engine->setItemsExtent(list.engine->property("itemsExtent").toDouble() + 200);
    list.engine->pump();
    if (held) {
        QCOMPARE(list.engine->pixels(), list.engine->maxScrollExtent());
    } else {
        // Without the hold the offset stays and the end moves on; the margin of 1 below rules out
        // a difference from rounding.
        QCOMPARE(list.engine->pixels(), before);
        QVERIFY(list.engine->pixels() < list.engine->maxScrollExtent() - 1);
    }
}

// A list resting at its top stays there when the list view re-estimates where its content starts
// (a jump to the top from far down builds the rows there from an estimate that then moves); a list
// resting further down follows its content.
void TestRefreshEngine::restingTopStaysWhenTheContentStartMoves()
{
    ListFixture list(3000, 400);
    list.engine->jumpTo(2000);
    list.engine->pump();
    list.engine->jumpTo(0);
    list.engine->pump();
    // Following the content would give 106 and leave the list short of its top; resting at 0, it
    // stays there.
    list.engine->contentStartMoved(-106);
    list.engine->pump();
    QCOMPARE(list.engine->pixels(), 0.0);
    list.engine->jumpTo(500);
    list.engine->pump();
    list.engine->contentStartMoved(-106);
    list.engine->pump();
    // Away from the top the offset follows: 500 + 106 = 606.
    QCOMPARE(list.engine->pixels(), 606.0);
}

// ---- controller ----------------------------------------------------------------------------

void TestRefreshEngine::controllerWithNothingBound()
{
    // Every call has to be harmless without a list, since a page may use its controller before one
    // is bound.
    EasyRefreshController controller;
    controller.finishRefresh();
    controller.finishLoad(true);
    controller.resetLoadState();
    controller.callRefresh();
    controller.qzFinishRefresh(false);
    controller.qzFinishLoad(true);
    QVERIFY(!controller.boundState());
}

void TestRefreshEngine::controllerAfterListDestroyed()
{
    ListFixture list;
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 1);
    // The controller must lose its list together with it, or the calls below would reach a
    // destroyed object.
    list.engine.reset(); // the page went away while its request runs
    list.controller.qzFinishRefresh(true);
    list.controller.qzFinishLoad(false);
    list.controller.callRefresh();
    QVERIFY(!list.controller.boundState());
}

void TestRefreshEngine::controllerDispose()
{
    ListFixture list;
    list.controller.dispose();
    list.controller.callRefresh();
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 0);
    // Called on the list itself, which shows that only the controller was cut off and the list
    // still refreshes.
    list.engine->callRefresh(300);
    list.engine->advance(1500);
    QCOMPARE(list.refreshes, 1);
    list.controller.finishRefresh(); // unbound: the refresh keeps running
    list.engine->pump();
    QVERIFY(list.engine->refreshing());
}

// A page's view model (and its controller) often comes after the list is built, and may be
// replaced: the refreshes and loads end through the controller the list has now, every time, and
// the former controller reaches the list no more.
void TestRefreshEngine::controllerArrivesAfterTheList_data()
{
    QTest::addColumn<bool>("swapped");
    QTest::newRow("set after initialize") << false;
    QTest::newRow("replaced") << true;
}

void TestRefreshEngine::controllerArrivesAfterTheList()
{
    QFETCH(bool, swapped);
    // Both controllers are declared before the list and so outlive it. The list is built by hand
    // here because ListFixture binds its controller before initialize().
    EasyRefreshController first;
    EasyRefreshController later;
    EasyRefresh engine;
    LinkFooterNotifier footerLink;
    engine.setFooterLinkNotifier(&footerLink);
    int refreshes = 0;
    connect(&engine, &EasyRefresh::refreshRequested, this, [&refreshes] { ++refreshes; });
    engine.setManualClock(true);
    engine.setHeaderGiven(true);
    engine.setViewportWidth(300);
    engine.setViewportHeight(400);
    engine.setItemsExtent(1000);
    if (swapped) {
        engine.setController(&first);
    }
    engine.initialize();
    engine.pump();
    engine.setController(&later);
    QCOMPARE(later.boundState(), &engine);
    QVERIFY(!first.boundState());

    // Twice, because the controller has to stay bound after the first refresh has ended.
    for (int round = 1; round <= 2; ++round) {
        later.callRefresh();
        engine.advance(1500);
        QCOMPARE(refreshes, round);
        QVERIFY(engine.refreshing());
        // In the replaced case this controller was bound before; ending the refresh through it
        // must have no effect now.
        first.finishRefresh();
        engine.pump();
        QVERIFY(engine.refreshing());
        // Ends the refresh and also tells the footer that there is nothing more, which the check
        // after the loop relies on.
        later.qzFinishRefresh(false);
        engine.advance(1500);
        QVERIFY2(!engine.refreshing(), qPrintable(QString::number(round)));
        QCOMPARE(engine.refreshState(), int(RefreshMode::Inactive));
        QCOMPARE(engine.pixels(), 0.0);
    }
    // The footer follows the new controller too: the refresh above left it at no-more.
    QVERIFY(footerLink.noMore());
    later.resetLoadState();
    engine.advance(100);
    QVERIFY(!footerLink.noMore());
}

void TestRefreshEngine::qzFinishRefreshDrivesFooter()
{
    ListFixture list;
    list.controller.callRefresh();
    list.engine->advance(1500);
    // A refresh that reports nothing more sets the footer to no-more, so reaching the end
    // afterwards starts no load.
    list.controller.qzFinishRefresh(false);
    list.engine->advance(1500);
    QVERIFY(list.footerLink.noMore());
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 0);

    list.engine->jumpTo(0);
    list.controller.callRefresh();
    list.engine->advance(1500);
    // Reporting more lifts that state again without a call to resetLoadState().
    list.controller.qzFinishRefresh(true);
    list.engine->advance(1500);
    QVERIFY(!list.footerLink.noMore());
    list.engine->jumpTo(list.engine->maxScrollExtent());
    list.engine->pump();
    QCOMPARE(list.loads, 1);
}

QTEST_MAIN(TestRefreshEngine)
#include "tst_refresh_engine.moc"
