/*
 * Computes the geometry of a looping card stack and turns drags, wheel events and next/previous
 * calls into moves. Each move passes through `_move`, which locks the stack, keeps the index to
 * come and asks the view to animate; moveFinished then commits that index, puts the value back to
 * 0.5 and unlocks. Moves count `m_currentIndex` up or down without wrapping, and reduce turns it
 * into a position where one is needed.
 */
#include "feature/recommend/custom_layout_state.h"

#include <algorithm>
#include <cmath>

namespace RecommendSwipe {

int transformCount(int cards)
{
    if (cards <= 0) {
        return 0;
    }
    return cards == 1 ? 2 : 2 * cards + 1;
}

// With 3 cards, positions 0 to 2 show cards 0 to 2, position 3 the end card, and 4 to 6 cards 0 to
// 2 again. With one card, position 1 is the end card.
int transFormIndex(int position, int cards)
{
    if (cards == 1) {
        return position == 0 ? 0 : -1;
    }
    if (position >= 0 && position < cards) {
        return position;
    }
    if (position > cards && position <= 2 * cards) {
        return position - cards - 1;
    }
    return -1;
}

int reduce(qint64 index, int count)
{
    if (count <= 0) {
        return 0;
    }
    // The remainder keeps the sign of `index` in C++, so -1 with a count of 7 gives -1 and is
    // lifted to 6.
    const qint64 r = index % count;
    return int(r < 0 ? r + count : r);
}

CustomLayoutOption customLayoutOption(double maxHeight, double cardHeight, double topInset)
{
    const double front = (topInset - 40) / 2;
    CustomLayoutOption option;
    // The fourth offset gives slot 2 somewhere to go when the stack moves back. For heights 600
    // and 400 and an inset of 60, `front` is 10 and the offsets are -600, 10, 385 and 1200.
    option.translate = { -maxHeight, front, cardHeight + front + 15 - 0.1 * cardHeight, 2 * maxHeight };
    option.scale = { 0.6, 1.0, 0.8 };
    option.opacity = { 0.5, 1.0, 0.5 };
    return option;
}

double layoutValue(const QList<double> &values, int i, double x)
{
    if (i < 0 || i >= values.size()) {
        return 0;
    }
    if (x >= 0.5) {
        return i < values.size() - 1 ? values[i] + (values[i + 1] - values[i]) * (x - 0.5) * 2 : values[i];
    }
    return i > 0 ? values[i] - (values[i] - values[i - 1]) * (0.5 - x) * 2 : values[i];
}

Snap snapFor(double value, double velocity)
{
    // Tested first, so a card dragged to 0.8 goes to the previous one even when it is released
    // with a fast upward fling.
    if (value >= 0.75 || velocity > CustomLayoutState::kFlingVelocity) {
        return Snap::previous;
    }
    if (value < 0.25 || velocity < -CustomLayoutState::kFlingVelocity) {
        return Snap::next;
    }
    return Snap::rest;
}

} // namespace RecommendSwipe

using namespace RecommendSwipe;

CustomLayoutState::CustomLayoutState(QObject *parent)
    : QObject(parent)
{
}

void CustomLayoutState::setCardCount(int cards)
{
    if (cards == m_cards) {
        return;
    }
    m_cards = std::max(0, cards);
    // The number of positions has changed, so the start is worked out anew: -1 means position 6
    // with 3 cards but 10 with 5. This also takes the stack back to its start.
    setStartIndex(m_startIndex);
    Q_EMIT layoutChanged();
}

void CustomLayoutState::setStartIndex(int index)
{
    m_startIndex = index;
    // -1 (the end card in front when the stack was last built) starts at the last position.
    m_activeIndex = reduce(index, itemCount());
    m_currentIndex = m_activeIndex;
    Q_EMIT layoutChanged();
    Q_EMIT currentIndexChanged();
}

void CustomLayoutState::setValue(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped == m_value) {
        return;
    }
    m_value = clamped;
    Q_EMIT valueChanged();
}

int CustomLayoutState::cardAt(int slot, qint64 current) const
{
    // The option's start index of -1 puts slot 1 on `current`. With 3 cards and `current` 0, slot
    // 0 reduces -1 to position 6 and shows card 2, slot 1 card 0 and slot 2 card 1.
    const int position = reduce(current + m_option.startIndex + slot, itemCount());
    return transFormIndex(position, m_cards);
}

void CustomLayoutState::setLayout(double maxHeight, double cardHeight, double topInset)
{
    m_option = customLayoutOption(maxHeight, cardHeight, topInset);
    Q_EMIT layoutChanged();
}

double CustomLayoutState::offsetAt(int slot, double value) const
{
    return layoutValue(m_option.translate, slot, value);
}

double CustomLayoutState::scaleAt(int slot, double value) const
{
    return layoutValue(m_option.scale, slot, value);
}

double CustomLayoutState::opacityAt(int slot, double value) const
{
    return layoutValue(m_option.opacity, slot, value);
}

