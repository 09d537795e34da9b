#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcorotask.h>

// The comment gate and the unsent texts of the input sheets. Drafts live in memory for this run
// only: they outlive sheets and pages, a logout, and the same account logging in again; they end
// when another account logs in, so that no one sees another user's unsent text.
class CommentUtil
{
public:
    static CommentUtil &get();

    std::optional<QString> getFeedDraft(qint64 feedId) const;
    void saveFeedDraft(qint64 feedId, const QString &text);
    void removeFeedDraft(qint64 feedId);

    std::optional<QString> getTopicDraft(qint64 topicId) const;
    void saveTopicDraft(qint64 topicId, const QString &text);
    void removeTopicDraft(qint64 topicId);

    // Keyed by TopicCommentBean::primaryId of the target, so a reply to a comment and a reply to one
    // of its replies keep separate drafts.
    std::optional<QString> getReplyDraft(const QString &key) const;
    void saveReplyDraft(const QString &key, const QString &text);
    void removeReplyDraft(const QString &key);

    // Whether the user may write now. Decided afresh on every call: comments switched off by the
    // service (toast, false); logged in with a bound phone (true); logged out (the login sheet,
    // asking for the binding too); logged in without a bound phone (the binding sheet). The sheets'
    // answers are the result.
    QCoro::Task<bool> canComment(QPointer<QObject> context);

    // Follows the session held now: a login of an account other than the one that typed the drafts
    // ends them all; a logout, or the same account again, keeps them. Runs at every LoginEvent; a
    // screen that shows a draft runs it before reading one, as it may hear the event first.
    void followSession();

    // Tests: forget every draft.
    void clearForTest();

private:
    CommentUtil();
    void clearDrafts();
    static CommentUtil *_instance;

    QObject _sessionContext; // ends the session listener with the instance
    std::optional<qint64> _draftsUser; // the account logged in last: the drafts are its own

    QHash<qint64, QString> _feedDrafts;
    QHash<qint64, QString> _topicDrafts;
    QHash<QString, QString> _replyDrafts;
};
