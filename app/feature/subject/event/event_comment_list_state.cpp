/*
 * Runs the chat-room page between the list widget and the comment view model. Row and bar actions
 * pass the comment gate where they write, open a sheet, and come back through callbacks that
 * change the view model and then scroll to the result. Position changes from the list drive paging
 * and the end-of-list line, while exposures gather in two batches that are reported at scroll end
 * or all together. The sheets can outlive the page, so their callbacks hold it weakly, and
 * dispose() sets a flag that later scrolling and paging respect.
 */
#include "feature/subject/event/event_comment_list_state.h"

#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/widgets/half_screen/half_screen.h"
#include "feature/comment/comment_input_page.h"
#include "feature/comment/comment_util.h"
#include "feature/comment/detail_page_comment_list_show_type.h"
#include "feature/subject/event/chat_room_holder.h"

#include <QTimer>

namespace {
// Read at each refresh(), so a test must set it before that call.
int g_reportDelayMs = 800;

QObject *contextOr(QObject *context)
{
    return context ? context : GlobalScreenUtils::context();
}
} // namespace

// With 8 rows visible of 10 the ratio is 0.8 and the row goes to the top (0.0); with 4 of 10 it
// goes to the middle (0.5). A total of zero or less returns early, which also keeps the division
// valid.
double replyJumpAlignment(int visibleRows, int totalCommentAndReplyCount)
{
    if (totalCommentAndReplyCount <= 0) {
        return 0;
    }
    return double(visibleRows) / double(totalCommentAndReplyCount) >= 0.8 ? 0.0 : 0.5;
}

void EventCommentListState::setReportDelayForTest(int ms)
{
    g_reportDelayMs = ms;
}

EventCommentListState::EventCommentListState(QObject *parent)
    : QObject(parent)
    , m_vm(new SubjectEventCommentListVM(this))
    , m_scroller(new ItemScrollController(this))
    , m_positions(new ItemPositionsNotifier(this))
{
    const auto text = [](const QString &id) { return id; };
    m_voteElements = std::make_shared<QZTrackViewElements<QString>>(
        TrackView::chatRoom, QStringLiteral("|||"), text, QStringLiteral("3"));
    m_commentElements = std::make_shared<QZTrackViewElements<QString>>(
        TrackView::chatRoom, QStringLiteral("|||"), text, QStringLiteral("2"));
    // Both batches are also held together here, so that reportAll() and dispose() reach them with
    // one call, while scrollEnded() still treats them apart.
    m_tracks.add(m_voteElements);
    m_tracks.add(m_commentElements);
    connect(m_vm, &SubjectEventCommentListVM::rebuilt, this, &EventCommentListState::changed);
    connect(m_positions, &ItemPositionsNotifier::positionsChanged, this, &EventCommentListState::positionsChanged);
}

EventCommentListState::~EventCommentListState()
{
    dispose();
}

ChatRoomHolder *EventCommentListState::datas() const
{
    return m_vm->datas();
}

void EventCommentListState::setDatas(ChatRoomHolder *datas)
{
    m_vm->setDatas(datas);
    Q_EMIT changed();
}

void EventCommentListState::setTopicId(const QString &topicId)
{
    if (m_vm->topicId != topicId) {
        m_vm->topicId = topicId;
        Q_EMIT changed();
    }
}

void EventCommentListState::refresh()
{
    m_vm->firstRefresh();
    // With this object as the timer's context, the report is dropped if the page is destroyed
    // before the delay ends.
    QTimer::singleShot(g_reportDelayMs, this, [this] { reportAll(); });
}

void EventCommentListState::setInputShowing(bool value)
{
    if (m_inputShowing != value) {
        m_inputShowing = value;
        Q_EMIT changed();
    }
}

void EventCommentListState::comment(QObject *context)
{
    commentTask(context);
}

// Coroutine behind comment(). The gate may take as long as the user needs, so both destruction and
// dispose() are checked before the sheet opens; either one ends the action silently.
QCoro::Task<void> EventCommentListState::commentTask(QPointer<QObject> context)
{
    QPointer<EventCommentListState> self(this);
    const bool allowed = co_await CommentUtil::get().canComment(context);
    if (!allowed || !self || self->m_disposed) {
        co_return;
    }
    self->commentType = CommentType::topic;
    // Set before the sheet opens and cleared by its dismissal, or below when no sheet could be
    // shown.
    self->setInputShowing(true);
    CommentInputArgs named;
    named.onDismissed = [self] {
        if (self) {
            self->setInputShowing(false);
        }
    };
    named.onTopicComment = [self](const TopicCommentBean &posted) {
        if (self) {
            self->commentPosted(posted);
        }
    };
    if (!showCommentInputPage(CommentType::topic, contextOr(context), self->topicId().toLongLong(), std::move(named))) {
        self->setInputShowing(false);
    }
}

