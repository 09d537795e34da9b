#pragma once

#include "common/widgets/exposure/qz_track_view_elements.h"
#include "common/widgets/position_list/item_position.h"
#include "feature/comment/comment_events.h"
#include "feature/subject/event/subject_event_comment_list_vm.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

// The alignment of the jump after a posted reply: when most of the rows fit on screen (V of the T
// comments and replies are visible, V / T at least 0.8) the row goes to the top, else to the middle.
double replyJumpAlignment(int visibleRows, int totalCommentAndReplyCount);

// The topic chat room's page state: the view model over the shared room, the list's controller and
// positions, the actions of the rows and the comment bar (write, reply, delete, expand and
// collapse), the end-of-list line and the exposure batches.
class EventCommentListState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/event/chat_room_holder.h")
    Q_PROPERTY(ChatRoomHolder *datas READ datas WRITE setDatas NOTIFY changed)
    Q_PROPERTY(QString topicId READ topicId WRITE setTopicId NOTIFY changed)
    Q_PROPERTY(SubjectEventCommentListVM *vm READ vm CONSTANT)
    Q_PROPERTY(ItemScrollController *itemScrollController READ itemScrollController CONSTANT)
    Q_PROPERTY(ItemPositionsNotifier *itemPositionsListener READ itemPositionsListener CONSTANT)
    Q_PROPERTY(bool showNoMoreFooter READ showNoMoreFooter NOTIFY changed)
    Q_PROPERTY(bool overscrolled MEMBER overscrolled NOTIFY changed)
    Q_PROPERTY(bool inputShowing READ inputShowing NOTIFY changed)

public:
    explicit EventCommentListState(QObject *parent = nullptr);
    ~EventCommentListState() override;

    ChatRoomHolder *datas() const;
    void setDatas(ChatRoomHolder *datas);
    QString topicId() const { return m_vm->topicId; }
    void setTopicId(const QString &topicId);
    SubjectEventCommentListVM *vm() const { return m_vm; }
    ItemScrollController *itemScrollController() const { return m_scroller; }
    ItemPositionsNotifier *itemPositionsListener() const { return m_positions; }
    bool showNoMoreFooter() const { return m_showNoMoreFooter; }
    bool inputShowing() const { return m_inputShowing; }

    bool overscrolled = false;
    CommentType commentType = CommentType::topic;

    // Start-up: marks the logged-out likes; the exposures go 800 ms later.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void comment(QObject *context);
    Q_INVOKABLE void reply(QObject *context, int row);
    Q_INVOKABLE void deleteRow(QObject *context, int row);
    Q_INVOKABLE void toggleReplies(int commentIndex);
    // Jumps unless the row is already at least partly on screen.
    Q_INVOKABLE void tryJumpTo(int index, double alignment = 0);
    // The positions changed: more comments near the end, and the end-of-list line.
    Q_INVOKABLE void positionsChanged();
    Q_INVOKABLE void adjustFooter();
    Q_INVOKABLE void voteExposed();
    Q_INVOKABLE void rowExposed(int row);
    Q_INVOKABLE void scrollEnded();
    Q_INVOKABLE void reportAll();
    // The vote card reported a completed vote.
    Q_INVOKABLE void voted();
    Q_INVOKABLE void dispose();
    // The comment bar's click report.
    Q_INVOKABLE void trackCommentClick();
    // Touches reach the panel only while it is fully shown and not pulled.
    Q_INVOKABLE bool canTouch(int showType, double dragOffset) const;

    // The reply the sheet posted: inserted, then the list shows the row below it.
    void replyPosted(const TopicCommentBean &reply);
    void commentPosted(const TopicCommentBean &comment);

    // Tests: the delay of the first exposure report (800 ms).
    static void setReportDelayForTest(int ms);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> commentTask(QPointer<QObject> context);
    QCoro::Task<void> replyTask(QPointer<QObject> context, TopicCommentBean target);
    void setInputShowing(bool value);

    SubjectEventCommentListVM *m_vm = nullptr;
    ItemScrollController *m_scroller = nullptr;
    ItemPositionsNotifier *m_positions = nullptr;
    bool m_showNoMoreFooter = true;
    bool m_inputShowing = false;
    bool m_disposed = false;
    std::shared_ptr<QZTrackViewElements<QString>> m_voteElements;
    std::shared_ptr<QZTrackViewElements<QString>> m_commentElements;
    QZViewElementsTracks m_tracks;
};
