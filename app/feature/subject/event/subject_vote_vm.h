#pragma once

#include "common/base/base_view_model.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class ChatRoomHolder;
struct VoteBean;

// The vote card's model: one vote request at a time, the shared vote record updated in place after
// a success (voted flag, chosen option, its count plus one), and a flag per option that asks its
// row to run the result animation once. A request slower than a second shows the loading overlay.
class SubjectVoteVm : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/event/chat_room_holder.h")
    Q_PROPERTY(ChatRoomHolder *chatRoomData READ chatRoomData WRITE setChatRoomData NOTIFY changed)
    Q_PROPERTY(QString topicId MEMBER m_topicId NOTIFY changed)
    Q_PROPERTY(bool hasVote READ hasVote NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isVoted READ isVoted NOTIFY changed)
    Q_PROPERTY(int optionCount READ optionCount NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)

public:
    explicit SubjectVoteVm(QObject *parent = nullptr);

    // The wait before the loading overlay shows (1000 ms); tests shorten it.
    static void setLoadingDelayForTest(int ms);

    ChatRoomHolder *chatRoomData() const { return m_holder; }
    // Takes the room's vote record once; a later room does not replace it.
    void setChatRoomData(ChatRoomHolder *holder);

    VoteBean *voteBean() const;
    bool hasVote() const { return voteBean() != nullptr; }
    QString title() const;
    bool isVoted() const;
    int optionCount() const;
    bool isBusy() const { return m_busy; }

    // One option as its row draws it: vpId, vpText, vpNum, countText, selected, share (0..1 of all votes).
    Q_INVOKABLE QVariantMap option(int index) const;
    // True once after a successful vote, for each option: the row starts its result animation.
    Q_INVOKABLE bool takeAnimate(const QString &vpId);

    // Posts the vote for `vpId` on the topic; toasts and the overlay appear over `context`.
    QCoro::Task<void> vote(QObject *context, QString topicId, QString vpId);
    // The row's tap: nothing after voting; completes by emitting voteFinished(true) when voted.
    Q_INVOKABLE void tapOption(QObject *context, int index);

    void dispose() override;

Q_SIGNALS:
    // A tap's vote ended; `voted` is the record's voted flag afterwards.
    void voteFinished(bool voted);

private:
    QPointer<ChatRoomHolder> m_holder;
    QString m_topicId;
    QHash<QString, bool> m_animate;
    bool m_busy = false;
    bool m_taken = false;
};