void EventCommentListState::commentPosted(const TopicCommentBean &comment)
{
    // The comment goes to the view model even after dispose(); only the scroll to the top is
    // skipped then.
    m_vm->insertComment(comment);
    if (!m_disposed) {
        tryJumpTo(0);
    }
}

void EventCommentListState::reply(QObject *context, int row)
{
    const QVariant bean = m_vm->rowBean(row);
    const TopicCommentBean target = bean.value<TopicCommentBean>();
    // A row that holds no comment or reply gives a bean without an id, and there is nothing to
    // answer.
    if (target.primaryId().isEmpty()) {
        return;
    }
    replyTask(context, target);
}

// The target is taken by value: the rows can be rebuilt while the gate is open, and a reference
// into them would not survive that.
QCoro::Task<void> EventCommentListState::replyTask(QPointer<QObject> context, TopicCommentBean target)
{
    QPointer<EventCommentListState> self(this);
    const bool allowed = co_await CommentUtil::get().canComment(context);
    if (!allowed || !self || self->m_disposed) {
        co_return;
    }
    self->commentType = CommentType::reply;
    TrackManager::ClickArgs click;
    click.page = TrackPage::chatRoom;
    click.topicId = self->topicId();
    TrackManager::click(TrackClick::replyButton, click);
    self->setInputShowing(true);
    CommentInputArgs named;
    // The sheet gets its own shared copy of the comment being answered, independent of the row.
    named.comment = std::make_shared<TopicCommentBean>(target);
    named.onDismissed = [self] {
        if (self) {
            self->setInputShowing(false);
        }
    };
    named.onCommentReply = [self](const TopicCommentBean &posted) {
        if (self) {
            self->replyPosted(posted);
        }
    };
    if (!showCommentInputPage(CommentType::reply, contextOr(context), self->topicId().toLongLong(), std::move(named))) {
        self->setInputShowing(false);
    }
}

void EventCommentListState::replyPosted(const TopicCommentBean &reply)
{
    m_vm->insertReply(reply);
    if (m_disposed) {
        return;
    }
    // Counted after the insertion, so the ratio for the alignment is taken against the room as it
    // now stands.
    const int total = m_vm->getTotalCommentAndReplyCount();
    const int visible = int(m_positions->positions().size());
    tryJumpTo(m_vm->replyJumpTarget(reply), replyJumpAlignment(visible, total));
}

void EventCommentListState::deleteRow(QObject *context, int row)
{
    if (!m_vm->rowIsOwn(row)) {
        return;
    }
    // A copy, because the callbacks below run after the sheet closes, when the row number may
    // point to something else.
    const TopicCommentBean target = m_vm->rowBean(row).value<TopicCommentBean>();
    m_vm->setRowSelected(row, true);
    auto *item = new HalfScreenItem(QStringLiteral("删除评论"));
    item->color = QColor::fromRgba(0xFFE84536);
    QPointer<EventCommentListState> self(this);
    const QString topic = topicId();
    // Captures values and not this object, so the choice is still reported when the page has gone.
    // The content is "0" for a cancel and "1" for a confirmed deletion.
    auto track = [topic, target](const QString &content) {
        TrackManager::ClickArgs click;
        click.page = TrackPage::chatRoom;
        click.content = content;
        click.commentId = target.primaryId();
        click.topicId = topic;
        TrackManager::click(TrackClick::deleteComment, click);
    };
    HalfScreenListOptions options;
    options.routeSettings = QStringLiteral("hlfDialogDeleteComment");
    options.onCancel = [track] { track(QStringLiteral("0")); };
    // The row is cleared when the sheet goes, whichever way: found again by its id, since the
    // rows may have moved meanwhile.
    auto clearSelected = [self, target] {
        if (!self || !self->datas()) {
            return;
        }
        // A reference, not a copy: the selection flags are cleared in the shared room itself.
        ChatRoomData &room = self->datas()->value();
        for (TopicCommentBean &c : room.comments) {
            if (!target.isReply() && c.commentId == target.commentId) {
                c.isSelected = false;
            }
        }
        if (target.isReply()) {
            // Replies are stored under the id of their parent comment, so only that comment's list
            // is searched.
            for (TopicCommentBean &r : room.replies[target.parentCommentId]) {
                if (r.id == target.id) {
                    r.isSelected = false;
                }
            }
        }
        // The flags were changed behind the view model's back, so it has to be told to refresh the
        // rows.
        self->m_vm->updateUI();
    };
    QZRouteResult *route = HalfScreen::showHalfScreenList(
        contextOr(context), { item },
        [self, target, track](HalfScreenItem *) {
            if (self) {
                if (target.isReply()) {
                    self->m_vm->deleteReply(target);
                } else {
                    self->m_vm->deleteComment(target);
                }
            }
            track(QStringLiteral("1"));
        },
        options);
    // Without a route nobody owns the item and no finished signal will come, so both the deletion
    // and the clearing of the row happen here. Otherwise the route becomes the item's parent and
    // frees it.
    if (!route) {
        delete item;
        clearSelected();
        return;
    }
    item->setParent(route);
    connect(route, &QZRouteResult::finished, this, clearSelected);
}

