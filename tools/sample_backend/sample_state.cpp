#include "sample_state.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

using Json = SampleState::Json;
using Reply = FakeBackend::Reply;
using Received = FakeBackend::Received;

namespace {

// Keys that only a feed item carries, and keys that only a topic carries.
constexpr const char *kFeedKeys[] = { "commentNum", "comment_num", "isCollected", "is_collected", "collectedNum",
    "collected_num", "readCount", "read_count", "contentType", "content_type" };
constexpr const char *kTopicKeys[] = { "isSubscribed", "is_subscribed", "subscribeCount", "subscribe_count" };

Reply envelope(
    const Json &data, int status = 200, const QString &message = QStringLiteral("成功"), const QString &desc = {})
{
    Json reply = Json::object();
    reply["status"] = status;
    reply["message"] = message.toStdString();
    if (!desc.isEmpty()) {
        reply["desc"] = desc.toStdString();
    }
    if (!data.is_null()) {
        reply["data"] = data;
    }
    return Reply::json(QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

Reply loginFirst()
{
    return envelope(nullptr, 403, QStringLiteral("请先登录"), QStringLiteral("请先登录"));
}

Json bodyOf(const Received &request)
{
    const Json json
        = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    return json.is_object() ? json : Json::object();
}

QString textOf(const Json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number_integer()) {
        return QString::number(value.get<qint64>());
    }
    return {};
}

// An id sent or stored as a number or as decimal text; 0 when neither.
qint64 idOf(const Json &value)
{
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toLongLong() : 0;
}

QString field(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) ? textOf(object[key]) : QString();
}

bool hasAny(const Json &object, const auto &keys)
{
    return std::any_of(std::begin(keys), std::end(keys), [&object](const char *key) { return object.contains(key); });
}

bool isFeed(const Json &object)
{
    return object.is_object() && object.contains("id") && hasAny(object, kFeedKeys);
}

bool isTopic(const Json &object, const std::string &key)
{
    return object.is_object() && object.contains("id") && !isFeed(object)
        && (key == "topic" || hasAny(object, kTopicKeys));
}

// A comment or a reply of a topic's chat room.
bool isTopicItem(const Json &object)
{
    return object.is_object() && object.contains("commentId");
}

bool isReply(const Json &item)
{
    return !field(item, "replyToId").isEmpty();
}

// The id that likes and deletions name: a reply's own, a comment's comment id.
QString primaryId(const Json &item)
{
    return isReply(item) ? field(item, "id") : field(item, "commentId");
}

void addTo(Json &object, const char *key, int delta)
{
    if (delta != 0 && object.contains(key) && object[key].is_number()) {
        object[key] = std::max<qint64>(0, object[key].get<qint64>() + delta);
    }
}

void setFlag(Json &object, const char *newKey, const char *oldKey, bool value)
{
    object[newKey] = value;
    object[oldKey] = value;
}

template <typename T> bool contains(const std::vector<T> &list, const T &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

Json itemsOf(const Json &reply, const char *key = "data")
{
    const Json data = reply.is_object() ? reply.value("data", Json()) : Json();
    return data.is_object() && data.contains(key) && data[key].is_array() ? data[key] : Json::array();
}

int queryInt(const Received &request, const QString &key, int fallback)
{
    bool ok = false;
    const int value = request.queryValue(key).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}

} // namespace

SampleState::SampleState(QString fixtureDir, const FakeBackend *server)
    : m_fixtureDir(std::move(fixtureDir))
    , m_server(server)
{
    indexFixtureFeeds();
}

void SampleState::indexFixtureFeeds()
{
    // The detail folder holds answers, not list rows: its template would stand for every item.
    const QString detailDir = QStringLiteral("GET/tarvo/aggr/feed/v1/detail/");
    const QDir root(m_fixtureDir);
    QDirIterator files(
        m_fixtureDir + QStringLiteral("/GET"), { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = root.relativeFilePath(files.next());
        if (!path.startsWith(detailDir)) {
            rememberFeeds(readFixture(path));
        }
    }
}

void SampleState::rememberFeeds(const Json &node)
{
    if (isFeed(node)) {
        remember(node, m_feeds);
    }
    if (node.is_structured()) {
        for (const auto &child : node) {
            rememberFeeds(child);
        }
    }
}

namespace {
// Holds a back end's state as its child, so that it goes with the back end.
class StateHolder : public QObject
{
public:
    StateHolder(const QString &fixtureDir, FakeBackend *backend)
        : QObject(backend)
        , state(fixtureDir, backend)
    {
        setObjectName(QStringLiteral("sampleState"));
    }
    SampleState state;
};
} // namespace

SampleState &SampleState::of(FakeBackend &backend, const QString &fixtureDir)
{
    auto *holder = static_cast<StateHolder *>(
        backend.findChild<QObject *>(QStringLiteral("sampleState"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new StateHolder(fixtureDir, &backend);
    } else if (holder->state.m_fixtureDir.isEmpty()) {
        holder->state.m_fixtureDir = fixtureDir;
    }
    return holder->state;
}

QString SampleState::baseUrl() const
{
    return m_server->baseUrl();
}

QString SampleState::avatarUrl() const
{
    return baseUrl() + QStringLiteral("/static/avatar/reader.png");
}

Json SampleState::readFixture(const QString &relativePath) const
{
    QFile file(m_fixtureDir + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return Json();
    }
    QByteArray text = file.readAll();
    text.replace("{base}", baseUrl().toLatin1());
    return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

// ---- sessions

void SampleState::signIn(const QString &token, const User &user)
{
    m_sessions.insert(token, user);
}

void SampleState::signOut(const QString &token)
{
    m_sessions.remove(token);
}

SampleState::User *SampleState::session(const QString &token)
{
    const auto it = m_sessions.find(token);
    return it == m_sessions.end() ? nullptr : &*it;
}

QString SampleState::tokenOf(const Received &request)
{
    const QByteArray header = request.header("Authorization");
    return header.startsWith("token ") ? QString::fromLatin1(header.mid(6)) : QString();
}

std::optional<SampleState::User> SampleState::userOf(const Received &request)
{
    const QString token = tokenOf(request);
    if (token.isEmpty()) {
        return std::nullopt;
    }
    if (const User *known = session(token)) {
        return *known;
    }
    // A session from an earlier run of the sample back end.
    return User { 10086, QStringLiteral("小鱼读者"), true };
}

qint64 SampleState::uidForPhone(const QString &phone)
{
    qint64 uid = m_uidByPhone.value(phone, 0);
    if (uid == 0) {
        uid = 20000 + m_uidByPhone.size() + 1;
        m_uidByPhone.insert(phone, uid);
    }
    return uid;
}

SampleState::UserState &SampleState::stateOf(qint64 uid)
{
    auto it = m_users.find(uid);
    if (it != m_users.end()) {
        return *it;
    }
    // Every user starts with the fixtures' favourites and subscriptions.
    UserState state;
    for (const Json &feed : itemsOf(readFixture(QStringLiteral("GET/tarvo/api/v1/user/collection/feeds.json")))) {
        remember(feed, m_feeds);
        state.favourites.push_back(idOf(feed.value("id", Json())));
    }
    for (const Json &topic : itemsOf(readFixture(QStringLiteral("GET/tarvo/aggr/user/subscribed/v1/list.json")))) {
        remember(topic, m_topics);
        state.subscriptions.push_back(idOf(topic.value("id", Json())));
    }
    return *m_users.insert(uid, state);
}

// ---- records

void SampleState::remember(const Json &object, QHash<qint64, Json> &cache)
{
    const qint64 id = idOf(object.value("id", Json()));
    if (id == 0 || !object.contains("title")) {
        return;
    }
    auto it = cache.find(id);
    if (it == cache.end() || it->size() <= object.size()) {
        cache.insert(id, object);
    }
}

void SampleState::layListRecord(qint64 feedId, Json &detail) const
{
    // An item with an answer of its own keeps it; the shared template takes the item's title,
    // topic and counts from the lists, so the page shows what the row showed.
    const QString own = QStringLiteral("/GET/tarvo/aggr/feed/v1/detail/%1.json").arg(feedId);
    const auto record = m_feeds.constFind(feedId);
    if (QFile::exists(m_fixtureDir + own) || record == m_feeds.constEnd()) {
        return;
    }
    for (const auto &[key, value] : record->items()) {
        // A row without an address (lists leave it empty) must not take the page's away: the
        // detail page opens the web window only with one.
        const bool blank = value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty());
        if (!blank || !detail.contains(key)) {
            detail[key] = value;
        }
    }
}

Json SampleState::feedRecord(qint64 feedId) const
{
    if (const auto it = m_feeds.constFind(feedId); it != m_feeds.constEnd()) {
        return *it;
    }
    const QString dir = QStringLiteral("GET/tarvo/aggr/feed/v1/detail/");
    Json reply = readFixture(dir + QString::number(feedId) + QStringLiteral(".json"));
    if (reply.is_null()) {
        reply = readFixture(dir + QStringLiteral("{id}.json"));
        if (reply.is_object() && reply.contains("data")) {
            reply["data"]["id"] = feedId;
        }
    }
    return reply.is_object() ? reply.value("data", Json::object()) : Json::object();
}

Json SampleState::topicRecord(qint64 topicId) const
{
    if (const auto it = m_topics.constFind(topicId); it != m_topics.constEnd()) {
        return *it;
    }
    const QString dir = QStringLiteral("GET/tarvo/api/v1/topics/");
    Json reply = readFixture(dir + QString::number(topicId) + QStringLiteral(".json"));
    if (reply.is_null()) {
        reply = readFixture(dir + QStringLiteral("{id}.json"));
    }
    Json topic = reply.is_object() ? reply.value("data", Json::object()) : Json::object();
    topic["id"] = topicId;
    return topic;
}

qint64 SampleState::nextTime()
{
    m_lastTime = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastTime + 1);
    return m_lastTime;
}

Json SampleState::commentUser(const User &user, const char *idKey) const
{
    Json json = Json::object();
    json[idKey] = user.uid;
    json["nickname"] = user.nickname.toStdString();
    json["avatar"] = avatarUrl().toStdString();
    return json;
}

Json SampleState::feedComments(qint64 feedId) const
{
    Json all = Json::array();
    if (const auto posted = m_feedComments.find(feedId); posted != m_feedComments.end()) {
        for (const Json &comment : posted->second) {
            all.push_back(comment);
        }
    }
    const Json fixture = readFixture(QStringLiteral("comment/feed_comments.json"));
    if (fixture.is_array()) {
        for (const Json &comment : fixture) {
            if (!m_deletedFeedComments.contains(idOf(comment.value("comment_id", Json())))) {
                all.push_back(comment);
            }
        }
    }
    return all;
}

Json SampleState::topicReplies(const QString &commentId) const
{
    const Json byComment = readFixture(QStringLiteral("comment/topic_replies.json"));
    Json all = byComment.is_object() ? byComment.value(commentId.toStdString(), Json::array()) : Json::array();
    if (const auto posted = m_replies.find(commentId); posted != m_replies.end()) {
        for (const Json &reply : posted->second) {
            all.push_back(reply);
        }
    }
    return all;
}

Json SampleState::laterTopicComments() const
{
    const Json all = readFixture(QStringLiteral("comment/topic_comments.json"));
    return all.is_array() ? all : Json::array();
}

std::optional<Json> SampleState::findTopicItem(const QString &id) const
{
    const auto matches = [&id](const Json &item) { return isTopicItem(item) && primaryId(item) == id; };
    for (const auto &[topic, comments] : m_topicComments) {
        for (const Json &comment : comments) {
            if (matches(comment)) {
                return comment;
            }
        }
    }
    for (const auto &[comment, replies] : m_replies) {
        for (const Json &reply : replies) {
            if (matches(reply)) {
                return reply;
            }
        }
    }
    const Json merged = readFixture(QStringLiteral("GET/tarvo/aggr/incidentTopic/v1/detail.json"));
    const Json firstPage = merged.is_object()
        ? merged.value("data", Json::object()).value("topicCommentList", Json::object()).value("commentList", Json())
        : Json();
    const Json replies = readFixture(QStringLiteral("comment/topic_replies.json"));
    std::vector<Json> lists { firstPage, laterTopicComments() };
    if (replies.is_object()) {
        for (const auto &[comment, list] : replies.items()) {
            lists.push_back(list);
        }
    }
    for (const Json &list : lists) {
        if (!list.is_array()) {
            continue;
        }
        for (const Json &item : list) {
            if (matches(item)) {
                return item;
            }
        }
    }
    return std::nullopt;
}

// ---- the overlay

bool SampleState::isDeleted(const Json &item) const
{
    if (!item.is_object()) {
        return false;
    }
    if (item.contains("comment_id")) {
        return m_deletedFeedComments.contains(idOf(item["comment_id"]));
    }
    if (isTopicItem(item)) {
        return m_deletedTopicItems.contains(primaryId(item));
    }
    return isFeed(item) && m_deletedFeeds.contains(idOf(item["id"]));
}

void SampleState::overlay(Json &node, const std::optional<User> &user)
{
    overlayObject(node, user, std::string());
}

void SampleState::overlayObject(Json &node, const std::optional<User> &user, const std::string &key)
{
    if (node.is_array()) {
        Json kept = Json::array();
        for (Json &item : node) {
            if (!isDeleted(item)) {
                overlayObject(item, user, std::string());
                kept.push_back(std::move(item));
            }
        }
        node = std::move(kept);
        return;
    }
    if (!node.is_object()) {
        return;
    }
    UserState *mine = user ? &stateOf(user->uid) : nullptr;
    if (isFeed(node)) {
        remember(node, m_feeds);
        const qint64 id = idOf(node["id"]);
        setFlag(node, "isCollected", "is_collected", mine && contains(mine->favourites, id));
        addTo(node, "collectedNum", m_favouriteDelta.value(id));
        addTo(node, "collected_num", m_favouriteDelta.value(id));
        addTo(node, "zols", m_zolDelta.value(id));
        addTo(node, "commentNum", m_commentDelta.value(id));
        addTo(node, "comment_num", m_commentDelta.value(id));
    } else if (isTopic(node, key)) {
        remember(node, m_topics);
        const qint64 id = idOf(node["id"]);
        setFlag(node, "isSubscribed", "is_subscribed", mine && contains(mine->subscriptions, id));
        addTo(node, "subscribeCount", m_subscriberDelta.value(id));
        addTo(node, "subscribe_count", m_subscriberDelta.value(id));
    } else if (isTopicItem(node)) {
        const QString id = primaryId(node);
        if (mine && mine->likes.contains(id) && node.contains("liked")) {
            node["liked"] = mine->likes.value(id);
        }
        addTo(node, "likeCount", m_likeDelta.value(id));
        if (!isReply(node)) {
            addTo(node, "replyCount", m_replyDelta.value(id));
        }
    }
    for (auto &[childKey, child] : node.items()) {
        if (child.is_structured()) {
            overlayObject(child, user, childKey);
        }
    }
}

// ---- the endpoints that change the state

Reply SampleState::postFeedComment(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const qint64 feedId = idOf(body.value("feed_id", Json()));
    const QString content = textOf(body.value("content", Json()));
    if (feedId == 0 || content.trimmed().isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("评论内容不能为空"));
    }
    Json comment = Json::object();
    comment["comment_id"] = m_nextId++;
    comment["content"] = content.toStdString();
    comment["create_time"] = nextTime();
    comment["user"] = commentUser(user, "user_id");
    auto &posted = m_feedComments[feedId];
    posted.insert(posted.begin(), comment);
    ++m_commentDelta[feedId];
    return envelope(comment, 200, QStringLiteral("成功"), QStringLiteral("评论成功"));
}

Reply SampleState::deleteFeedComment(const Received &request, const User &user)
{
    const qint64 commentId = idOf(bodyOf(request).value("comment_id", Json()));
    const auto ownedBy
        = [](const Json &comment) { return idOf(comment.value("user", Json::object()).value("user_id", Json())); };
    for (auto &[feedId, posted] : m_feedComments) {
        const auto it = std::find_if(posted.begin(), posted.end(),
            [commentId](const Json &c) { return idOf(c.value("comment_id", Json())) == commentId; });
        if (it == posted.end()) {
            continue;
        }
        if (ownedBy(*it) != user.uid) {
            return envelope(nullptr, 501, QStringLiteral("用户无权限"));
        }
        posted.erase(it);
        --m_commentDelta[feedId];
        return envelope(nullptr, 200, QStringLiteral("删除成功"));
    }
    const Json fixture = readFixture(QStringLiteral("comment/feed_comments.json"));
    for (const Json &comment : fixture.is_array() ? fixture : Json::array()) {
        if (idOf(comment.value("comment_id", Json())) == commentId && !m_deletedFeedComments.contains(commentId)) {
            if (ownedBy(comment) != user.uid) {
                return envelope(nullptr, 501, QStringLiteral("用户无权限"));
            }
            m_deletedFeedComments.insert(commentId);
            return envelope(nullptr, 200, QStringLiteral("删除成功"));
        }
    }
    return envelope(nullptr, 404, QStringLiteral("评论不存在"));
}

Reply SampleState::postTopicComment(const Received &request, const User &user, bool reply)
{
    const Json body = bodyOf(request);
    const QString topicId = textOf(body.value("topicId", Json()));
    const QString content = textOf(body.value("content", Json()));
    if (topicId.isEmpty() || content.trimmed().isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("评论内容不能为空"));
    }
    const QString id = QString::number(m_nextId++);
    Json item = Json::object();
    item["commentId"] = id.toStdString();
    item["id"] = id.toStdString();
    item["content"] = content.toStdString();
    item["createTime"] = nextTime();
    item["user"] = commentUser(user, "userId");
    item["liked"] = false;
    item["likeCount"] = 0;
    item["replyCount"] = 0;
    item["replyToId"] = "";
    if (!reply) {
        auto &posted = m_topicComments[topicId];
        posted.insert(posted.begin(), item);
        return envelope(item, 200, QStringLiteral("成功"), QStringLiteral("发布成功"));
    }
    // A reply belongs to the top-level comment of what it answers (a comment or another reply).
    const QString replyToId = textOf(body.value("replyToId", Json()));
    const std::optional<Json> target = replyToId.isEmpty() ? std::nullopt : findTopicItem(replyToId);
    if (!target || m_deletedTopicItems.contains(replyToId)) {
        return envelope(nullptr, 404, QStringLiteral("评论不存在"));
    }
    const QString parent = field(*target, "commentId");
    item["commentId"] = parent.toStdString();
    item["replyToId"] = replyToId.toStdString();
    item["replyToUser"] = target->value("user", Json::object());
    m_replies[parent].push_back(item);
    ++m_replyDelta[parent];
    return envelope(item, 200, QStringLiteral("成功"), QStringLiteral("回复成功"));
}

Reply SampleState::deleteTopicItem(const Received &request, const User &user, bool reply)
{
    const QString id = textOf(bodyOf(request).value(reply ? "replyId" : "commentId", Json()));
    const std::optional<Json> item = findTopicItem(id);
    if (!item || isReply(*item) != reply || m_deletedTopicItems.contains(id)) {
        return envelope(nullptr, 404, QStringLiteral("评论不存在"));
    }
    if (idOf(item->value("user", Json::object()).value("userId", Json())) != user.uid) {
        return envelope(nullptr, 501, QStringLiteral("用户无权限"));
    }
    m_deletedTopicItems.insert(id);
    if (reply) {
        --m_replyDelta[field(*item, "commentId")];
    }
    return envelope(QStringLiteral("删除成功").toStdString());
}

Reply SampleState::like(const Received &request, const User &user, bool liked)
{
    const QString id = textOf(bodyOf(request).value("entityId", Json()));
    if (id.isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("参数错误"));
    }
    UserState &mine = stateOf(user.uid);
    bool before = false;
    if (mine.likes.contains(id)) {
        before = mine.likes.value(id);
    } else if (const std::optional<Json> item = findTopicItem(id)) {
        before = item->value("liked", false);
    }
    mine.likes.insert(id, liked);
    if (before != liked) {
        m_likeDelta[id] += liked ? 1 : -1;
    }
    return envelope(nullptr, 200, liked ? QStringLiteral("点赞成功") : QStringLiteral("取消点赞成功"));
}

