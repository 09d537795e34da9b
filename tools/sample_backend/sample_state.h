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
// data): sessions and cancelled accounts, posted and deleted comments and replies, likes,
// reactions, votes, favourites, subscriptions, push settings, read messages, deleted items, and
// the topics users created and edited with their uploaded pictures. Everything is kept in memory
// and is gone when the back end stops.
//
// Per user (by uid): favourites, subscriptions, likes, votes, push settings, created topics,
// messages and whether they were read. The fixtures' own lists (favourites, subscriptions, likes,
// made topics, messages) are the sample reader's, the account of kReaderPhone; every other number
// is an account of its own from its first login and starts with none of them. For everyone: comments, replies,
// deletions, topic edits and the counts that follow from them. A request without a token sees no favourite,
// subscription, like or message.
//
// Every topic and item that a fixture lists is known by its id, so a topic's page, a topic's items
// and an item's page answer for any of them with that one record.
class SampleState
{
public:
    using Json = nlohmann::ordered_json;

    // The sample reader: the account of kReaderPhone, an earlier run's session and a platform
    // sign-in. The fixtures name it, with this name and the avatar its logins give, as the author
    // of its comments and the maker of their made topics.
    static constexpr qint64 kReaderUid = 10086;
    static constexpr auto kReaderPhone = "13812345678";
    // Its name wherever it shows, however it signed in: the one a login by its number gives.
    static constexpr auto kReaderName = u"读者5678";

    struct User {
        qint64 uid = 0;
        QString nickname;
        bool bound = true;
        QString phone;
    };

    SampleState(QString fixtureDir, const FakeBackend *server);

    // The state of `backend`, made on first use and gone with the back end; `fixtureDir` names the
    // starting data (the first call's is kept).
    static SampleState &of(FakeBackend &backend, const QString &fixtureDir);

    QString fixtureDir() const { return m_fixtureDir; }
    QString baseUrl() const;
    QString avatarUrl() const;
    // A fixture file with "{base}" filled in (and "{id}" with `id` when given); null when missing
    // or not JSON.
    Json readFixture(const QString &relativePath, const QString &id = {}) const;
    // Whether the fixtures name this user id anywhere (a commenter, a creator, a reader).
    bool fixturesName(qint64 uid) const;

    // Sessions. A token this run did not hand out (an earlier run's) is the sample reader's, while
    // that account was not cancelled in this run; a session ended by a logout or a cancellation
    // stays ended.
    void signIn(const QString &token, const User &user);
    void signOut(const QString &token);
    User *session(const QString &token);
    // Whether requests with this token are refused as of a session that is over.
    bool sessionEnded(const QString &token) const;
    std::optional<User> userOf(const FakeBackend::Received &request);
    qint64 uidForPhone(const QString &phone);
    // Whether the account bound a number in this run (its next logins answer it as bound).
    bool hasBound(qint64 uid) const { return m_boundUids.contains(uid); }
    void markBound(qint64 uid) { m_boundUids.insert(uid); }
    // Cancels the account of this session: its sessions end and the number, logged in again,
    // makes a new account.
    void cancelAccount(const QString &token);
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

    // The record of an item as the lists show it, else its detail.
    Json feedRecord(qint64 feedId) const;
    // Whether an item of this id is one the back end lists (its detail and page answer).
    bool knowsFeed(qint64 feedId) const;
    // Whether the lists show this item without an address, so that it opens in the in-app detail
    // page (its detail still hands out its page).
    bool opensInApp(qint64 feedId) const;
    // The record of a topic: created in this run, else its own page, else as the fixtures list it.
    Json topicRecord(qint64 topicId) const;
    // A topic's items as the lists show them, newest first, without deleted ones.
    Json topicFeeds(qint64 topicId) const;
    // The items of the user's subscribed topics, newest first: the home feed's combined tab.
    Json subscribedFeeds(const User &user);
    // Every topic or item the back end knows whose title, description or text holds `query`, each
    // with its hit marked ("highlightField", "highlightStyle"): topics with a hit in the title
    // first, then by subscribers; items newest first.
    Json searchTopics(const QString &query) const;
    Json searchFeeds(const QString &query) const;
    // Files an item under its topic, as the lists will show it (an item a topic's manager added).
    void rememberFeed(const Json &feed);
    // The most topics a user may have made and not taken offline.
    static constexpr int kCreatedTopicLimit = 5;
    // A picture uploaded in this run, by its name in "{base}/upload/<name>": bytes and type.
    std::optional<std::pair<QByteArray, QByteArray>> upload(const QString &name) const;

private:
    // Every item the back end lists has its page ("{base}/p/<id>"), in its lists as in its detail:
    // an item without an address gets it.
    void givePage(Json &item) const;
    struct UserState {
        std::vector<qint64> favourites; // newest first
        std::vector<qint64> subscriptions; // newest first
        QHash<QString, bool> likes; // entity id: liked
        QHash<QString, QString> votes; // vote id: the option chosen
        QHash<qint64, int> pushSettings; // setting id: value
        QHash<qint64, int> topicPush; // topic id: push type
        std::vector<qint64> created; // topics, newest first
        bool messagesRead = false;
    };

