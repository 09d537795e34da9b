#pragma once

#include "common/widgets/refresh/bouncing_simulation.h"
#include "common/widgets/refresh/easy_refresh_physics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The scroll offset of a positioned list, moved by the finger and the wheel under
// CustomBouncingScrollPhysics and by jumps; after a release it runs the fling or the spring back.
// The list view shows `pixels` (its contentY relative to its origin).
class PositionedScrollEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double pixels READ pixels NOTIFY pixelsChanged)
    Q_PROPERTY(double maxScrollExtent READ maxScrollExtent WRITE setMaxScrollExtent NOTIFY extentChanged)
    Q_PROPERTY(double viewportDimension MEMBER m_viewport NOTIFY extentChanged)
    Q_PROPERTY(bool outOfRange READ outOfRange NOTIFY pixelsChanged)
    Q_PROPERTY(bool scrolling READ scrolling NOTIFY scrollingChanged)

public:
    explicit PositionedScrollEngine(QObject *parent = nullptr);

    double pixels() const { return m_pixels; }
    double maxScrollExtent() const { return m_max; }
    void setMaxScrollExtent(double value);
    bool outOfRange() const { return m_pixels < 0 || m_pixels > m_max; }
    bool scrolling() const { return m_scrolling; }
    ScrollMetrics metrics() const { return { 0, m_max, m_pixels, m_viewport }; }

    Q_INVOKABLE void dragStart();
    // The finger's step, positive downwards.
    Q_INVOKABLE void dragUpdate(double delta);
    // The finger's speed at release, positive downwards.
    Q_INVOKABLE void dragEnd(double velocity);
    Q_INVOKABLE void scrollBy(double delta);
    // Puts the offset at once (clamped to the content), stopping any motion.
    Q_INVOKABLE void jumpTo(double pixels);
    // The list's estimate of where its content starts moved by `delta` while the rows on screen
    // stayed: the offset (and a running fling) moves the other way, so nothing on screen moves.
    Q_INVOKABLE void contentStartMoved(double delta);
    // One step of the running motion, `seconds` after the release.
    void advance(double seconds);

Q_SIGNALS:
    void pixelsChanged();
    void extentChanged();
    void scrollingChanged();
    // A scroll came to rest.
    void scrollEnded();

private:
    // Moves to `value`, less what the boundary refuses; answers the refused part.
    double setPixels(double value);
    void setScrolling(bool value);
    void stopMotion();

    double m_pixels = 0;
    double m_max = 0;
    double m_viewport = 0;
    bool m_scrolling = false;
    bool m_dragging = false;
    std::optional<BouncingSimulation> m_simulation;
    // Added to the running simulation's positions: the moves of the content's start since it began.
    double m_simulationShift = 0;
    QTimer m_ticker;
    QElapsedTimer m_clock;
};
