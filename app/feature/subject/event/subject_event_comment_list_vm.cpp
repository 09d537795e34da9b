/*
 * Turns one shared chat room into the flat list of rows a panel shows, and applies paging, reply
 * expansion, new entries and deletions to that room. The comments, replies and cursors live in the
 * ChatRoomHolder; rows() lays them out in order, and the row getters resolve a row number against
 * that layout at the moment they are called. A change to the room has to be followed by update(),
 * which describes the rows to the list model again. The server calls are coroutines that hold
 * guarded pointers to the panel and the holder, so an answer still reaches the room when the panel
 * has gone.
 */
#include "feature/subject/event/subject_event_comment_list_vm.h"

#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/log.h"
#include "feature/comment/comment_failure_text.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/subject_api.h"

#include <QSet>
#include <algorithm>

namespace {

// The pointer leads into the room's vector, so it is good only until a comment is inserted or
// erased. Look it up again after a co_await instead of keeping it.
TopicCommentBean *findComment(ChatRoomData &room, const QString &commentId)
{
    for (TopicCommentBean &c : room.comments) {
        if (c.commentId == commentId) {
            return &c;
        }
    }
    return nullptr;
}

// Its entries in the reply maps stay, out of reach.
void removeComment(ChatRoomData &room, const TopicCommentBean &comment)
{
    std::vector<TopicCommentBean> &list = room.comments;
    auto it = std::find_if(
        list.begin(), list.end(), [&](const TopicCommentBean &c) { return c.commentId == comment.commentId; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// The count falls together with the shown list, so the number still hidden stays the same: 3 shown
// of 6 becomes 2 of 5. A reply that is not among the shown ones still lowers the count.
void removeReply(ChatRoomData &room, const TopicCommentBean &reply)
{
    auto it = room.replies.find(reply.parentCommentId);
    if (it != room.replies.end()) {
        std::vector<TopicCommentBean> &list = *it;
        auto at = std::find_if(list.begin(), list.end(), [&](const TopicCommentBean &r) { return r.id == reply.id; });
        if (at != list.end()) {
            list.erase(at);
        }
    }
    if (TopicCommentBean *comment = findComment(room, reply.parentCommentId)) {
        comment->replyCount -= 1;
    }
}

enum RowRole {
    RowTypeRole = Qt::UserRole + 1,
    BeanRole,
    ToReplyRole,
    CanExpandRole,
    RestRole,
};

// The reader keeps a bare pointer to vm, so the model must not outlive it. The constructors call
// this while vm is still being built, which works because the pointer is only stored here. Roles
// are read from the room as it is when asked, not from a copy made by update().
CommentRowsModel *makeRows(SubjectEventCommentListVM *vm)
{
    return new CommentRowsModel(
        { { RowTypeRole, "rowType" }, { BeanRole, "bean" }, { ToReplyRole, "toReply" }, { CanExpandRole, "canExpand" },
            { RestRole, "rest" } },
        [vm](int row, int role) -> QVariant {
            switch (role) {
            case RowTypeRole:
                return vm->rowType(row);
            case BeanRole:
                return vm->rowBean(row);
            case ToReplyRole:
                return vm->rowIsReplyToReply(row);
            case CanExpandRole:
                return vm->rowCanExpand(row);
            default:
                return vm->rowRestReplyCount(row);
            }
        },
        vm);
}

// Joins name and avatar into one piece of a row's look. The 0x1f separator keeps the fields apart,
// so "ab" with "c" differs from "a" with "bc".
QString userLook(const TopicCommentUser *user)
{
    return user ? QString(user->nicknameText() + QChar(0x1f) + user->avatarText()) : QString();
}

} // namespace

SubjectEventCommentListVM::SubjectEventCommentListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_listRows(makeRows(this))
{
}

SubjectEventCommentListVM::SubjectEventCommentListVM(ChatRoomHolder *datas, QString topicId, QObject *parent)
    : QZSetStateBaseVM(parent)
    , topicId(std::move(topicId))
    , m_listRows(makeRows(this))
{
    // Comes after the member initialisers because it ends in update(), which needs m_listRows to
    // exist.
    setDatas(datas);
}

// Passing the holder already in use does nothing. The old holder is disconnected first, so that
// its later changes no longer reach this panel.
void SubjectEventCommentListVM::setDatas(ChatRoomHolder *datas)
{
    if (m_datas == datas) {
        return;
    }
    if (m_datas) {
        disconnect(m_datas, nullptr, this, nullptr);
    }
    m_datas = datas;
    if (datas) {
        // Remembering the current generation lets onRoomChanged() tell an ordinary change from a
        // room that was answered again.
        m_roomGeneration = datas->generation();
        connect(datas, &ChatRoomHolder::changed, this, &SubjectEventCommentListVM::onRoomChanged);
    }
    update();
}

void SubjectEventCommentListVM::onRoomChanged()
{
    // A room answered again (after a login change) carries the new session's own state; a
    // logged-out user's likes are marked on it, as when the panel opens.
    if (m_datas && m_datas->generation() != m_roomGeneration) {
        m_roomGeneration = m_datas->generation();
        if (!isDisposed()) {
            markLikes(m_datas->value().comments);
        }
    }
    update();
}

std::vector<TopicCommentBean> *SubjectEventCommentListVM::comments() const
{
    return m_datas ? &m_datas->value().comments : nullptr;
}

bool SubjectEventCommentListVM::hasVote() const
{
    return m_datas && m_datas->value().vote.has_value();
}

bool SubjectEventCommentListVM::hasMore() const
{
    return m_datas && m_datas->value().hasMore;
}

bool SubjectEventCommentListVM::commentsEmpty() const
{
    return !m_datas || m_datas->value().comments.empty();
}

// Describes each row by a key, which says which entry it is, and a look, which gathers what it
// displays. Anything new that a row shows has to be added to its look, or a change in that value
// alone leaves the description identical. Does nothing once the panel is disposed.
void SubjectEventCommentListVM::update()
{
    if (isDisposed()) {
        return;
    }
    std::vector<CommentRowsModel::Row> described;
    const std::vector<ChatRoomRow> all = rows();
    described.reserve(all.size());
    for (const ChatRoomRow &r : all) {
        const TopicCommentBean *bean = beanOf(r);
        QString key;
        QString look;
        switch (r.type) {
        case ChatRoomRowType::Vote:
            key = QStringLiteral("vote");
            break;
        case ChatRoomRowType::Divider:
            key = QStringLiteral("divider");
            break;
        case ChatRoomRowType::Footer:
            key = QStringLiteral("footer");
            // Packs two flags into one number: bit 0 for more pages, bit 1 for no comments. A room
            // with comments and a further page gives 1, an empty one without further pages gives
            // 2.
            look = QString::number(int(hasMore()) | int(commentsEmpty()) << 1);
            break;
        case ChatRoomRowType::Expand:
            key = QStringLiteral("e:");
            if (bean) {
                key += bean->commentId;
            }
            if (bean) {
                // The rest count depends on how many replies are shown as well as on replyCount,
                // so expanding or collapsing changes this look even when the comment itself is
                // unchanged.
                look = QStringList { QString::number(bean->replyCount), QString::number(int(bean->isLoadingReplies)),
                    QString::number(int(canExpand(*bean))), QString::number(getRestReplyCount(*bean)) }
                           .join(QChar(0x1f));
            }
            break;
        case ChatRoomRowType::Comment:
        case ChatRoomRowType::Reply:
            key = r.type == ChatRoomRowType::Reply ? QStringLiteral("r:") : QStringLiteral("c:");
            if (bean) {
                // A comment with commentId 7 gets "c::7", and a reply with id 9 and commentId 7
                // gets "r:9:7". Neither holds a row index, so the key survives entries being
                // inserted above.
                key += (r.type == ChatRoomRowType::Reply ? bean->id : QString()) + QLatin1Char(':') + bean->commentId;
            }
            if (bean) {
                look = QStringList { bean->contentText(), QString::number(int(bean->liked)),
                    QString::number(bean->likeCount), QString::number(bean->replyCount),
                    QString::number(int(bean->isSelected)), QString::number(bean->createTime.value_or(0)),
                    userLook(bean->user.raw() ? &*bean->user.raw() : nullptr),
                    userLook(bean->replyToUser ? &*bean->replyToUser : nullptr),
                    QString::number(int(isReplyToReply(*bean))) }
                           .join(QChar(0x1f));
            }
            break;
        }
        described.push_back({ key, look });
    }
    m_listRows->apply(std::move(described));
    rebuild();
}

void SubjectEventCommentListVM::notifyDatas()
{
    if (m_datas) {
        m_datas->execNotify();
    }
}

// Only for a logged-out user, whose likes are kept on the device. It only ever sets the flag: a
// comment missing from the stored ids keeps the state it came with, and the like count is left
// alone.
void SubjectEventCommentListVM::markLikes(std::vector<TopicCommentBean> &list) const
{
    if (!UserModel::get().isTokenEmpty()) {
        return;
    }
    const QStringList liked = AppScreenMedia::unLoginLikeIds();
    if (liked.isEmpty()) {
        return;
    }
    for (TopicCommentBean &c : list) {
        if (liked.contains(c.primaryId())) {
            c.liked = true;
        }
    }
}

// Sends no request: it marks the stored likes on the comments the room already holds and describes
// the rows.
void SubjectEventCommentListVM::firstRefresh()
{
    if (m_datas) {
        markLikes(m_datas->value().comments);
    }
    update();
}

// Appends the next page of comments. Returns at once while a page is already loading, so the same
// cursor is not requested twice by this panel. After a failure the room's cursor is unchanged, and
// the next call asks for the same page again.
QCoro::Task<void> SubjectEventCommentListVM::loadMore()
{
    if (isLoadingMore || !m_datas) {
        co_return;
    }
    ChatRoomData &room = m_datas->value();
    if (!room.hasMore) {
        update();
        co_return;
    }
    // Without a cursor there is no next page to ask for, so the room is marked as finished and
    // later calls stop at the check above.
    if (!room.cursor) {
        room.hasMore = false;
        update();
        co_return;
    }
    isLoadingMore = true;
    QPointer<SubjectEventCommentListVM> self(this);
    QPointer<ChatRoomHolder> holder(m_datas);
    const quint64 generation = m_datas->generation();
    // Cursor and topic are copied before the wait, because both the room and this object may be
    // destroyed while the request runs.
    const QString cursor = *room.cursor;
    const QString topic = topicId;
    // The exception is stored rather than handled in the catch block, so success and failure both
    // pass through the same lifetime checks below.
    std::exception_ptr failure;
    TopicMergeCommentsResult page;
    try {
        page = co_await loadMoreComments(cursor, topic);
    } catch (...) {
        failure = std::current_exception();
    }
    // The panel (and this object) may be gone; the shared room may be gone too, or answered again
    // for another user, whose room this page does not continue.
    const bool late = !self || self->isDisposed();
    if (holder && holder->generation() != generation) {
        // Clearing the guard makes every later step treat the outdated answer as having no room to
        // go to.
        holder = nullptr;
    }
    if (!failure && holder) {
        std::vector<TopicCommentBean> list = page.commentList.value_or(std::vector<TopicCommentBean> {});
        if (self) {
            self->markLikes(list);
        }
        // The room is fetched anew from the holder; the reference taken before the wait must not
        // be used here.
        ChatRoomData &now = holder->value();
        now.comments.insert(now.comments.end(), list.begin(), list.end());
        holder->execNotify();
        now.hasMore = page.hasMore.value_or(false);
        now.cursor = page.cursor;
    }
    // From here on members are touched, so a destroyed panel has to leave first. A panel that is
    // only disposed goes on, and its update() does nothing.
    if (!self) {
        co_return;
    }
    if (late && !failure && holder) {
        Q_EMIT self->lateAnswerApplied();
    }
    if (failure) {
        self->showToast(commentFailureText(failure));
    }
    self->isLoadingMore = false;
    self->update();
}

// Loads the next page of replies for one comment. The id is taken by value so that it stays alive
// in the coroutine while it waits. The cursor is the one left by the previous page, or a default
// string when none is stored.
QCoro::Task<void> SubjectEventCommentListVM::expandMoreReply(QString commentId, int index)
{
    if (!m_datas) {
        co_return;
    }
    ChatRoomData &room = m_datas->value();
    const QString cursor = room.replyCursors.value(commentId);
    Q_UNUSED(index);
    // The comment is found again by its id: a comment posted meanwhile moves every index.
    if (TopicCommentBean *comment = findComment(room, commentId)) {
        comment->isLoadingReplies = true;
    }
    update();
    QPointer<SubjectEventCommentListVM> self(this);
    QPointer<ChatRoomHolder> holder(m_datas);
    const quint64 generation = m_datas->generation();
    const QString topic = topicId;
    std::exception_ptr failure;
    TopicMergeCommentsResult page;
    try {
        page = co_await loadMoreReply(commentId, cursor, topic);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool late = !self || self->isDisposed();
    // A room answered again meanwhile shows its own replies, from their first page.
    if (holder && holder->generation() != generation) {
        holder = nullptr;
    }
    if (holder) {
        ChatRoomData &now = holder->value();
        if (!failure) {
            // The cursor moves on even when the page brings no replies.
            now.replyCursors.insert(commentId, page.cursor.value_or(QString()));
            if (page.replyList && !page.replyList->empty()) {
                std::vector<TopicCommentBean> shown = now.replies.value(commentId);
                // insertReply() puts new replies into this same list, so a later page can contain
                // one that is already shown. With a and b shown, a page of b and c adds only c.
                QSet<QString> seen;
                for (const TopicCommentBean &r : shown) {
                    seen.insert(r.id);
                }
                for (TopicCommentBean r : *page.replyList) {
                    if (seen.contains(r.id)) {
                        continue;
                    }
                    seen.insert(r.id);
                    // The parent id is set to the key of the list, because removeReply() uses it
                    // to find both the list and the comment to count down.
                    r.parentCommentId = commentId;
                    shown.push_back(std::move(r));
                }
                now.replies.insert(commentId, std::move(shown));
                holder->execNotify();
            }
        }
        // Searched again because the comment may have moved or been deleted during the wait. The
        // loading mark is cleared after a failure too, otherwise the row would stay in its loading
        // state.
        if (TopicCommentBean *comment = findComment(now, commentId)) {
            comment->isLoadingReplies = false;
        }
    }
    if (!self) {
        co_return;
    }
    if (late && !failure && holder) {
        Q_EMIT self->lateAnswerApplied();
    }
    if (failure) {
        self->showToast(commentFailureText(failure));
    }
    self->update();
}

// Hides all shown replies and resets the cursor to what an unopened comment has, so the next
// expansion starts from the first page again. replyCount is untouched, which makes canExpand()
// true again when there are replies.
void SubjectEventCommentListVM::shrinkMoreReply(const QString &commentId)
{
    if (!m_datas) {
        return;
    }
    ChatRoomData &room = m_datas->value();
    auto it = room.replies.find(commentId);
    if (it != room.replies.end()) {
        it->clear();
    }
    room.replyCursors.insert(commentId, QString());
    notifyDatas();
    update();
}

// The new comment goes to the front, which raises the index of every other comment by one. Indices
// held from before this call point at the wrong comment.
void SubjectEventCommentListVM::insertComment(const TopicCommentBean &comment)
{
    if (!m_datas) {
        return;
    }
    ChatRoomData &room = m_datas->value();
    room.comments.insert(room.comments.begin(), comment);
    notifyDatas();
    update();
}

// List and count grow together, so the number of hidden replies does not change: 2 shown of 5
// becomes 3 of 6, with 3 left either way. The list is created if the comment had none open.
void SubjectEventCommentListVM::insertReply(const TopicCommentBean &reply)
{
    if (!m_datas) {
        return;
    }
    ChatRoomData &room = m_datas->value();
    room.replies[reply.parentCommentId].push_back(reply);
    if (TopicCommentBean *comment = findComment(room, reply.parentCommentId)) {
        comment->replyCount += 1;
    }
    notifyDatas();
    update();
}

QCoro::Task<void> SubjectEventCommentListVM::deleteComment(TopicCommentBean comment)
{
    return deleteFromRoom(std::move(comment), false);
}

QCoro::Task<void> SubjectEventCommentListVM::deleteReply(TopicCommentBean reply)
{
    return deleteFromRoom(std::move(reply), true);
}

// Serves both kinds of deletion, one at a time: a call made while another runs returns without a
// message. The bean is a copy, since the room may change during the wait. The entry leaves the
// room only after the server call succeeds, and a failure changes nothing but the toast.
QCoro::Task<void> SubjectEventCommentListVM::deleteFromRoom(TopicCommentBean bean, bool reply)
{
    if (isDeleting) {
        co_return;
    }
    isDeleting = true;
    QPointer<SubjectEventCommentListVM> self(this);
    QPointer<ChatRoomHolder> holder(m_datas);
    std::exception_ptr failure;
    try {
        if (reply) {
            co_await deleteTopicCommentReply(bean.id);
        } else {
            co_await deleteTopicComment(bean.commentId);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && holder) {
        if (reply) {
            removeReply(holder->value(), bean);
        } else {
            removeComment(holder->value(), bean);
        }
        // Every view of the room redraws from this, not only this panel.
        holder->execNotify();
    }
    if (!self) {
        co_return;
    }
    self->showToast(failure ? commentFailureText(failure) : QStringLiteral("删除成功"));
    self->isDeleting = false;
    self->update();
}

std::vector<TopicCommentBean> SubjectEventCommentListVM::getReply(const QString &commentId) const
{
    if (!m_datas) {
        return {};
    }
    return m_datas->value().replies.value(commentId);
}

// Compares the replies shown with the server's count adjusted by local additions and deletions.
// With 2 shown of 5 it is true, with 5 of 5 false, and toggleReplies() then collapses instead.
bool SubjectEventCommentListVM::canExpand(const TopicCommentBean &comment) const
{
    return qint64(getReply(comment.commentId).size()) < comment.replyCount;
}

int SubjectEventCommentListVM::getRestReplyCount(const TopicCommentBean &comment) const
{
    return int(comment.replyCount - qint64(getReply(comment.commentId).size()));
}

TopicCommentBean SubjectEventCommentListVM::getCommentById(const QString &commentId) const
{
    if (m_datas) {
        if (TopicCommentBean *c = findComment(m_datas->value(), commentId)) {
            return *c;
        }
    }
    return TopicCommentBean {};
}

// True only when the reply answers another reply. Under parent 10, a replyToId of 10 answers the
// comment itself and gives false, while 12 gives true if the user replied to is known.
bool SubjectEventCommentListVM::isReplyToReply(const TopicCommentBean &bean)
{
    return bean.isReply() && bean.replyToUser.has_value() && bean.parentCommentId != bean.replyToId;
}

// Counts what is loaded: the comments plus their shown replies. Replies still hidden behind an
// Expand row are not included.
int SubjectEventCommentListVM::getTotalCommentAndReplyCount() const
{
    if (!m_datas) {
        return 0;
    }
    const ChatRoomData &room = m_datas->value();
    int total = int(room.comments.size());
    for (const TopicCommentBean &c : room.comments) {
        total += int(room.replies.value(c.commentId).size());
    }
    return total;
}

// Gives the comment's row counted from the first comment, leaving out the vote rows. It repeats
// the layout of rows(), so a change there has to be made here too. An unknown comment gives the
// last row of the comment block, or -1 when there are no comments.
int SubjectEventCommentListVM::getRealCommentPositionInList(const TopicCommentBean &comment) const
{
    if (!m_datas) {
        return -1;
    }
    const ChatRoomData &room = m_datas->value();
    int rows = 0;
    for (const TopicCommentBean &c : room.comments) {
        if (c.commentId == comment.commentId) {
            return rows;
        }
        // A comment takes its own row, one Expand row if it has replies, and one row per shown
        // reply. With 3 replies of which 2 are shown, the next comment starts 4 rows further down.
        rows += 1 + (c.replyCount > 0 ? 1 : 0) + int(room.replies.value(c.commentId).size());
    }
    return rows - 1;
}

// Counts from 1, so that adding it to the comment's row gives the reply's row. Returns 0 when no
// replies are shown, and the last shown position when this reply is not among them.
int SubjectEventCommentListVM::getRealReplyPositionInComment(const TopicCommentBean &reply) const
{
    const std::vector<TopicCommentBean> shown = getReply(reply.theParentCommentId());
    if (shown.empty()) {
        return 0;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].id == reply.id) {
            return int(i) + 1;
        }
    }
    return int(shown.size());
}

// The offset is one more than the rows above the comments, so the result is the row after the
// reply. With a vote, for the second reply of the first comment: 0 + 2 + 3 = 5, while the reply
// itself is row 4.
int SubjectEventCommentListVM::replyJumpTarget(const TopicCommentBean &reply) const
{
    const int p = getRealCommentPositionInList(getCommentById(reply.parentCommentId));
    const int r = getRealReplyPositionInComment(reply);
    return p + r + (hasVote() ? 3 : 1);
}

// Adds the Vote and Divider rows to the position within the comments. An index outside the list
// gives -1.
int SubjectEventCommentListVM::commentRow(int commentIndex) const
{
    const auto *list = comments();
    if (!list || commentIndex < 0 || commentIndex >= int(list->size())) {
        return -1;
    }
    return getRealCommentPositionInList((*list)[commentIndex]) + (hasVote() ? 2 : 0);
}

// The single definition of the row order. With a vote and one comment that has 3 replies, 2 of
// them shown, it gives Vote, Divider, Comment, Reply, Reply, Expand, Footer. Entries hold indices
// into the room, so the result is out of date as soon as the room changes.
std::vector<ChatRoomRow> SubjectEventCommentListVM::rows() const
{
    std::vector<ChatRoomRow> out;
    if (hasVote()) {
        out.push_back({ ChatRoomRowType::Vote });
        out.push_back({ ChatRoomRowType::Divider });
    }
    if (m_datas) {
        const ChatRoomData &room = m_datas->value();
        for (int i = 0; i < int(room.comments.size()); ++i) {
            const TopicCommentBean &c = room.comments[i];
            out.push_back({ ChatRoomRowType::Comment, i });
            if (c.replyCount == 0) {
                continue;
            }
            const int shown = int(room.replies.value(c.commentId).size());
            for (int r = 0; r < shown; ++r) {
                out.push_back({ ChatRoomRowType::Reply, i, r });
            }
            // Stays even when all replies are shown, since the same row then serves to collapse
            // them.
            out.push_back({ ChatRoomRowType::Expand, i });
        }
    }
    // Added without condition, so the list has at least this row even without a room.
    out.push_back({ ChatRoomRowType::Footer });
    return out;
}

TopicCommentBean *SubjectEventCommentListVM::beanAt(int row) const
{
    const std::vector<ChatRoomRow> all = rows();
    if (row < 0 || row >= int(all.size())) {
        return nullptr;
    }
    return beanOf(all[size_t(row)]);
}

// An Expand row resolves to the comment it belongs to; Vote, Divider and Footer give null. The
// pointer leads into the live room, so writing through it changes the shared data, and it must not
// be kept across an insertion or removal.
TopicCommentBean *SubjectEventCommentListVM::beanOf(const ChatRoomRow &r) const
{
    if (!m_datas) {
        return nullptr;
    }
    ChatRoomData &room = m_datas->value();
    if (r.commentIndex < 0 || r.commentIndex >= int(room.comments.size())) {
        return nullptr;
    }
    TopicCommentBean &comment = room.comments[r.commentIndex];
    if (r.type == ChatRoomRowType::Comment || r.type == ChatRoomRowType::Expand) {
        return &comment;
    }
    if (r.type == ChatRoomRowType::Reply) {
        auto it = room.replies.find(comment.commentId);
        if (it != room.replies.end() && r.replyIndex < int(it->size())) {
            return &(*it)[r.replyIndex];
        }
    }
    return nullptr;
}

int SubjectEventCommentListVM::rowType(int row) const
{
    const std::vector<ChatRoomRow> all = rows();
    // A row outside the list reads as a Footer, which needs no bean.
    return row >= 0 && row < int(all.size()) ? int(all[row].type) : int(ChatRoomRowType::Footer);
}

int SubjectEventCommentListVM::rowCommentIndex(int row) const
{
    const std::vector<ChatRoomRow> all = rows();
    return row >= 0 && row < int(all.size()) ? all[row].commentIndex : -1;
}

QVariant SubjectEventCommentListVM::rowBean(int row) const
{
    const TopicCommentBean *bean = beanAt(row);
    return QVariant::fromValue(bean ? *bean : TopicCommentBean {});
}

bool SubjectEventCommentListVM::rowIsReplyToReply(int row) const
{
    const TopicCommentBean *bean = beanAt(row);
    return bean && isReplyToReply(*bean);
}

bool SubjectEventCommentListVM::rowCanExpand(int row) const
{
    const TopicCommentBean *bean = beanAt(row);
    return bean && canExpand(*bean);
}

int SubjectEventCommentListVM::rowRestReplyCount(int row) const
{
    const TopicCommentBean *bean = beanAt(row);
    return bean ? getRestReplyCount(*bean) : 0;
}

// Needs a login, loaded user info and a known author. An author without an id is compared as -1.
bool SubjectEventCommentListVM::rowIsOwn(int row) const
{
    const TopicCommentBean *bean = beanAt(row);
    const auto info = UserModel::get().getUserInfo();
    return bean && info && UserModel::get().isTokenNotEmpty() && bean->user.raw()
        && info->uid == bean->user.raw()->userId.raw().value_or(-1);
}

// Writes the new state into the shared room but sends no request and does not notify the holder.
// Values that are already set return early.
void SubjectEventCommentListVM::setRowLike(int row, bool liked, qint64 likeCount)
{
    TopicCommentBean *bean = beanAt(row);
    if (!bean || (bean->liked == liked && bean->likeCount == likeCount)) {
        return;
    }
    bean->liked = liked;
    bean->likeCount = likeCount;
    // The rows learn what the button shows now. Left with the look from before the tap, a room
    // answered again with that very look (another account's, after a login) would tell the row
    // nothing, and its button would go on showing the old session's like.
    update();
}

void SubjectEventCommentListVM::setRowSelected(int row, bool selected)
{
    if (TopicCommentBean *bean = beanAt(row)) {
        bean->isSelected = selected;
        update();
    }
}

// Returns the row to scroll to, or -1 when there is nothing to scroll to: for a bad index, or when
// more replies are being loaded. Only a collapse gives a row.
int SubjectEventCommentListVM::toggleReplies(int commentIndex)
{
    const auto *list = comments();
    if (!list || commentIndex < 0 || commentIndex >= int(list->size())) {
        return -1;
    }
    // Copied, because both branches change the room that the list points into.
    const TopicCommentBean comment = (*list)[commentIndex];
    if (canExpand(comment)) {
        // The task is not awaited: it starts running at once and finishes on its own, reporting
        // through the rows and a toast.
        expandMoreReply(comment.commentId, commentIndex);
        return -1;
    }
    shrinkMoreReply(comment.commentId);
    // Computed after the collapse. The rows above the comment are unaffected by it, so this is the
    // row where the comment itself stands.
    return commentRow(commentIndex);
}

void SubjectEventCommentListVM::deleteRow(int row)
{
    const TopicCommentBean *bean = beanAt(row);
    if (!bean) {
        return;
    }
    const TopicCommentBean copy = *bean;
    if (copy.isReply()) {
        deleteReply(copy);
    } else {
        deleteComment(copy);
    }
}

void SubjectEventCommentListVM::dispose()
{
    QZSetStateBaseVM::dispose();
}

// Works out the next value of a flag from its current value and the trailing edges given. Without
// comments or replies the flag is kept. When some edges are given but fewer than totalRows - 1,
// the result is true.
bool adjustFooterValue(
    bool current, int totalCommentAndReplyCount, const std::vector<double> &trailingEdges, int totalRows)
{
    if (totalCommentAndReplyCount == 0) {
        return current;
    }
    if (!trailingEdges.empty() && int(trailingEdges.size()) < totalRows - 1) {
        return true;
    }
    double m = 0;
    double s = 0;
    // Tracks the largest edge in m and the maximum it replaced in s. For 0.3, 0.6, 0.97 that
    // leaves m = 0.97 and s = 0.6, so a false flag turns true and a true one turns false. With no
    // edges both stay 0 and the result is false.
    for (double edge : trailingEdges) {
        if (edge > m) {
            s = m;
            m = edge;
        }
    }
    const double taken = current ? s : m;
    return taken >= 0.95;
}
