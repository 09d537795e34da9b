#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/comment/comment_rows_model.h"
#include "model/comment/topic_comment_bean.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

class ChatRoomHolder;
struct ChatRoomData;

// The kinds of rows of the chat room's flattened list.
namespace ChatRoomRowTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ChatRoomRowType)
enum ChatRoomRowType { Vote, Divider, Comment, Reply, Expand, Footer };
Q_ENUM_NS(ChatRoomRowType)
} // namespace ChatRoomRowTypeNs
using ChatRoomRowType = ChatRoomRowTypeNs::ChatRoomRowType;

// One row of the flattened list: what it shows and which comment (index in `comments`) and reply
// (index among the comment's shown replies) it belongs to; -1 where none.
struct ChatRoomRow {
    ChatRoomRowType type = ChatRoomRowType::Footer;
    int commentIndex = -1;
    int replyIndex = -1;
    bool operator==(const ChatRoomRow &) const = default;
};

// The chat room's view model. It keeps no comments of its own: it pages comments and replies into
// the room the topic page shares, shows and hides replies, inserts what the user posts and deletes
// what they wrote. The room outlives it: an answer that comes after the panel has gone still
// changes the room (when the room itself is still there) but shows and rebuilds nothing. A change
// that another holder of the room announces (a comment posted from the strip's sheet) redraws it too.
class SubjectEventCommentListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/event/chat_room_holder.h")
    Q_PROPERTY(ChatRoomHolder *datas READ datas WRITE setDatas NOTIFY rebuilt)
    Q_PROPERTY(QString topicId MEMBER topicId NOTIFY rebuilt)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rebuilt)
    Q_PROPERTY(bool hasVote READ hasVote NOTIFY rebuilt)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rebuilt)
    Q_PROPERTY(bool commentsEmpty READ commentsEmpty NOTIFY rebuilt)
    Q_PROPERTY(CommentRowsModel *listRows READ listRows CONSTANT)

public:
    explicit SubjectEventCommentListVM(QObject *parent = nullptr);
    SubjectEventCommentListVM(ChatRoomHolder *datas, QString topicId, QObject *parent = nullptr);

    QString topicId;
    bool isLoadingMore = false;
    bool isDeleting = false;

    ChatRoomHolder *datas() const { return m_datas.data(); }
    void setDatas(ChatRoomHolder *datas);

    std::vector<TopicCommentBean> *comments() const;
    bool hasVote() const;
    bool hasMore() const;
    bool commentsEmpty() const;
    // The flattened rows for the list: rowType, bean, toReply, canExpand and rest per row; a change
    // of the room redraws only the rows it touched.
    CommentRowsModel *listRows() const { return m_listRows; }

    // Marks a logged-out user's likes on the room's comments, then rebuilds.
    Q_INVOKABLE void firstRefresh();
    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startLoadMore() { loadMore(); }
    QCoro::Task<void> loadMore();
    QCoro::Task<void> expandMoreReply(QString commentId, int index);
    void shrinkMoreReply(const QString &commentId);
    void insertComment(const TopicCommentBean &comment);
    void insertReply(const TopicCommentBean &reply);
    QCoro::Task<void> deleteComment(TopicCommentBean comment);
    QCoro::Task<void> deleteReply(TopicCommentBean reply);

    std::vector<TopicCommentBean> getReply(const QString &commentId) const;
    bool canExpand(const TopicCommentBean &comment) const;
    int getRestReplyCount(const TopicCommentBean &comment) const;
    TopicCommentBean getCommentById(const QString &commentId) const;
    static bool isReplyToReply(const TopicCommentBean &bean);
    int getTotalCommentAndReplyCount() const;
    int getRealCommentPositionInList(const TopicCommentBean &comment) const;
    int getRealReplyPositionInComment(const TopicCommentBean &reply) const;

    // The row the list shows after a posted reply: just below it, counting the vote's two rows.
    int replyJumpTarget(const TopicCommentBean &reply) const;
    // The row of a comment in the whole list (with the vote's two rows).
    Q_INVOKABLE int commentRow(int commentIndex) const;

    // The flattened rows, in the order the panel shows them.
    std::vector<ChatRoomRow> rows() const;
    int rowCount() const { return int(rows().size()); }
    Q_INVOKABLE int rowType(int row) const;
    Q_INVOKABLE int rowCommentIndex(int row) const;
    // The comment or reply of a row (a copy); an empty bean for other rows.
    Q_INVOKABLE QVariant rowBean(int row) const;
    Q_INVOKABLE bool rowIsReplyToReply(int row) const;
    Q_INVOKABLE bool rowCanExpand(int row) const;
    Q_INVOKABLE int rowRestReplyCount(int row) const;
    Q_INVOKABLE bool rowIsOwn(int row) const;
    // The like button changed the shown state: kept on the shared bean.
    Q_INVOKABLE void setRowLike(int row, bool liked, qint64 likeCount);
    Q_INVOKABLE void setRowSelected(int row, bool selected);
    // The expand row of a comment: the next page of replies, or all of them hidden. Answers the row
    // to bring into view after a collapse, or -1.
    Q_INVOKABLE int toggleReplies(int commentIndex);
    Q_INVOKABLE void deleteRow(int row);

    void dispose() override;
    // Rebuilds the page (nothing once disposed).
    void updateUI() { update(); }

Q_SIGNALS:
    // A request that arrived after disposal changed the room (tests watch this).
    void lateAnswerApplied();

private:
    TopicCommentBean *beanAt(int row) const;
    TopicCommentBean *beanOf(const ChatRoomRow &row) const;
    void update();
    void onRoomChanged();
    void notifyDatas();
    void markLikes(std::vector<TopicCommentBean> &list) const;
    // One at a time: deletes the comment or reply on the server, then takes it out of the room and
    // tells every holder of the room.
    QCoro::Task<void> deleteFromRoom(TopicCommentBean bean, bool reply);

    QPointer<ChatRoomHolder> m_datas;
    quint64 m_roomGeneration = 0; // the room's generation last marked
    CommentRowsModel *m_listRows;
};

// The end-of-list line's rule: the visible rows' trailing edges in their reported order; the rows
// do not all fit when fewer than `totalRows` - 1 are reported. Answers the new value.
bool adjustFooterValue(
    bool current, int totalCommentAndReplyCount, const std::vector<double> &trailingEdges, int totalRows);
