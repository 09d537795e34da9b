#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

// The decisions of the back swipe of one page: the drag may start anywhere on the page, takes over
// only once it has clearly gone sideways (more than 20 logical pixels, more sideways than up or
// down), moves the page while it lasts and on release either slides the page out (pop) or back.
// `progress` is the page's transition value: 1 fully shown, 0 gone. The QML wrapper feeds pointer
// positions in and animates the settle it is asked for.
class PopGestureController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qreal pageWidth READ pageWidth WRITE setPageWidth NOTIFY pageWidthChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(int decision READ decisionValue NOTIFY decisionChanged)
    Q_PROPERTY(bool gestureActive READ gestureActive NOTIFY decisionChanged)

public:
    enum Decision { Undecided, Horizontal, Vertical };
    Q_ENUM(Decision)

    static constexpr double kDecisionDistance = 20.0;
    static constexpr int kMaxStayMs = 300;
    static constexpr int kSettleScaleMs = 800;

    // Why a page may not start a back swipe.
    struct Route {
        bool isFirst = false;
        bool hasLocalHistory = false;
        bool hasWillPopCallback = false;
        bool transitionCompleted = true; // fully shown, nothing above it moving
        bool userGestureInProgress = false;
        bool scrolling = false;
    };
    static bool isPopGestureEnabled(const Route &route);

    struct Settle {
        bool pop = false;
        qreal target = 1.0;
        int durationMs = 0;
    };
    // The release: velocity in page widths per second (reading direction), progress now.
    static Settle decideSettle(double velocity, double progress);

    explicit PopGestureController(QObject *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal value);
    qreal pageWidth() const { return m_pageWidth; }
    void setPageWidth(qreal width);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value);
    Decision decision() const { return m_decision; }
    int decisionValue() const { return m_decision; }
    bool gestureActive() const { return m_gesture; }

    // The pointer went down: `enabled` says whether the route allows a back swipe now; `page` is
    // searched for scrollables, whose scrolling keeps the drag from moving the page.
    Q_INVOKABLE void pointerDown(bool enabled, QQuickItem *page = nullptr);
    Q_INVOKABLE void dragStart(QPointF globalPosition);
    Q_INVOKABLE void dragUpdate(QPointF globalPosition);
    // Velocity in pixels per second, as measured.
    Q_INVOKABLE void dragEnd(qreal velocityX);
    Q_INVOKABLE void dragCancel();
    // Wrapper: the settle animation has ended.
    Q_INVOKABLE void settleFinished();

    Q_INVOKABLE bool routeAllowsGesture(bool isFirst, bool transitionCompleted, bool userGestureInProgress) const;

    // Tests: the scrolling flag, as the wrapper's scrollables would set it.
    void setScrollingForTest(bool scrolling) { m_scrollingForTest = scrolling; }

Q_SIGNALS:
    void progressChanged();
    void pageWidthChanged();
    void rightToLeftChanged();
    void decisionChanged();
    // The navigator must learn that a user gesture started / stopped.
    void gestureStarted();
    void gestureStopped();
    // Animate `progress` to `target` in `durationMs`, then pop when `pop`, then call settleFinished.
    void settleRequested(bool pop, qreal target, int durationMs);

private:
    double _convertToLogical(double value) const { return m_rightToLeft ? -value : value; }
    bool isScrolling() const;
    void endGesture(double velocity);

    qreal m_progress = 1.0;
    qreal m_pageWidth = 0;
    bool m_rightToLeft = false;
    bool m_enabledForDrag = false;
    bool m_gesture = false;
    bool m_settling = false;
    Decision m_decision = Undecided;
    QPointF m_dragStart;
    QPointF m_last;
    bool m_started = false;
    bool m_scrollingAtDown = false;
    bool m_scrollingForTest = false;
    QList<QPointer<QObject>> m_scrollables;
};
