#pragma once

#include "feature/subject/chat_room_data.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The holder through which the timeline, the comment strip and the chat-room sheet share one
// ChatRoomData: whoever changes the room in place calls execNotify(), and every view that shows it
// redraws from `changed`.
class ChatRoomHolder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the event timeline's view model")
    Q_PROPERTY(bool roomHasContent READ roomHasContent NOTIFY changed)
    Q_PROPERTY(bool hasVote READ hasVote NOTIFY changed)
    Q_PROPERTY(int commentCount READ commentCount NOTIFY changed)

public:
    explicit ChatRoomHolder(ChatRoomData room, QObject *parent = nullptr);

    ChatRoomData &value() { return *m_room; }
    const ChatRoomData &value() const { return *m_room; }
    // The vote record itself (not a copy): the vote card changes it in place.
    VoteBean *vote() { return m_room->vote ? &*m_room->vote : nullptr; }

    bool roomHasContent() const { return m_room->roomHasContent(); }
    bool hasVote() const { return m_room->vote.has_value(); }
    int commentCount() const { return int(m_room->comments.size()); }

    // A room answered again (for another user): every view redraws from it.
    void replace(ChatRoomData room);
    // Changes at each replace: an answer asked for the room before (a page, a vote) compares it
    // with the one it started under and leaves the new room alone.
    quint64 generation() const { return m_generation; }
    // A comment the user posted goes to the front of the room.
    void insertComment(const TopicCommentBean &comment);

    Q_INVOKABLE void execNotify() { Q_EMIT changed(); }
    // The sheet's vote card succeeded: reported on the chat room, and the strip redraws its vote line.
    Q_INVOKABLE void voted(const QString &topicId);

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<ChatRoomData> m_room;
    quint64 m_generation = 0;
};