Reply SampleState::changeFavourite(const Received &request, const User &user, bool add)
{
    const qint64 feedId = idOf(bodyOf(request).value("feed_id", Json()));
    if (feedId == 0) {
        return envelope(nullptr, 400, QStringLiteral("参数错误"));
    }
    std::vector<qint64> &favourites = stateOf(user.uid).favourites;
    const bool held = contains(favourites, feedId);
    if (add == held) {
        return envelope(nullptr, add ? 506 : 507, add ? QStringLiteral("已收藏") : QStringLiteral("未收藏"));
    }
    if (add) {
        favourites.insert(favourites.begin(), feedId);
    } else {
        std::erase(favourites, feedId);
    }
    m_favouriteDelta[feedId] += add ? 1 : -1;
    return envelope(nullptr);
}

// Paged by place: "min_cursor" is where the next page starts (0: the newest favourite).
Reply SampleState::favourites(const Received &request, const User &user)
{
    const std::vector<qint64> ids = stateOf(user.uid).favourites;
    Json all = Json::array();
    for (const qint64 id : ids) {
        if (!m_deletedFeeds.contains(id)) {
            all.push_back(feedRecord(id));
        }
    }
    const int from = queryInt(request, QStringLiteral("min_cursor"), 0);
    const int limit = std::max(1, queryInt(request, QStringLiteral("limit"), 20));
    Json page = Json::array();
    for (int i = from; i < int(all.size()) && int(page.size()) < limit; ++i) {
        Json feed = all[i];
        setFlag(feed, "isCollected", "is_collected", true);
        page.push_back(feed);
    }
    const int next = from + int(page.size());
    Json data = Json::object();
    data["min_cursor"] = next;
    data["has_more"] = next < int(all.size());
    data["data"] = page;
    return envelope(data);
}

