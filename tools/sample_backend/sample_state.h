#pragma once

#include "fake_backend.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// What one run of the sample back end remembers, laid over its fixtures (which stay the starting
// data): sessions, posted and deleted comments and replies, likes, reactions, favourites,
// subscriptions, read messages and deleted items. Everything is kept in memory and is gone when the back end stops.
//
// Per user (by uid): favourites, subscriptions, likes and whether the messages were read; each user
// starts from the fixtures' own lists. For everyone: comments, replies, deletions and the counts
// that follow from them. A request without a token sees no favourite and no subscription.
class SampleState
{
public:
    using Json = nlohmann::ordered_json;

    struct User {
        qint64 uid = 0;
        QString nickname;
        bool bound = true;
    };

    SampleState(QString fixtureDir, const FakeBackend *server);

    // The state of `backend`, made on first use and gone with the back end; `fixtureDir` names the
    // starting data (the first call's is kept).
    static SampleState &of(FakeBackend &backend, const QString &fixtureDir);

    QString fixtureDir() const { return m_fixtureDir; }
    QString baseUrl() const;
    QString avatarUrl() const;
    // A fixture file with "{base}" filled in; null when missing or not JSON.
    Json readFixture(const QString &relativePath) const;

    // Sessions. A token this run did not hand out (an earlier run's) is the sample reader.
    void signIn(const QString &token, const User &user);
    void signOut(const QString &token);
    User *session(const QString &token);
    std::optional<User> userOf(const FakeBackend::Received &request);
    qint64 uidForPhone(const QString &phone);
    static QString tokenOf(const FakeBackend::Received &request);

    // The reply's envelope after what this run changed: the endpoints that change the state answer
    // from it, every other reply gets its favourites, subscriptions, likes, counts and deletions.
    void filter(const FakeBackend::Received &request, FakeBackend::Reply &reply);

    // A feed's comments, newest first: posted ones, then the fixtures', without deleted ones.
    Json feedComments(qint64 feedId) const;
    // The replies of a topic comment in the order they were written.
    Json topicReplies(const QString &commentId) const;
    // The chat room comments that follow the first page, as the fixtures list them.
    Json laterTopicComments() const;
    // Lays the state over any reply data (flags, counts, deletions) for that user.
    void overlay(Json &node, const std::optional<User> &user);

private:
    struct UserState {
        std::vector<qint64> favourites; // newest first
        std::vector<qint64> subscriptions; // newest first
        QHash<QString, bool> likes; // entity id: liked
        bool messagesRead = false;
    };

    UserState &stateOf(qint64 uid);
    void overlayObject(Json &object, const std::optional<User> &user, const std::string &key);
    bool isDeleted(const Json &item) const;
    void remember(const Json &object, QHash<qint64, Json> &cache);
    // Every feed item the list fixtures name, so that any item's detail knows its own record.
    void indexFixtureFeeds();
    void rememberFeeds(const Json &node);
    void layListRecord(qint64 feedId, Json &detail) const;
    Json feedRecord(qint64 feedId) const;
    Json topicRecord(qint64 topicId) const;
    qint64 nextTime();
    Json commentUser(const User &user, const char *idKey) const;
    // The topic comment or reply with this id, from the fixtures or this run.
    std::optional<Json> findTopicItem(const QString &id) const;

    FakeBackend::Reply postFeedComment(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply deleteFeedComment(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply postTopicComment(const FakeBackend::Received &request, const User &user, bool reply);
    FakeBackend::Reply deleteTopicItem(const FakeBackend::Received &request, const User &user, bool reply);
    FakeBackend::Reply like(const FakeBackend::Received &request, const User &user, bool liked);
    FakeBackend::Reply changeFavourite(const FakeBackend::Received &request, const User &user, bool add);
    FakeBackend::Reply favourites(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply changeSubscription(qint64 topicId, const User &user, bool subscribe);
    FakeBackend::Reply subscriptions(const FakeBackend::Received &request, const User &user);
    void messages(const FakeBackend::Received &request, const std::optional<User> &user, Json &reply);

    QString m_fixtureDir;
    const FakeBackend *m_server;

    QHash<QString, User> m_sessions; // by token
    QHash<QString, qint64> m_uidByPhone;
    QHash<qint64, UserState> m_users;

    std::map<qint64, std::vector<Json>> m_feedComments; // posted, newest first, by feed
    std::map<QString, std::vector<Json>> m_topicComments; // posted, newest first, by topic
    std::map<QString, std::vector<Json>> m_replies; // posted, oldest first, by top-level comment
    QSet<qint64> m_deletedFeedComments;
    QSet<QString> m_deletedTopicItems; // comment and reply ids
    QSet<qint64> m_deletedFeeds;

    QHash<qint64, int> m_commentDelta; // by feed
    QHash<qint64, int> m_favouriteDelta; // by feed
    QHash<qint64, int> m_zolDelta; // reactions added, by feed
    QHash<qint64, int> m_subscriberDelta; // by topic
    QHash<QString, int> m_likeDelta; // by entity
    QHash<QString, int> m_replyDelta; // by top-level comment

    // The richest record seen of each item, for the lists that a favourite or a subscription joins.
    QHash<qint64, Json> m_feeds;
    QHash<qint64, Json> m_topics;

    qint64 m_nextId = 990001;
    qint64 m_lastTime = 0;
};
