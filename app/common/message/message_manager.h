#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The process-wide unread-message count. It survives restarts in the preferences, is fetched again
// from the message host when the shell asks (the application resumes, a main tab is tapped), drops
// to 0 when the message page opens, and every change is announced with MessageCountEvent (and
// unreadCountChanged for QML bindings).
class MessageManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)

public:
    static constexpr auto kUnreadCountKey = "_QZMessageManagerunReadCount";

    // The one instance; made on first use from the stored count (0 when absent or while the
    // preferences are not open).
    static MessageManager &instance();
    static MessageManager *create(QQmlEngine *, QJSEngine *);

    int unreadCount() const { return m_unreadCount; }

    // Fetches the count, keeps and stores it and announces it, also when it did not change and also
    // after a failed fetch (which counts as 0). Never fails.
    QCoro::Task<void> refreshReadNum();
    // The message page opened: a count above 0 becomes 0, stored and announced; 0 stays silent.
    Q_INVOKABLE void read();

    // Tests: read the stored count again, as a fresh process would.
    static void reloadForTest();

Q_SIGNALS:
    void unreadCountChanged();

private:
    MessageManager();
    void setCount(int count);

    int m_unreadCount = 0;
};
