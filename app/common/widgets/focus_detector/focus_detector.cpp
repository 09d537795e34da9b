/*
 * Measures how much of an item is on screen and passes the result, with application lifecycle
 * changes and scroll ends, to a FocusDetectorState whose callbacks become this item's signals.
 * Frames, resizes and item changes only start the measuring timer; measureNow does the work when
 * it fires. A separate scan finds the Flickables below the item and connects to them, so that
 * fling ends and moves made by code both arrive as one kind of scroll end.
 */
#include "common/widgets/focus_detector/focus_detector.h"

#include <QQuickWindow>
#include <cmath>

FocusDetector::FocusDetector(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_state.onFocusLost = [this] { Q_EMIT focusLost(); };
    m_state.onVisibilityGained = [this] { Q_EMIT visibilityGained(); };
    m_state.onVisibilityLost = [this] { Q_EMIT visibilityLost(); };
    m_state.onScrollEnd = [this] { Q_EMIT scrollEnd(); };

    m_measure.setSingleShot(true);
    m_measure.setInterval(500);
    connect(&m_measure, &QTimer::timeout, this, &FocusDetector::measureNow);
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, [this] { m_state._notifyScrollEnd(); });
    // A zero interval runs the scan once control is back in the event loop, so many children added
    // in one go cost a single walk.
    m_scan.setSingleShot(true);
    m_scan.setInterval(0);
    connect(&m_scan, &QTimer::timeout, this, &FocusDetector::scanScrollables);

    connect(AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState s) {
        m_state._notifyPlaneTransition(s);
        Q_EMIT stateChanged();
    });
}

void FocusDetector::setPolicy(int policy)
{
    const auto p = VisibilityPolicy(qBound(0, policy, 2));
    if (p == m_state.policy) {
        return;
    }
    m_state.policy = p;
    Q_EMIT configChanged();
}

void FocusDetector::setReportInterval(int ms)
{
    if (ms == m_measure.interval()) {
        return;
    }
    // Negative values are stored as 0. QTimer restarts a running timer when its interval changes,
    // so a pending measurement then waits the full new time.
    m_measure.setInterval(qMax(0, ms));
    Q_EMIT configChanged();
}

void FocusDetector::setScrollEndDelay(int ms)
{
    if (ms == m_settle.interval()) {
        return;
    }
    m_settle.setInterval(qMax(0, ms));
    Q_EMIT configChanged();
}

void FocusDetector::componentComplete()
{
    QQuickItem::componentComplete();
    watchWindow();
    m_scan.start();
    scheduleMeasure();
}

void FocusDetector::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Changes during construction are skipped because componentComplete does the same work once,
    // with the properties set.
    if (!isComponentComplete()) {
        return;
    }
    switch (change) {
    case ItemSceneChange:
        watchWindow();
        scheduleMeasure();
        break;
    case ItemChildAddedChange:
        m_scan.start();
        break;
    case ItemVisibleHasChanged:
        scheduleMeasure();
        break;
    default:
        break;
    }
}

void FocusDetector::watchWindow()
{
    if (m_window == window()) {
        return;
    }
    // Without this, the old window's frames would go on starting measurements after the item has
    // moved to another window.
    for (const auto &c : std::as_const(m_windowConnections)) {
        disconnect(c);
    }
    m_windowConnections.clear();
    m_window = window();
    if (m_window) {
        // Anything that moves on screen produces a frame; measuring is batched behind the timer.
        m_windowConnections << connect(m_window, &QQuickWindow::afterAnimating, this, &FocusDetector::scheduleMeasure);
        m_windowConnections << connect(m_window, &QWindow::widthChanged, this, &FocusDetector::scheduleMeasure);
        m_windowConnections << connect(m_window, &QWindow::heightChanged, this, &FocusDetector::scheduleMeasure);
    }
}

void FocusDetector::scheduleMeasure()
{
    // A running timer is left alone. Restarting it on each frame would push the 500 ms deadline
    // back for as long as an animation runs, and nothing would be measured until it stopped.
    if (!m_measure.isActive()) {
        m_measure.start();
    }
}

double FocusDetector::currentFraction() const
{
    QQuickWindow *w = window();
    // QQuickItem's isVisible() is the effective state, so a hidden ancestor gives 0 here too. It
    // is unrelated to the isVisible property, which reads the policy's decision.
    if (!w || !isVisible() || !w->isVisible()) {
        return 0;
    }
    QList<QRectF> clips { QRectF(0, 0, w->width(), w->height()) };
    for (const QQuickItem *p = parentItem(); p; p = p->parentItem()) {
        if (p->opacity() <= 0) {
            return 0;
        }
        if (p->clip()) {
            clips << p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        }
    }
    return visibleFraction(mapRectToScene(QRectF(0, 0, width(), height())), clips);
}

void FocusDetector::measureNow()
{
    const double fraction = currentFraction();
    // m_lastFraction starts as NaN, which equals nothing, so the first measurement gets through
    // even when it is 0.
    if (fraction == m_lastFraction) {
        return;
    }
    m_lastFraction = fraction;
    m_state._notifyVisibilityStatusChange(fraction);
    Q_EMIT stateChanged();
}

void FocusDetector::scanScrollables()
{
    QList<QQuickItem *> pending = childItems();
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        // Matched by class name because QQuickFlickable has no public header; the signals are
        // connected by string for the same reason. The walk goes on below a match, so nested lists
        // are found as well.
        if (item->inherits("QQuickFlickable")) {
            watchScrollable(item);
        }
        pending += item->childItems();
    }
}

void FocusDetector::watchScrollable(QQuickItem *flickable)
{
    if (m_scrollables.contains(flickable)) {
        return;
    }
    m_scrollables.insert(flickable);
    // The pointer serves only as a key here. Removing it lets a later Flickable at the same
    // address be connected.
    connect(flickable, &QObject::destroyed, this, [this, flickable] { m_scrollables.remove(flickable); });
    // A drag or fling ends with movementEnded; a list moved by code (the refresh engine drives its
    // list that way) ends when its position has stopped changing for `scrollEndDelay`.
    connect(flickable, SIGNAL(movementEnded()), this, SLOT(_onMovementEnded()));
    connect(flickable, SIGNAL(contentXChanged()), this, SLOT(_onScrollableMoved()));
    connect(flickable, SIGNAL(contentYChanged()), this, SLOT(_onScrollableMoved()));
}

void FocusDetector::_onMovementEnded()
{
    // Drops a pending settle report, so that it does not follow this one as a second scroll end.
    m_settle.stop();
    m_state._notifyScrollEnd();
}

void FocusDetector::_onScrollableMoved()
{
    const QObject *flickable = sender();
    if (flickable && !flickable->property("moving").toBool()) {
        // start() restarts a running timer, so the report comes only after a full quiet delay.
        // While "moving" is true a user's drag or fling is under way, and movementEnded reports
        // its end.
        m_settle.start();
    }
}
