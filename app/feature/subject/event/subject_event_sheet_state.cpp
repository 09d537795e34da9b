/*
 * Moves the chat-room sheet between closed and open and keeps the flags that QML binds to in step
 * with it. Drag moves and animation ticks both reach the position through setValue, while taps,
 * drag ends and close requests lead to showCommentList or dismissCommentList. Those two set
 * m_isAnimating, start runTo and leave the final flags and signals to its callback. The flag must
 * be set before runTo, because the callback that clears it can run inside that call.
 */
#include "feature/subject/event/subject_event_sheet_state.h"

#include "common/track/track_enums.h"
#include "common/track/track_manager.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
int s_duration = 300;
} // namespace

SubjectEventSheetState::SubjectEventSheetState(QObject *parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setValue(value.toReal()); });
}

SubjectEventSheetState::~SubjectEventSheetState() = default;

void SubjectEventSheetState::setDurationForTest(int ms)
{
    s_duration = ms;
}

void SubjectEventSheetState::setScreenHeight(qreal height)
{
    if (qFuzzyCompare(m_screenHeight, height)) {
        return;
    }
    m_screenHeight = height;
    Q_EMIT changed();
    Q_EMIT valueChanged();
}

qreal SubjectEventSheetState::sheetTravel() const
{
    if (m_screenHeight <= 0) {
        return 0;
    }
    // At a height of 800 this gives 544 with the two-line strip and 586 with one line; a height
    // smaller than the fixed parts gives a negative travel, which dragUpdate refuses.
    return m_screenHeight - (m_stripExpanded ? 140 : 98) - 100 - 16;
}

void SubjectEventSheetState::setValue(qreal value)
{
    value = std::clamp<qreal>(value, 0, 1);
    // The + 1 is there because qFuzzyCompare compares relatively and is of no use near 0, where
    // the closed sheet sits.
    if (qFuzzyCompare(m_value + 1, value + 1)) {
        return;
    }
    m_value = value;
    Q_EMIT valueChanged();
}

void SubjectEventSheetState::setShowType(DetailPageCommentListShowType type)
{
    if (m_showType == type) {
        return;
    }
    m_showType = type;
    Q_EMIT changed();
    if (type == DetailPageCommentListShowType::needDismissing) {
        dismissCommentList();
    }
}

void SubjectEventSheetState::setCommentListShowType(int type)
{
    if (type < DetailPageCommentListShowType::inactive || type > DetailPageCommentListShowType::needDismissing) {
        return;
    }
    setShowType(DetailPageCommentListShowType(type));
}

void SubjectEventSheetState::runTo(qreal target, std::function<void()> done)
{
    m_animation->stop();
    // Drops the callback of a run that was cut short, so only the newest run's done can fire.
    disconnect(m_animation, &QVariantAnimation::finished, this, nullptr);
    // Like a controller run from where it stands: the remaining share of the full duration.
    const int duration = int(s_duration * std::abs(target - m_value));
    // Going from 0.75 to 1 takes 75 of 300 ms; a remainder under 1 ms ends here, and done then
    // runs before runTo returns.
    if (duration <= 0) {
        setValue(target);
        done();
        return;
    }
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->setDuration(duration);
    connect(m_animation, &QVariantAnimation::finished, this, [this, target, done = std::move(done)] {
        const std::function<void()> callback = done; // the connection goes away below
        disconnect(m_animation, &QVariantAnimation::finished, this, nullptr);
        setValue(target);
        callback();
    });
    m_animation->start();
}

void SubjectEventSheetState::showCommentList(bool autoShowKeyBoard)
{
    if (!m_hasChatRoom || m_isAnimating) {
        return;
    }
    m_isAnimating = true;
    m_maskShown = true;
    m_commentListVisible = true;
    // Written directly instead of through setShowType, so that one changed announces all four
    // fields.
    m_showType = DetailPageCommentListShowType::showAnimating;
    Q_EMIT changed();
    runTo(1, [this, autoShowKeyBoard] {
        m_showType = autoShowKeyBoard ? DetailPageCommentListShowType::showComplicateNeedShowKeyBoard
                                      : DetailPageCommentListShowType::showComplicate;
        m_isAnimating = false;
        Q_EMIT changed();
        TrackManager::page(TrackPage::chatRoom);
        Q_EMIT shown();
    });
}

void SubjectEventSheetState::dismissCommentList()
{
    if (m_isAnimating) {
        return;
    }
    m_isAnimating = true;
    Q_EMIT changed();
    runTo(0, [this] {
        // The layer and the mask go only once the sheet is at 0, so they stay visible while it
        // slides down.
        m_commentListVisible = false;
        m_maskShown = false;
        m_isAnimating = false;
        m_showType = DetailPageCommentListShowType::inactive;
        Q_EMIT changed();
        Q_EMIT dismissed();
    });
}

void SubjectEventSheetState::trackChatRoomClick()
{
    TrackManager::ClickArgs args;
    args.topicId = m_topicId;
    args.page = TrackPage::topicDetailEvent;
    TrackManager::click(TrackClick::chatRoom, args);
}

void SubjectEventSheetState::tapStrip()
{
    trackChatRoomClick();
    showCommentList(!m_roomHasContent);
}

void SubjectEventSheetState::dragStart()
{
    if (!m_hasChatRoom) {
        return;
    }
    // m_isAnimating stays false during a drag; otherwise dragUpdate and the show or dismiss at
    // dragEnd would be refused.
    m_maskShown = true;
    m_commentListVisible = true;
    Q_EMIT changed();
    trackChatRoomClick();
}

void SubjectEventSheetState::dragUpdate(qreal delta)
{
    // Before the layer has been laid out there is no travel to turn the move into a position.
    if (!m_commentListVisible || m_isAnimating || sheetTravel() <= 0) {
        return;
    }
    // With a travel of 544, a move of -136 adds 0.25 to the position.
    setValue(m_value - delta / sheetTravel());
}

void SubjectEventSheetState::dragEnd(qreal velocity)
{
    if (!m_commentListVisible) {
        return;
    }
    if (velocity < 0) {
        showCommentList(false);
    } else {
        dismissCommentList();
    }
}

void SubjectEventSheetState::scrolled(qreal offset)
{
    if (m_stripExpanded && m_hasChatRoom && offset >= 180) {
        m_stripExpanded = false;
        Q_EMIT changed();
        // A shorter strip lengthens the travel, which moves sheetTop even though m_value stays the
        // same.
        Q_EMIT valueChanged();
    }
}