void CustomLayoutState::panStart(double globalY, double timeMs)
{
    if (m_locked) {
        return;
    }
    m_dragging = true;
    // Updates are measured from this value and point, not added up step by step, so clamping at 0
    // or 1 builds up no error.
    m_dragStartValue = m_value;
    m_dragStartY = globalY;
    m_samples = { { globalY, timeMs } };
}

void CustomLayoutState::panUpdate(double globalY, double timeMs)
{
    // With an extent of 200, dragging 100 down from rest gives 0.5 + 100 / 200 / 2 = 0.75, just
    // enough for the previous card.
    const double extent = m_dragExtent > 0 ? m_dragExtent : m_boxWidth;
    if (m_locked || !m_dragging || extent <= 0) {
        return;
    }
    // Dragging by one extent moves the value by 0.5.
    setValue(m_dragStartValue + (globalY - m_dragStartY) / extent / 2);
    m_samples.append({ globalY, timeMs });
    while (m_samples.size() > 2) {
        m_samples.removeFirst();
    }
}

double CustomLayoutState::releaseVelocity(double nowMs) const
{
    // Entry 1 is the newest sample. A step of 10 px in 20 ms gives 500 px/s, which is not yet a
    // fling because snapFor asks for more than that.
    if (m_samples.size() < 2 || nowMs - m_samples[1].second > 100) {
        return 0;
    }
    const double dt = m_samples[1].second - m_samples[0].second;
    return dt > 0 ? (m_samples[1].first - m_samples[0].first) / dt * 1000 : 0;
}

void CustomLayoutState::panEnd(double velocityY)
{
    if (m_locked || !m_dragging) {
        return;
    }
    m_dragging = false;
    switch (snapFor(m_value, velocityY)) {
    case Snap::previous:
        _move(1.0, m_currentIndex - 1);
        break;
    case Snap::next:
        _move(0.0, m_currentIndex + 1);
        break;
    case Snap::rest:
        // Going back to rest also locks the stack until the view reports the end, but with no
        // index to commit.
        _move(0.5, std::nullopt);
        break;
    }
}

bool CustomLayoutState::wheel(double angleY, double pixelY, int phase, double timeMs)
{
    if (itemCount() <= 1) {
        return false;
    }
    // Counts as a mouse notch only without pixel delta or phase and with a whole multiple of 120;
    // anything else is treated as a touchpad step.
    const bool notch
        = pixelY == 0 && phase == Qt::NoScrollPhase && angleY != 0 && std::fmod(std::abs(angleY), kWheelNotch) == 0;
    if (notch) {
        // Turning the wheel away from the user scrolls up: the previous card, as the Up key.
        angleY > 0 ? previous() : next();
        return true;
    }
    // Without phases a gesture can only be told by its pause, so the time of each step is kept,
    // even after the gesture has moved the stack.
    const bool fresh
        = phase == Qt::ScrollBegin || (phase == Qt::NoScrollPhase && timeMs - m_wheelLastMs > kWheelGesturePauseMs);
    m_wheelLastMs = timeMs;
    if (fresh) {
        m_wheelTravel = 0;
        m_wheelSpent = false;
    }
    // A spent gesture still reports its events as used, so its remaining steps are swallowed here.
    if (m_wheelSpent || phase == Qt::ScrollEnd) {
        return true;
    }
    // Angle steps are converted at 40 px per 120 units: a step of 60 adds 20 px, and two of them
    // reach the threshold.
    m_wheelTravel += pixelY != 0 ? pixelY : angleY * kWheelGesturePixels / kWheelNotch;
    if (std::abs(m_wheelTravel) >= kWheelGesturePixels) {
        m_wheelSpent = true;
        m_wheelTravel > 0 ? previous() : next();
    }
    return true;
}

void CustomLayoutState::next()
{
    if (itemCount() > 1) {
        _move(0.0, m_currentIndex + 1);
    }
}

void CustomLayoutState::previous()
{
    if (itemCount() > 1) {
        _move(1.0, m_currentIndex - 1);
    }
}

void CustomLayoutState::_move(double target, std::optional<qint64> nextIndex)
{
    // A request during a running move is dropped, not queued.
    if (m_locked) {
        return;
    }
    m_locked = true;
    // Lock and index are set before the signals, since a directly connected handler may call
    // moveFinished at once.
    m_pendingIndex = nextIndex;
    Q_EMIT lockedChanged();
    Q_EMIT moveRequested(target);
}

void CustomLayoutState::moveFinished()
{
    if (!m_locked) {
        return;
    }
    // No pending index means the card just returned to rest, so only the lock is released.
    if (m_pendingIndex) {
        m_activeIndex = reduce(*m_pendingIndex, itemCount());
        const int card = transFormIndex(m_activeIndex, m_cards);
        m_currentIndex = *m_pendingIndex;
        m_pendingIndex.reset();
        // Value and index change together, so the new front card shows in place without a jump.
        m_value = 0.5;
        Q_EMIT valueChanged();
        Q_EMIT currentIndexChanged();
        Q_EMIT cardChanged(card);
    }
    // Released last, so a move requested from a direct handler of the signals above is still
    // dropped.
    m_locked = false;
    Q_EMIT lockedChanged();
}
