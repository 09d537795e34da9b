/*
 * Turns the room's vote and comments into a flat list of lines and rolls a small window over it.
 * The cycle is scheduleStep(), the rest timer, startScroll(), the scroll animation and
 * finishStep(), which moves the offset on and schedules the next step. The offset only grows and
 * is wrapped by the line count when read, so the list can change under it. A second animation
 * shrinks the window from two lines to one, and setRunning() holds and continues whichever of the
 * three clocks is active.
 */
#include "feature/subject/event/subject_auto_scroll_comments_state.h"

#include "feature/subject/event/chat_room_holder.h"

#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {
// Shared by all strips. The rest and the roll read their values again at each step, so a change
// also reaches existing objects from their next step on.
int s_restMs = 2000;
int s_scrollMs = 500;
int s_collapseMs = 300;
} // namespace

SubjectAutoScrollCommentsState::SubjectAutoScrollCommentsState(QObject *parent)
    : QObject(parent)
    , m_rest(new QTimer(this))
    , m_scrollAnimation(new QVariantAnimation(this))
    , m_collapseAnimation(new QVariantAnimation(this))
{
    m_rest->setSingleShot(true);
    m_rest->setInterval(s_restMs);
    connect(m_rest, &QTimer::timeout, this, &SubjectAutoScrollCommentsState::startScroll);

    m_scrollAnimation->setStartValue(0.0);
    m_scrollAnimation->setEndValue(1.0);
    m_scrollAnimation->setDuration(s_scrollMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scroll = v.toReal();
        Q_EMIT geometryChanged();
    });
    connect(m_scrollAnimation, &QVariantAnimation::finished, this, &SubjectAutoScrollCommentsState::finishStep);

    // No start value here: setStripExpanded() sets it to the current progress just before
    // starting.
    m_collapseAnimation->setEndValue(1.0);
    m_collapseAnimation->setDuration(s_collapseMs);
    connect(m_collapseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_collapse = v.toReal();
        Q_EMIT geometryChanged();
    });
}

SubjectAutoScrollCommentsState::~SubjectAutoScrollCommentsState()
{
    dispose();
}

void SubjectAutoScrollCommentsState::setTimingForTest(int restMs, int scrollMs, int collapseMs)
{
    s_restMs = restMs;
    s_scrollMs = scrollMs;
    s_collapseMs = collapseMs;
}

void SubjectAutoScrollCommentsState::resetTimingForTest()
{
    setTimingForTest(2000, 500, 300);
}

void SubjectAutoScrollCommentsState::setChatRoomData(ChatRoomHolder *holder)
{
    if (m_holder == holder) {
        return;
    }
    if (m_holder) {
        // Without this, changes in the former room would go on rebuilding the lines.
        disconnect(m_holder, nullptr, this, nullptr);
    }
    m_holder = holder;
    if (holder) {
        connect(holder, &ChatRoomHolder::changed, this, &SubjectAutoScrollCommentsState::rebuildItems);
    }
    rebuildItems();
}

void SubjectAutoScrollCommentsState::rebuildItems()
{
    if (m_disposed) {
        return;
    }
    // The offset is deliberately not reset: the window keeps its place when comments arrive, and
    // the wrap in column() and visibleIndexes() keeps it in range when the list gets shorter.
    m_items.clear();
    if (m_holder) {
        const ChatRoomData &room = m_holder->value();
        if (room.vote) {
            m_items.push_back({ QString(), room.vote->titleText(), true });
        }
        for (const TopicCommentBean &comment : room.comments) {
            const QString avatar = comment.user.isSet() ? comment.user.get().avatarText() : QString();
            m_items.push_back({ avatar, comment.contentText(), false });
        }
    }
    // A short room makes the window one line tall; nothing makes it two lines again.
    if (m_items.size() < 2 && m_collapse < 1) {
        // Stopped first, or a collapse under way would write its next value over the 1 set here.
        m_collapseAnimation->stop();
        m_collapse = 1;
        Q_EMIT geometryChanged();
    }
    Q_EMIT itemsChanged();
    scheduleStep();
}

void SubjectAutoScrollCommentsState::setStripExpanded(bool expanded)
{
    if (m_stripExpanded == expanded) {
        return;
    }
    const bool wasExpanded = m_stripExpanded;
    m_stripExpanded = expanded;
    Q_EMIT itemsChanged();
    Q_EMIT geometryChanged();
    if (wasExpanded && !expanded && !m_disposed) {
        if (m_collapse < 1) {
            m_collapseAnimation->stop();
            m_collapseAnimation->setStartValue(m_collapse);
            // The time shrinks with the way left, which keeps the speed even: from a progress of
            // 0.5 the collapse takes 150 of the 300 ms.
            m_collapseAnimation->setDuration(int(s_collapseMs * (1 - m_collapse)));
            m_collapseAnimation->start();
        }
        // Two lines stand still in an expanded window, so no step may be waiting; once only one
        // line shows, they have to start rolling.
        scheduleStep();
    }
}

void SubjectAutoScrollCommentsState::scheduleStep()
{
    // The pending flag stays set through rest and movement, so rebuilds in between cannot queue a
    // second step.
    if (m_disposed || m_items.size() < 2 || m_stepPending) {
        return;
    }
    if (m_items.size() == 2 && m_stripExpanded) {
        return;
    }
    m_stepPending = true;
    if (m_running) {
        m_rest->start(s_restMs);
    } else {
        // While held, the whole rest is noted down, and setRunning(true) starts the timer with it.
        m_restLeft = s_restMs;
    }
}

