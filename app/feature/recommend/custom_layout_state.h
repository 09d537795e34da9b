#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The maths of the today tab's looping card stack. Positions run 0..count-1; for n cards the
// stack has 2n + 1 positions (2 for one card) so that the end card sits between two rounds.
namespace RecommendSwipe {
int transformCount(int cards);
// The card a position shows: a card index, or -1 for the end card.
int transFormIndex(int position, int cards);
// `index` reduced into 0..count-1 (0 when count is 0).
int reduce(qint64 index, int count);

// The layout's values at four anchors (offsets) or three positions (scales, opacities).
struct CustomLayoutOption {
    int startIndex = -1;
    int stateCount = 3;
    QList<double> translate; // vertical offsets; x is always 0
    QList<double> scale;
    QList<double> opacity;
};
// `maxHeight` is the stack's space, `cardHeight` the card's, `topInset` where the front card starts.
CustomLayoutOption customLayoutOption(double maxHeight, double cardHeight, double topInset);
// The value of `values` for slot `i` at animation value `x` (0.5 = at rest).
double layoutValue(const QList<double> &values, int i, double x);

enum class Snap { previous, next, rest };
// Where a released drag goes, from the animation value and the vertical velocity (px/s, down > 0).
Snap snapFor(double value, double velocity);
}

// The state of the card stack: the animation value (0.5 at rest, towards 1 the previous card comes
// in, towards 0 the next), the position in front, the lock that makes moves strictly one after
// another, and drags. The view animates `value` to a requested target and reports the end with
// `moveFinished`; the stack then tells which card came to the front through `cardChanged`.
class CustomLayoutState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int cardCount READ cardCount WRITE setCardCount NOTIFY layoutChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY layoutChanged)
    Q_PROPERTY(int startIndex READ startIndex WRITE setStartIndex NOTIFY layoutChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(double boxWidth MEMBER m_boxWidth NOTIFY layoutChanged)
    // The drag distance that moves the value by 0.5; the box width when 0. A phone's stack is as
    // wide as a card, a desktop's several cards wide, so the desktop gives the card's width.
    Q_PROPERTY(double dragExtent MEMBER m_dragExtent NOTIFY layoutChanged)

public:
    static constexpr int kMoveDurationMs = 300;
    static constexpr double kFlingVelocity = 500;
    // A wheel's notch, in eighths of a degree.
    static constexpr double kWheelNotch = 120;
    // A touchpad's stream of small steps is one gesture until it pauses this long.
    static constexpr double kWheelGesturePauseMs = 200;
    // How far a touchpad gesture travels (pixels) before it moves the stack.
    static constexpr double kWheelGesturePixels = 40;

    explicit CustomLayoutState(QObject *parent = nullptr);

    int cardCount() const { return m_cards; }
    void setCardCount(int cards);
    int itemCount() const { return RecommendSwipe::transformCount(m_cards); }
    int startIndex() const { return m_startIndex; }
    // The position the stack starts at; -1 starts at the last position.
    void setStartIndex(int index);
    double value() const { return m_value; }
    void setValue(double value);
    qint64 currentIndex() const { return m_currentIndex; }
    int activeIndex() const { return m_activeIndex; }
    bool locked() const { return m_locked; }

    // The card shown in slot 0 (previous), 1 (front) or 2 (next): a card index or -1 (end card).
    // `current` is passed so that QML bindings follow it.
    Q_INVOKABLE int cardAt(int slot, qint64 current) const;
    Q_INVOKABLE void setLayout(double maxHeight, double cardHeight, double topInset);
    Q_INVOKABLE double offsetAt(int slot, double value) const;
    Q_INVOKABLE double scaleAt(int slot, double value) const;
    Q_INVOKABLE double opacityAt(int slot, double value) const;

    // One pointer's drag, in global (scene) coordinates; `timeMs` dates each sample.
    Q_INVOKABLE void panStart(double globalY, double timeMs = 0);
    Q_INVOKABLE void panUpdate(double globalY, double timeMs = 0);
    Q_INVOKABLE void panEnd(double velocityY);
    // The velocity of the last samples of the drag (px/s) for a release at `nowMs`; 0 when the
    // pointer rested for more than 100 ms.
    Q_INVOKABLE double releaseVelocity(double nowMs) const;

    // One wheel event (Qt's angle and pixel deltas, scroll phase, time in ms). A mouse's notch
    // moves one card, up the previous, down the next; a touchpad's gesture moves one card once it
    // has travelled far enough, and nothing more until it ends. True when the event was used.
    Q_INVOKABLE bool wheel(double angleY, double pixelY, int phase, double timeMs);

    // The controller's events: bring the next / previous card to the front.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // The view finished animating `value` to the requested target.
    Q_INVOKABLE void moveFinished();

Q_SIGNALS:
    void layoutChanged();
    void valueChanged();
    void currentIndexChanged();
    void lockedChanged();
    // Animate `value` to `target` in kMoveDurationMs, then call moveFinished().
    void moveRequested(double target);
    // The card now in front: a card index, or -1 for the end card.
    void cardChanged(int card);

private:
    void _move(double target, std::optional<qint64> nextIndex);

    int m_cards = 0;
    int m_startIndex = 0;
    double m_value = 0.5;
    qint64 m_currentIndex = 0;
    int m_activeIndex = 0;
    bool m_locked = false;
    double m_boxWidth = 0;
    double m_dragExtent = 0;
    // The touchpad gesture under way: its travel, whether it moved the stack, its last event.
    double m_wheelTravel = 0;
    bool m_wheelSpent = false;
    double m_wheelLastMs = -1e9;
    double m_dragStartValue = 0.5;
    double m_dragStartY = 0;
    bool m_dragging = false;
    std::optional<qint64> m_pendingIndex;
    RecommendSwipe::CustomLayoutOption m_option;
    // The last two samples of a drag: (y, time in ms).
    QList<QPair<double, double>> m_samples;
};
