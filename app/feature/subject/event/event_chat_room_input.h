#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class ChatRoomHolder;

// The chat-room sheet's comment entry: after the comment gate (login, bound phone) the topic's
// input sheet opens, and a posted comment goes to the front of the room, which then tells the
// strip. The draft text of the topic shows in the entry.
class EventChatRoomInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/event/chat_room_holder.h")
    Q_PROPERTY(ChatRoomHolder *chatRoomData MEMBER m_holder NOTIFY changed)
    Q_PROPERTY(QString topicId MEMBER m_topicId NOTIFY changed)
    Q_PROPERTY(QString entryText READ entryText NOTIFY changed)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY changed)

public:
    explicit EventChatRoomInput(QObject *parent = nullptr);

    QString entryText() const;
    bool hasDraft() const;

    Q_INVOKABLE void open(QObject *context);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> openTask(QPointer<QObject> context);

    QPointer<ChatRoomHolder> m_holder;
    QString m_topicId;
};
