#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;

// The process-wide unread-message count. It survives restarts in the preferences, is fetched again
// from the message host when the shell asks (the application resumes, a main tab is tapped), drops
// to 0 when the message page opens, and every change is announced with MessageCountEvent (and
// unreadCountChanged for QML bindings). The count is the logged-in user's: nobody logged in reads
// 0 (a count stored by an earlier session never shows), a login fetches it and a logout clears it.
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

    int unreadCount() const;

    // Fetches the count, keeps and stores it and announces it, also when it did not change and also
    // after a failed fetch (which counts as 0). Never fails. Nobody logged in: 0, without a request;
    // a count answered after its session ended is dropped (the login or logout has its own).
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
    // The session changed: announce the count when what the user sees of it changed.
    void sessionChanged();

    int m_unreadCount = 0;
    int m_shown = 0; // unreadCount() as last announced
};