Reply SampleState::changeSubscription(qint64 topicId, const User &user, bool subscribe)
{
    std::vector<qint64> &subscriptions = stateOf(user.uid).subscriptions;
    const bool held = contains(subscriptions, topicId);
    if (subscribe == held) {
        return subscribe ? envelope(nullptr, 601, QStringLiteral("您已订阅该主题"))
                         : envelope(nullptr, 602, QStringLiteral("您还未订阅该主题哦"));
    }
    if (subscribe) {
        subscriptions.insert(subscriptions.begin(), topicId);
    } else {
        std::erase(subscriptions, topicId);
    }
    m_subscriberDelta[topicId] += subscribe ? 1 : -1;
    return envelope(Json { { "has_subscribe", subscribe } }, 200,
        subscribe ? QStringLiteral("订阅成功") : QStringLiteral("已取消订阅"));
}

// Paged by "offset" and "limit", newest subscription first.
Reply SampleState::subscriptions(const Received &request, const User &user)
{
    const std::vector<qint64> ids = stateOf(user.uid).subscriptions;
    const int from = queryInt(request, QStringLiteral("offset"), 0);
    const int limit = std::max(1, queryInt(request, QStringLiteral("limit"), 20));
    Json page = Json::array();
    for (int i = from; i < int(ids.size()) && int(page.size()) < limit; ++i) {
        Json topic = topicRecord(ids[i]);
        setFlag(topic, "isSubscribed", "is_subscribed", true);
        page.push_back(topic);
    }
    Json data = Json::object();
    data["data"] = page;
    data["hasMore"] = from + int(page.size()) < int(ids.size());
    data["subscribedCount"] = int(ids.size());
    return envelope(data);
}

