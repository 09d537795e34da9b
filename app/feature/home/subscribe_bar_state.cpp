/*
 * Turns drag values into the height of the home top bar's header and records topic tab selections.
 * Drags and timer ticks both go through setDragValue, whose applyChange clamps the height and
 * derives the touch status that tells a running animation when to stop. A page change takes two
 * calls: listenPageChanged stores the pending index, then switchToCurrentIndex acts on it. Seen
 * content times live in SpUtils under the key the topic pages also use.
 */
#include "feature/home/subscribe_bar_state.h"

#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/sp_utils.h"
#include "feature/home/subscribe_base_state.h"

#include <optional>

namespace {
std::optional<double> s_upThreshold;
}

SubscribeBarState::SubscribeBarState(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &SubscribeBarState::tick);
}

double SubscribeBarState::upThreshold()
{
    // The first read fixes the value for all instances, including the 900 used when no screen
    // height is known yet.
    if (!s_upThreshold) {
        s_upThreshold = GlobalScreenUtils::screenH() > 0 ? GlobalScreenUtils::screenH() : 900.0;
    }
    return *s_upThreshold;
}

void SubscribeBarState::setUpThresholdForTest(double value)
{
    s_upThreshold = value;
}

double SubscribeBarState::headerOpacity() const
{
    if (m_height >= kMaxHeight) {
        return 1.0;
    }
    return std::max(0.0, m_height / kMaxHeight - 0.2);
}

double SubscribeBarState::titleOpacity() const
{
    const double o = m_height / kMaxHeight;
    return o > 0.5 ? o : 0.0;
}

void SubscribeBarState::setDragValue(double v)
{
    // Zero just rearms the value. Outside an animation, positive values count above the threshold
    // and negative ones beyond -50, so -80 gives a change of -30 and lowers the height by 3.
    // During an animation the whole value counts.
    m_dragValue = v;
    if (v == 0) {
        Q_EMIT changed();
        return;
    }
    std::optional<double> change;
    if (m_isAnimating) {
        change = v;
    } else if (v > 0) {
        if (v > upThreshold()) {
            change = v - upThreshold();
        }
    } else if (std::abs(v) > 50) {
        change = v + 50;
    }
    if (change) {
        applyChange(*change);
    }
    Q_EMIT changed();
}

void SubscribeBarState::applyChange(double change)
{
    m_height = std::clamp(m_height + change / 10, 0.0, kMaxHeight);
    if (m_height >= kMaxHeight) {
        m_touchStatus = m_settledStatus = expand;
    } else if (m_height <= 0) {
        m_touchStatus = m_settledStatus = collapsed;
    } else {
        // The settled status keeps the end the header last reached while it is between the two.
        m_touchStatus = moving;
    }
}

void SubscribeBarState::handleExpandAnimation()
{
    if (m_isAnimating) {
        return;
    }
    m_isAnimating = true;
    m_animation = Animation::expand;
    // Starting from zero makes the ticks 20, 40, 60 and so on: a collapsed header goes 2, 6, 12,
    // 20, 30, 40.
    setDragValue(0.0);
    m_timer.start();
}

void SubscribeBarState::handlePointerUpAnimation(double displacement)
{
    if (m_isAnimating || displacement == 0) {
        return;
    }
    // The drag value is kept, so ticks continue from it: released at -80, the next are -90 and
    // -100, taking 9 and then 10 off the height.
    m_isAnimating = true;
    m_animation = Animation::pointerUp;
    m_step = displacement > 0 ? 10 : -10;
    m_timer.start();
}

void SubscribeBarState::tick()
{
    if (m_animation == Animation::expand && (m_touchStatus == collapsed || m_touchStatus == moving)) {
        setDragValue(m_dragValue + 20);
        return;
    }
    if (m_animation == Animation::pointerUp && m_touchStatus == moving) {
        setDragValue(m_dragValue + m_step);
        return;
    }
    // Reached one tick after the header arrives at an end, or at once if it was already there.
    m_timer.stop();
    m_animation = Animation::none;
    m_isAnimating = false;
    Q_EMIT changed();
}

bool SubscribeBarState::barDragCounts(double dx, double dy) const
{
    return !(std::abs(dx) > std::abs(dy) || m_touchStatus == expand || dy <= 0);
}

void SubscribeBarState::barDragMove(double dx, double dy)
{
    if (barDragCounts(dx, dy)) {
        // Adding the threshold cancels its subtraction in setDragValue, so a dy of 30 raises the
        // height by 3.
        setDragValue(dy + upThreshold());
    }
}

void SubscribeBarState::barDragEnd(double dx, double dy)
{
    if (barDragCounts(dx, dy)) {
        handlePointerUpAnimation(dy);
    }
}

void SubscribeBarState::listenPageChanged(int index)
{
    m_pendingIndex = index;
    Q_EMIT changed();
}

void SubscribeBarState::switchToCurrentIndex(const QString &topicIdText, qint64 displayTime)
{
    bool isId = false;
    const qint64 topicId = topicIdText.toLongLong(&isId);
    TrackManager::ClickArgs args;
    args.page = TrackPage::subscribe;
    // The combined tab reports its click but leaves the last topic id in place.
    if (m_pendingIndex == 0) {
        args.content = QStringLiteral("1");
        TrackManager::click(TrackClick::topTab, args);
    } else if (m_pendingIndex > 0 && isId && topicId >= 0) {
        args.content = QStringLiteral("2");
        args.topicId = QString::number(topicId);
        TrackManager::click(TrackClick::topTab, args);
        m_currentTopicId = topicId;
        if (SpUtils::isOpen()) {
            const QString key = HomeTopicFeedPageState::displayTimeKey(QString::number(topicId));
            // The stored time never moves back, and the revision rises only on a real write.
            if (SpUtils::getInt(key).value_or(0) < displayTime) {
                SpUtils::setInt(key, displayTime);
                ++m_dotRevision;
            }
        }
    }
    Q_EMIT changed();
}

bool SubscribeBarState::showDot(const QString &topicId, qint64 displayTime) const
{
    // With no stored time, any positive display time shows the dot.
    const qint64 stored
        = SpUtils::isOpen() ? SpUtils::getInt(HomeTopicFeedPageState::displayTimeKey(topicId)).value_or(0) : 0;
    return stored < displayTime;
}

QString SubscribeBarState::getTopicTitle(const QString &title)
{
    return title.size() <= 5 ? title : title.left(5) + QStringLiteral("...");
}