void SubjectAutoScrollCommentsState::setRunning(bool running)
{
    if (m_running == running) {
        return;
    }
    m_running = running;
    Q_EMIT runningChanged();
    if (m_disposed) {
        return;
    }
    const QList<QVariantAnimation *> animations { m_scrollAnimation, m_collapseAnimation };
    if (!running) {
        if (m_rest->isActive()) {
            m_restLeft = m_rest->remainingTime();
            m_rest->stop();
        }
        // Only running animations are paused, so that resuming later does not start one that had
        // already stopped.
        for (QVariantAnimation *animation : animations) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->pause();
            }
        }
        return;
    }
    for (QVariantAnimation *animation : animations) {
        if (animation->state() == QAbstractAnimation::Paused) {
            animation->resume();
        }
    }
    if (m_restLeft >= 0) {
        // A rest is taken up only if its step is still wanted. Held with 800 ms left, it fires 800
        // ms after the strip runs again.
        if (m_stepPending) {
            m_rest->start(m_restLeft);
        }
        m_restLeft = -1;
    }
}

void SubjectAutoScrollCommentsState::startScroll()
{
    if (!m_stepPending || m_disposed) {
        return;
    }
    m_scrollAnimation->setDuration(s_scrollMs);
    m_scrollAnimation->start();
}

void SubjectAutoScrollCommentsState::finishStep()
{
    if (m_disposed) {
        return;
    }
    // The flag is read at the end of the roll, as columnTop() reads it during the roll, so a strip
    // collapsed midway finishes as a one-line step.
    m_offset += m_stripExpanded ? 2 : 1;
    // Goes back to zero together with the new offset: the lines that rolled into view are now the
    // first of the column, so the picture stays in place.
    m_scroll = 0;
    m_stepPending = false;
    Q_EMIT itemsChanged();
    Q_EMIT geometryChanged();
    Q_EMIT stepped();
    scheduleStep();
}

qreal SubjectAutoScrollCommentsState::columnTop() const
{
    // Halfway through an expanded step the column stands at -0.5 * 84 = -42, one line up.
    const qreal distance = m_stripExpanded ? 2 * kStep : kStep;
    return -m_scroll * distance;
}

QVariantList SubjectAutoScrollCommentsState::column() const
{
    QVariantList lines;
    if (m_items.empty()) {
        return lines;
    }
    // Four lines cover the two in view and the two that can roll in. With three items and offset 2
    // the indexes are 2, 0, 1, 2; short lists simply repeat.
    for (int i = 0; i < 4; ++i) {
        const ScrollRowItem &item = m_items[size_t((m_offset + i) % count())];
        lines.append(QVariantMap { { QStringLiteral("url"), item.url }, { QStringLiteral("text"), item.text },
            { QStringLiteral("isVote"), item.isVote } });
    }
    return lines;
}

std::vector<int> SubjectAutoScrollCommentsState::visibleIndexes() const
{
    std::vector<int> shown;
    if (m_items.empty()) {
        return shown;
    }
    // A window still shrinking counts as two lines until the collapse is complete.
    const int lines = m_collapse >= 1 ? 1 : 2;
    for (int i = 0; i < lines; ++i) {
        shown.push_back((m_offset + i) % count());
    }
    return shown;
}

bool SubjectAutoScrollCommentsState::bumpCovers(qreal x, qreal y)
{
    // The picture is symmetric; its left half is the cubic curve (0, 25) (18, 25) (22, 0) (56.5, 0),
    // along which x grows with the curve's parameter, so the parameter at x is found by halving.
    const qreal fromEdge = kBumpWidth / 2 - std::abs(x - kBumpWidth / 2);
    // Mirrors the right half onto the left: x = 100 gives 13, the same as x = 13. Zero or less
    // lies on or outside the edge.
    if (fromEdge <= 0 || y < 0 || y > kBumpHeight) {
        return false;
    }
    qreal low = 0;
    qreal high = 1;
    // Twenty halvings narrow the parameter to about a millionth.
    for (int i = 0; i < 20; ++i) {
        const qreal t = (low + high) / 2;
        const qreal u = 1 - t;
        const qreal curveX = 3 * u * u * t * 18 + 3 * u * t * t * 22 + t * t * t * kBumpWidth / 2;
        (curveX < fromEdge ? low : high) = t;
    }
    const qreal u = 1 - low;
    // Height of the curve at the parameter found. At 0.5 the curve has x of about 22 and a top of
    // 25 * 0.25 * 2 = 12.5, so there only y from 12.5 down to 25 is covered.
    const qreal top = kBumpHeight * u * u * (u + 3 * low);
    return y >= top;
}

void SubjectAutoScrollCommentsState::dispose()
{
    if (m_disposed) {
        return;
    }
    // Set before the stops, so that a late timer, animation or room signal finds it and returns.
    // Nothing clears it again.
    m_disposed = true;
    m_stepPending = false;
    m_restLeft = -1;
    m_rest->stop();
    m_scrollAnimation->stop();
    m_collapseAnimation->stop();
    if (m_holder) {
        disconnect(m_holder, nullptr, this, nullptr);
    }
}