// The count stays at the fixture's until the user's first look at the list, which reads them all.
void SampleState::messages(const Received &request, const std::optional<User> &user, Json &reply)
{
    if (!reply.contains("data") || !reply["data"].is_object()) {
        return;
    }
    Json &data = reply["data"];
    const bool read = !user || stateOf(user->uid).messagesRead;
    if (request.path.startsWith(QLatin1String("/msg-notification/v1/msg/count"))) {
        if (read && data.contains("types") && data["types"].is_array()) {
            for (Json &type : data["types"]) {
                type["count"] = 0;
            }
        }
        return;
    }
    const QString cursor = request.queryValue(QStringLiteral("min_cursor"));
    if (!cursor.isEmpty()) {
        // Later pages: the messages older than the cursor.
        Json older = Json::array();
        for (const Json &message : data.value("msg_list", Json::array())) {
            if (idOf(message.value("msg_id", Json())) < cursor.toLongLong()) {
                older.push_back(message);
            }
        }
        data["msg_list"] = older;
        data["unread_num"] = 0;
        return;
    }
    if (read) {
        data["unread_num"] = 0;
    }
    if (user) {
        stateOf(user->uid).messagesRead = true;
    }
}

void SampleState::filter(const Received &request, Reply &reply)
{
    QString path = request.path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    const std::optional<User> user = userOf(request);

    if (request.method == QLatin1String("POST")) {
        static const QRegularExpression subscribePath(QStringLiteral("^/tarvo/api/v1/topics/(\\d+)/(un)?subscribe$"));
        const QRegularExpressionMatch subscribe = subscribePath.match(path);
        using Action = std::function<Reply(const User &)>;
        const QList<QPair<QString, Action>> actions {
            { QStringLiteral("/tarvo/comment/feed/comment/add"),
                [&](const User &u) { return postFeedComment(request, u); } },
            { QStringLiteral("/tarvo/comment/feed/comment/delete"),
                [&](const User &u) { return deleteFeedComment(request, u); } },
            { QStringLiteral("/tarvo/topic/comment/v1/add"),
                [&](const User &u) { return postTopicComment(request, u, false); } },
            { QStringLiteral("/tarvo/topic/comment/reply/v1/add"),
                [&](const User &u) { return postTopicComment(request, u, true); } },
            { QStringLiteral("/tarvo/topic/comment/v1/delete"),
                [&](const User &u) { return deleteTopicItem(request, u, false); } },
            { QStringLiteral("/tarvo/topic/comment/reply/v1/delete"),
                [&](const User &u) { return deleteTopicItem(request, u, true); } },
            { QStringLiteral("/tarvo/api/v1/user/collection/feed/add"),
                [&](const User &u) { return changeFavourite(request, u, true); } },
            { QStringLiteral("/tarvo/api/v1/user/collection/feed/delete"),
                [&](const User &u) { return changeFavourite(request, u, false); } },
            { QStringLiteral("/tarvo/like/v1/like"), [&](const User &u) { return like(request, u, true); } },
            { QStringLiteral("/tarvo/like/v1/cancelLike"), [&](const User &u) { return like(request, u, false); } },
        };
        for (const auto &[actionPath, action] : actions) {
            if (path == actionPath) {
                reply = user ? action(*user) : loginFirst();
                return;
            }
        }
        if (subscribe.hasMatch()) {
            const qint64 topicId = subscribe.captured(1).toLongLong();
            reply = user ? changeSubscription(topicId, *user, subscribe.captured(2).isEmpty()) : loginFirst();
            return;
        }
        if (path == QLatin1String("/tarvo/api/v1/feed/zol") && reply.status == 200) {
            // Reactions are counted, not toggled: the page sends how many the user added.
            const Json body = bodyOf(request);
            const qint64 feedId = idOf(body.value("feed_id", Json()));
            const Json count = body.value("zols", Json());
            if (feedId != 0 && count.is_number_integer() && count.get<qint64>() > 0) {
                m_zolDelta[feedId] += int(std::min<qint64>(count.get<qint64>(), 1000));
            }
            return;
        }
        if (path == QLatin1String("/tarvo/api/v1/feed/delete") && reply.status == 200) {
            // The manager's own lists already dropped it; every other list drops it here.
            const Json answered
                = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
            if (answered.is_object() && answered.value("status", 0) == 200) {
                m_deletedFeeds.insert(idOf(bodyOf(request).value("feed_id", Json())));
            }
        }
        return;
    }

    if (path == QLatin1String("/tarvo/api/v1/user/collection/feeds") && user) {
        reply = favourites(request, *user);
    } else if (path == QLatin1String("/tarvo/aggr/user/subscribed/v1/list") && user) {
        reply = subscriptions(request, *user);
    } else if (path == QLatin1String("/tarvo/aggr/feed/v1/detail")
        && m_deletedFeeds.contains(request.queryValue(QStringLiteral("feedId")).toLongLong())) {
        reply = envelope(nullptr, 700, QStringLiteral("该内容已被删除"));
        return;
    }
    Json json = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (!json.is_object()) {
        return;
    }
    if (path.startsWith(QLatin1String("/msg-notification/"))) {
        messages(request, user, json);
    } else if (path == QLatin1String("/tarvo/aggr/incidentTopic/v1/detail") && json.contains("data")
        && json["data"].contains("topicCommentList")) {
        // The chat room's first page starts with what was posted to this topic.
        Json &list = json["data"]["topicCommentList"]["commentList"];
        if (const auto posted = m_topicComments.find(request.queryValue(QStringLiteral("topicId")));
            posted != m_topicComments.end() && list.is_array()) {
            Json merged(posted->second);
            for (Json &comment : list) {
                merged.push_back(std::move(comment));
            }
            list = std::move(merged);
        }
    } else if (path == QLatin1String("/tarvo/aggr/user/userFeed/v1/list") && user && json.contains("data")
        && json["data"].contains("data") && json["data"]["data"].is_array()) {
        // The feed of the subscribed topics: a topic left takes its items with it.
        const std::vector<qint64> &subscribed = stateOf(user->uid).subscriptions;
        Json kept = Json::array();
        for (const Json &item : json["data"]["data"]) {
            const Json topic = item.value("topic", Json());
            if (!topic.is_object() || contains(subscribed, idOf(topic.value("id", Json())))) {
                kept.push_back(item);
            }
        }
        json["data"]["data"] = kept;
    } else if (path == QLatin1String("/tarvo/aggr/feed/v1/detail") && json.contains("data")
        && json["data"].is_object()) {
        layListRecord(request.queryValue(QStringLiteral("feedId")).toLongLong(), json["data"]);
    }
    overlay(json, user);
    reply.body = QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}