void EventCommentListState::toggleReplies(int commentIndex)
{
    const int row = m_vm->toggleReplies(commentIndex);
    // A negative row from the view model means there is nowhere to scroll to.
    if (row >= 0) {
        tryJumpTo(row);
    }
}

void EventCommentListState::tryJumpTo(int index, double alignment)
{
    if (m_positions->contains(index)) {
        return;
    }
    // Before the list has attached to the controller the jump is dropped, not kept for later.
    if (m_scroller->isAttached()) {
        m_scroller->jumpTo(index, alignment);
    }
}

void EventCommentListState::positionsChanged()
{
    if (m_disposed) {
        return;
    }
    // Asks for more once one of the last five rows is on screen: with 30 rows, from index 25 on.
    if (m_positions->lastIndex() >= m_vm->rowCount() - 5 && m_vm->hasMore()) {
        m_vm->loadMore();
    }
    // While the list is pulled past its end the line keeps its present state, since the edges
    // measured then are not those of the list at rest.
    if (!overscrolled) {
        adjustFooter();
    }
}

void EventCommentListState::adjustFooter()
{
    const bool next = adjustFooterValue(
        m_showNoMoreFooter, m_vm->getTotalCommentAndReplyCount(), m_positions->trailingEdges(), m_vm->rowCount());
    // Signals only a real change, as this runs on every movement of the list.
    if (next != m_showNoMoreFooter) {
        m_showNoMoreFooter = next;
        Q_EMIT changed();
    }
}

void EventCommentListState::voteExposed()
{
    if (!datas() || !datas()->value().vote) {
        return;
    }
    // The key joins topic and vote, "12_7" for vote 7 of topic 12; a vote without an id leaves the
    // part after the underscore empty.
    m_voteElements->add(topicId() + QLatin1Char('_') + datas()->value().vote->id.value_or(QString()));
}

void EventCommentListState::rowExposed(int row)
{
    const TopicCommentBean bean = m_vm->rowBean(row).value<TopicCommentBean>();
    if (!bean.primaryId().isEmpty()) {
        m_commentElements->add(bean.primaryId());
    }
}

void EventCommentListState::scrollEnded()
{
    // The vote batch goes out at each scroll end, but comments wait until at least ten have
    // gathered. With seven collected nothing is sent, and they stay for a later scroll end or
    // reportAll().
    m_voteElements->reportElements(false);
    if (m_commentElements->count() >= 10) {
        m_commentElements->reportElements(false);
    }
}

void EventCommentListState::reportAll()
{
    m_tracks.reportElements(false);
}

void EventCommentListState::voted()
{
    if (datas()) {
        datas()->voted(topicId());
    }
}

void EventCommentListState::dispose()
{
    // May be called by the page and again by the destructor; the second call does nothing.
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_vm->dispose();
    m_tracks.dispose();
}

void EventCommentListState::trackCommentClick()
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::chatRoom;
    TrackManager::click(TrackClick::comment, click);
}

bool EventCommentListState::canTouch(int showType, double dragOffset) const
{
    const auto type = DetailPageCommentListShowType(showType);
    // Both conditions must hold: one of the two fully shown states, and a drag offset of exactly
    // zero, so the slightest pull already blocks touches.
    return (type == DetailPageCommentListShowType::showComplicate
               || type == DetailPageCommentListShowType::showComplicateNeedShowKeyBoard)
        && dragOffset == 0;
}