    UserState &stateOf(qint64 uid);
    void overlayObject(Json &object, const std::optional<User> &user, const std::string &key);
    bool isDeleted(const Json &item) const;
    static void remember(const Json &object, QHash<qint64, Json> &cache);
    // Every feed item the list fixtures name, so that any item's detail knows its own record.
    // Reads the fixtures' records once the back end has its address ("{base}" in them).
    void indexFixtures() const;
    void rememberRecords(const Json &node, const std::string &key) const;
    void layListRecord(qint64 feedId, Json &detail) const;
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
    FakeBackend::Reply vote(const FakeBackend::Received &request, const User &user);
    void overlayVote(Json &vote, const UserState *mine) const;
    FakeBackend::Reply setPushSetting(const FakeBackend::Received &request, const User &user);
    void pushSettings(const User &user, Json &reply);
    FakeBackend::Reply setTopicPush(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply receiveUpload(const FakeBackend::Received &request);
    FakeBackend::Reply createTopic(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply editTopic(const FakeBackend::Received &request, const User &user);
    FakeBackend::Reply createdTopics(const User &user);
    FakeBackend::Reply createAble(const User &user);
    FakeBackend::Reply takeOffline(const FakeBackend::Received &request, const User &user);
    // The topics this user made, newest first: this run's, then the fixtures' for a number's first
    // account.
    std::vector<qint64> createdBy(qint64 uid);
    int countedTopics(qint64 uid);
    // The topic's item count and the items of the fixtures' last week, as its page shows them.
    void setCounts(qint64 topicId, Json &topic) const;
    void managerInfo(qint64 topicId, const User &user, Json &reply);
    void topicPage(qint64 topicId, const std::optional<User> &user, Json &reply);
    void topicRoom(qint64 topicId, Json &reply) const;
    Json cardComments(qint64 topicId) const;
    void cardRooms(Json &node) const;
    QString categoryName(qint64 categoryId) const;

    QString m_fixtureDir;
    const FakeBackend *m_server;

    QHash<QString, User> m_sessions; // by token
    QSet<QString> m_endedTokens; // logged out or cancelled in this run
    QHash<QString, qint64> m_uidByPhone;
    QSet<qint64> m_boundUids;
    // Other accounts take ids from here on, passing over every id the fixtures name.
    qint64 m_nextUid = 20001;
    bool m_readerCancelled = false;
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
    QHash<QString, int> m_voteDelta; // by "<vote id>/<option id>"

    // The topics users made (the fixtures' list, then this run's), as the created list shows them.
    mutable QHash<qint64, Json> m_createdTopics;
    mutable std::vector<qint64> m_fixtureCreated;
    qint64 m_nextTopicId = 10101;
    QHash<QString, std::pair<QByteArray, QByteArray>> m_uploads; // by name: bytes, type

    // The richest record seen of each item and topic: for the lists that a favourite or a
    // subscription joins, and the pages of the ids without a file of their own.
    mutable QHash<qint64, Json> m_feeds;
    mutable QHash<qint64, Json> m_topics;
    // The items the lists show without an address.
    mutable QSet<qint64> m_inApp;
    mutable QSet<qint64> m_namedUsers;
    mutable bool m_indexed = false;

    qint64 m_nextId = 990001;
    qint64 m_lastTime = 0;
};
