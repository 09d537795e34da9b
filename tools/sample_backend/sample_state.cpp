/*
 * Keeps what one run of the sample back end remembers and lays it over the replies. Control enters
 * at filter(): it refuses ended sessions, hands known POST requests to the method that changes the
 * state, and replaces or edits other replies before overlay() adds flags and counts. Records of
 * items and topics are gathered from the fixture files by indexFixtures() and grow as replies pass
 * through. Changed counts are kept as differences beside those records, and each account's choices
 * sit in a UserState that stateOf() creates on first use. The fixture files are read, not written.
 */
#include "sample_state.h"

#include "page_routes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

using Json = SampleState::Json;
using Reply = FakeBackend::Reply;
using Received = FakeBackend::Received;

namespace {

// Keys that only a feed item carries, and keys that only a topic carries.
constexpr const char *kFeedKeys[] = { "commentNum", "comment_num", "isCollected", "is_collected", "collectedNum",
    "collected_num", "readCount", "read_count", "contentType", "content_type" };
constexpr const char *kTopicKeys[] = { "isSubscribed", "is_subscribed", "subscribeCount", "subscribe_count" };

// Builds the common reply body. The status given here stands inside the JSON, and null data leaves
// the "data" key out altogether, which is how the refusals are written.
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
    // With the replace handler, a byte sequence that is not valid UTF-8 becomes the replacement
    // character; the default handler would throw from dump().
    return Reply::json(QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

Reply loginFirst()
{
    return envelope(nullptr, 403, QStringLiteral("请先登录"), QStringLiteral("请先登录"));
}

Json bodyOf(const Received &request)
{
    // Parsing without exceptions turns a malformed body into a discarded value, which is no
    // object. The callers then see an empty object, and their defaults lead to the same refusal as
    // a missing field.
    const Json json
        = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    return json.is_object() ? json : Json::object();
}

QString textOf(const Json &value)
{
    // Clients and fixtures write ids as 12 or as "12"; both read "12" here. Null, booleans,
    // fractions and structures give an empty text, which callers treat as missing.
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
    // toLongLong() gives 0 for text that is no number or does not fit, so 0 means "no id" for the
    // callers too.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toLongLong() : 0;
}

// A missing key, an empty text and a value of another type all come back empty, so callers cannot
// tell them apart.
QString field(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) ? textOf(object[key]) : QString();
}

bool hasAny(const Json &object, const auto &keys)
{
    return std::any_of(std::begin(keys), std::end(keys), [&object](const char *key) { return object.contains(key); });
}

// Items are known by their shape, since the walks meet nodes that carry no type name. An id and a
// single one of the keys are enough: { "id": 5, "read_count": 0 } is an item.
bool isFeed(const Json &object)
{
    return object.is_object() && object.contains("id") && hasAny(object, kFeedKeys);
}

// The item test comes first, so a node with keys of both kinds counts as an item. The key "topic"
// lets the short object inside an item, often just id and title, pass as a topic without any
// subscription key.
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
    // postTopicComment() writes an empty "replyToId" into plain comments, so the value decides and
    // not the presence of the key.
    return !field(item, "replyToId").isEmpty();
}

// The id that likes and deletions name: a reply's own, a comment's comment id.
QString primaryId(const Json &item)
{
    // A reply's "commentId" names the comment it stands under. Reply "31" under comment "30" is
    // therefore "31" here, and the comment is "30".
    return isReply(item) ? field(item, "id") : field(item, "commentId");
}

void addTo(Json &object, const char *key, int delta)
{
    // Changes only a number that is already there, so a node never gains a count it did not show.
    // The result stops at zero: a count of 2 with a delta of -3 becomes 0.
    if (delta != 0 && object.contains(key) && object[key].is_number()) {
        object[key] = std::max<qint64>(0, object[key].get<qint64>() + delta);
    }
}

// Writes both spellings whether or not the node had them, unlike addTo().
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
    // A reply of any other shape, including the null of a missing fixture, gives an empty array,
    // so callers can loop over the result without a check.
    const Json data = reply.is_object() ? reply.value("data", Json()) : Json();
    return data.is_object() && data.contains(key) && data[key].is_array() ? data[key] : Json::array();
}

// When an item was shown: its display time, else its push time; 0 without either.
qint64 itemTime(const Json &feed)
{
    const Json value = feed.value("displayTime", feed.value("pushTime", Json()));
    return value.is_number() ? value.get<qint64>() : 0;
}

int queryInt(const Received &request, const QString &key, int fallback)
{
    bool ok = false;
    const int value = request.queryValue(key).toInt(&ok);
    // Negative and unreadable numbers both fall back: "limit=-5" with a fallback of 20 gives 20.
    // Zero passes, which is why the paging methods raise their limit to at least 1.
    return ok && value >= 0 ? value : fallback;
}

} // namespace

SampleState::SampleState(QString fixtureDir, const FakeBackend *server)
    : m_fixtureDir(std::move(fixtureDir))
    , m_server(server)
{
}

// Does its work once, on the first call of a method that needs the records. It is const so that
// the reading methods can call it, and so the members it fills must be mutable.
void SampleState::indexFixtures() const
{
    // readFixture() writes the server's address into the records. Without an address yet, the
    // index waits for a later call; otherwise the kept records would hold links with an empty
    // base.
    if (m_indexed || m_server->baseUrl().isEmpty()) {
        return;
    }
    m_indexed = true;
    // Answers, not list rows: a template ("{id}") would stand for every item or topic.
    const QString detailDir = QStringLiteral("GET/tarvo/aggr/feed/v1/detail/");
    const QDir root(m_fixtureDir);
    for (const QString &folder : { QStringLiteral("/GET"), QStringLiteral("/manager") }) {
        QDirIterator files(
            m_fixtureDir + folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = root.relativeFilePath(files.next());
            if (!path.startsWith(detailDir) && !path.contains(QLatin1String("{id}"))) {
                // The root of a file stands under no key, hence the empty name. Keys take on
                // meaning further down, where "feeds" or "topics" tell what a list holds.
                rememberRecords(readFixture(path), std::string());
            }
        }
    }
    // Every user a fixture names, templates too.
    const std::function<void(const Json &)> users = [this, &users](const Json &node) {
        // Collects the ids that uidForPhone() must step over. An id of 0 means missing or
        // unreadable and is not kept.
        if (node.is_object()) {
            for (const char *key : { "user_id", "userId", "uid" }) {
                if (node.contains(key) && idOf(node[key]) != 0) {
                    m_namedUsers.insert(idOf(node[key]));
                }
            }
        }
        if (node.is_structured()) {
            for (const Json &child : node) {
                users(child);
            }
        }
    };
    QDirIterator all(m_fixtureDir, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        // With "0" in place of "{id}", a template whose placeholder stands bare, as a number,
        // still parses, so the users it names are found.
        users(readFixture(root.relativeFilePath(all.next()), QStringLiteral("0")));
    }
    // The topics the sample reader made.
    for (const Json &topic : itemsOf(readFixture(QStringLiteral("GET/tarvo/topic/v1/created-topics.json")))) {
        const qint64 id = idOf(topic.value("id", Json()));
        m_createdTopics.insert(id, topic);
        // The map finds a topic by id but loses the file's order; this list keeps it for
        // createdBy().
        m_fixtureCreated.push_back(id);
    }
}

// Walks a fixture and stores each item and topic it recognises. The key is the name the node
// stands under, which settles cases that the node's own fields leave open.
void SampleState::rememberRecords(const Json &node, const std::string &key) const
{
    if (node.is_array()) {
        // The elements take over the array's key: an entry of "topics" is seen as standing under
        // "topics".
        for (const auto &child : node) {
            rememberRecords(child, key);
        }
        return;
    }
    if (!node.is_object()) {
        return;
    }
    // An item's preview in a card (id, title, time) names the item too.
    const bool listedTopic = key == "topics" || key == "groupData";
    const bool preview = key == "feeds" || key == "recentFeeds";
    // Under "feeds" or "recentFeeds" even a node without item keys is taken as an item, unless it
    // carries a comment id.
    if (isFeed(node) || (preview && !isTopicItem(node))) {
        remember(node, m_feeds);
        // A row that carries an empty address opens the in-app detail page.
        if (node.contains("url") && node["url"].is_string() && node["url"].get_ref<const std::string &>().empty()) {
            m_inApp.insert(idOf(node["id"]));
        }
    } else if (isTopic(node, key) || (listedTopic && !isTopicItem(node))) {
        remember(node, m_topics);
        // A card's previews are the topic's items: they list under it, as articles (type 0), whose
        // row shows the title the preview carries.
        for (const char *list : { "feeds", "recentFeeds" }) {
            // Each entry is copied, because the topic is added to the stored record and the
            // fixture node is const. An entry that names a topic itself is left to the walk below.
            for (Json item : node.value(list, Json::array())) {
                if (item.is_object() && !item.contains("topic")) {
                    item["topic"] = { { "id", node["id"] }, { "title", node.value("title", Json("")) },
                        { "icon", node.value("icon", Json("")) }, { "kind", node.value("kind", Json(2)) } };
                    if (!item.contains("type")) {
                        item["type"] = 0;
                    }
                    remember(item, m_feeds);
                }
            }
        }
    }
    // The walk goes on inside recognised records too. An item's "topic" object is reached here
    // under that key, and so becomes a topic record of its own.
    for (const auto &[childKey, child] : node.items()) {
        rememberRecords(child, childKey);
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
        // The class has no Q_OBJECT macro, so of() cannot use qobject_cast: it finds the holder by
        // this name and casts it statically. No other direct child of the back end may carry the
        // name.
        setObjectName(QStringLiteral("sampleState"));
    }
    SampleState state;
};
} // namespace

SampleState &SampleState::of(FakeBackend &backend, const QString &fixtureDir)
{
    // One state per back end: the route groups that call this share the object made by whichever
    // call came first.
    auto *holder = static_cast<StateHolder *>(
        backend.findChild<QObject *>(QStringLiteral("sampleState"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new StateHolder(fixtureDir, &backend);
    } else if (holder->state.m_fixtureDir.isEmpty()) {
        // A holder made without a directory takes the first one offered. Once set, the directory
        // stays, and a different one in a later call is ignored.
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

// Reads the file anew on each call. A file that cannot be opened gives null and one that is not
// JSON gives a discarded value; callers test is_object() or is_array() before using the result.
Json SampleState::readFixture(const QString &relativePath, const QString &id) const
{
    QFile file(m_fixtureDir + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return Json();
    }
    QByteArray text = file.readAll();
    // The address goes in before parsing, so links in the records are complete from the start.
    text.replace("{base}", baseUrl().toLatin1());
    // Without an id the placeholder stays in the text, and the caller has to deal with it, as
    // feedRecord() does by writing the id over it.
    if (!id.isEmpty()) {
        text.replace("{id}", id.toLatin1());
    }
    return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

// ---- sessions

void SampleState::signIn(const QString &token, const User &user)
{
    // A token held here counts as live even if it was ended earlier, because sessionEnded() looks
    // at the live sessions first.
    m_sessions.insert(token, user);
}

void SampleState::signOut(const QString &token)
{
    // An empty token means the request carried no session, so there is nothing to end.
    if (token.isEmpty()) {
        return;
    }
    m_sessions.remove(token);
    // Dropping the session is not enough: a token that is merely unknown passes for a session of
    // an earlier run. This entry is what makes filter() refuse it.
    m_endedTokens.insert(token);
}

bool SampleState::sessionEnded(const QString &token) const
{
    if (token.isEmpty() || m_sessions.contains(token)) {
        return false;
    }
    // An earlier run's session is the sample reader's: it ends with that account too.
    return m_endedTokens.contains(token) || m_readerCancelled;
}

SampleState::User *SampleState::session(const QString &token)
{
    // The pointer leads into m_sessions, so it must not be used after that token is signed out or
    // its account cancelled. userOf() returns a copy for this reason.
    const auto it = m_sessions.find(token);
    return it == m_sessions.end() ? nullptr : &*it;
}

QString SampleState::tokenOf(const Received &request)
{
    const QByteArray header = request.header("Authorization");
    // "token " is six characters long. A header of any other scheme, or none, gives an empty token
    // and so no user.
    return header.startsWith("token ") ? QString::fromLatin1(header.mid(6)) : QString();
}

std::optional<SampleState::User> SampleState::userOf(const Received &request)
{
    // Four cases, in this order: no token is nobody, a known token is its account, an ended token
    // is nobody again, and any other token stands for the sample reader.
    const QString token = tokenOf(request);
    if (token.isEmpty()) {
        return std::nullopt;
    }
    if (const User *known = session(token)) {
        return *known;
    }
    if (sessionEnded(token)) {
        return std::nullopt;
    }
    // A session from an earlier run of the sample back end.
    return User { kReaderUid, QString::fromUtf16(kReaderName), true, QString::fromLatin1(kReaderPhone) };
}

qint64 SampleState::uidForPhone(const QString &phone)
{
    // The map keeps a number on the same account through repeated logins, until cancelAccount()
    // removes the entry. Zero marks a number not seen yet.
    qint64 uid = m_uidByPhone.value(phone, 0);
    if (uid != 0) {
        return uid;
    }
    // Once the reader's account is cancelled, its number takes the other branch and gets a fresh
    // id like any new number.
    if (phone == QLatin1String(kReaderPhone) && !m_readerCancelled) {
        // The sample reader's number: the fixtures' own lists are this account's.
        uid = kReaderUid;
    } else {
        // Any other id the fixtures name is somebody's (a commenter, a topic's creator): a new
        // account taking it would be offered that one's topics and comments.
        uid = m_nextUid++;
        // If m_nextUid is n and the fixtures name both n and n+1, the account gets n+2 and the
        // next search starts at n+3.
        while (fixturesName(uid) || uid == kReaderUid) {
            uid = m_nextUid++;
        }
    }
    m_uidByPhone.insert(phone, uid);
    return uid;
}

void SampleState::cancelAccount(const QString &token)
{
    // The lambda runs at once and resolves the token much as userOf() does. It gives a copy, so
    // the account's data stays usable while the session it came from is erased below.
    const std::optional<User> user = token.isEmpty() ? std::nullopt : [this, &token]() -> std::optional<User> {
        if (const User *known = session(token)) {
            return *known;
        }
        // An earlier run's session: the sample reader's, unless it is over.
        if (sessionEnded(token)) {
            return std::nullopt;
        }
        return User { kReaderUid, QString(), true, QString::fromLatin1(kReaderPhone) };
    }();
    if (!user) {
        return;
    }
    const qint64 uid = user->uid;
    // The number is free again: its next login makes a new account with nothing of this one.
    m_uidByPhone.remove(user->phone);
    m_users.remove(uid);
    m_boundUids.remove(uid);
    if (uid == kReaderUid) {
        // The flag outlives the account's entries: from here on unknown tokens count as ended, and
        // the fixtures' favourites, likes, unread messages and created topics belong to nobody.
        m_readerCancelled = true;
    }
    // Every session of the account ends: another client still holding one is refused from now on.
    m_endedTokens.insert(token);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->uid == uid) {
            m_endedTokens.insert(it.key());
            // erase() returns the next entry, so the iterator moves on by itself in this branch
            // and is advanced by hand only in the other.
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
}

// Gives an account's choices, creating them on first use. The reference leads into m_users and
// ends when cancelAccount() removes the entry.
SampleState::UserState &SampleState::stateOf(qint64 uid)
{
    // The index comes first so that the fields of the indexed records are the ones that stay when
    // the rows below are remembered.
    indexFixtures();
    auto it = m_users.find(uid);
    if (it != m_users.end()) {
        return *it;
    }
    // The fixtures' favourites and subscriptions are the sample reader's; any other account
    // starts with none.
    UserState state;
    if (uid != kReaderUid || m_readerCancelled) {
        // The empty state is stored as well, so the next call returns this same entry with
        // whatever was changed in it.
        return *m_users.insert(uid, state);
    }
    for (const Json &feed : itemsOf(readFixture(QStringLiteral("GET/tarvo/api/v1/user/collection/feeds.json")))) {
        remember(feed, m_feeds);
        // The file's order is kept and counts as newest first, because changeFavourite() puts new
        // entries at the front.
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
    // Without an id a record could not be found again, and without a title it could not head a
    // row, so such fragments are not stored. Readers of the cache can rely on both keys being
    // there.
    const qint64 id = idOf(object.value("id", Json()));
    if (id == 0 || !object.contains("title")) {
        return;
    }
    // A search answer's hit marks belong to that answer alone, never to the record.
    static constexpr const char *kMarks[]
        = { "highlightStyle", "highlight_style", "highlightField", "highlight_field" };
    const auto isMark = [](const std::string &key) {
        return std::any_of(std::begin(kMarks), std::end(kMarks), [&key](const char *mark) { return key == mark; });
    };
    auto it = cache.find(id);
    if (it == cache.end()) {
        Json record = object;
        // Erasing a key that is absent does nothing, so no check is needed before it.
        for (const char *mark : kMarks) {
            record.erase(mark);
        }
        cache.insert(id, record);
        return;
    }
    // The fields seen first stay (the fixtures' own, before any answer's overlay) and a later
    // copy only adds what they lack: a card's preview served again must not drop the topic the
    // index filed it under.
    for (const auto &[key, value] : object.items()) {
        // Presence decides, not content: a key already stored as null or as an empty text is not
        // filled by a later copy.
        if (!it->contains(key) && !isMark(key)) {
            (*it)[key] = value;
        }
    }
}

// Works on the reply of the detail endpoint. filter() calls it after the index is built and before
// overlay(), so the counts copied here are still the base ones.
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
        // A row without an address must not take the page's away: the detail page opens the web
        // window only with one.
        const bool blank = value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty());
        // Only "url" is guarded. An empty "url" in the row leaves an address already in the detail
        // alone, while an empty "title" would still replace the detail's title.
        if (!blank || key != "url" || !detail.contains(key)) {
            detail[key] = value;
        }
    }
    // A card's preview counts no comments: the detail counts the item's own.
    if (!record->contains("commentNum") && !record->contains("comment_num")) {
        const Json fixture = readFixture(QStringLiteral("comment/feed_comments.json"));
        const Json own = fixture.is_object() ? fixture.value(std::to_string(feedId), Json::array()) : Json::array();
        // This is the number in the fixture alone. Comments posted or deleted in this run come on
        // top through m_commentDelta in overlay(): 4 listed and 1 posted show as 5.
        detail["commentNum"] = own.size();
        detail["comment_num"] = own.size();
    }
}

// Looks in three places, in this order: the indexed record, the item's own detail file, and the
// shared template. An unknown id thus still gives a record where the template exists.
Json SampleState::feedRecord(qint64 feedId) const
{
    indexFixtures();
    if (const auto it = m_feeds.constFind(feedId); it != m_feeds.constEnd()) {
        return *it;
    }
    const QString dir = QStringLiteral("GET/tarvo/aggr/feed/v1/detail/");
    Json reply = readFixture(dir + QString::number(feedId) + QStringLiteral(".json"));
    // Null is readFixture()'s sign for a file it could not open. A file that is there but does not
    // parse does not lead to the template.
    if (reply.is_null()) {
        reply = readFixture(dir + QStringLiteral("{id}.json"));
        if (reply.is_object() && reply.contains("data")) {
            reply["data"]["id"] = feedId;
        }
    }
    return reply.is_object() ? reply.value("data", Json::object()) : Json::object();
}

// Starts from the topic's own file or else the template with the listed fields on top, then
// applies what its maker last submitted, and finally the counts. The result is a new object, so
// callers may change it freely.
Json SampleState::topicRecord(qint64 topicId) const
{
    indexFixtures();
    const QString id = QString::number(topicId);
    const QString dir = QStringLiteral("GET/tarvo/api/v1/topics/");
    Json own = readFixture(dir + id + QStringLiteral(".json"));
    // A missing file leaves this null, which leads into the template branch. A file without "data"
    // gives an empty object and stays out of it.
    Json topic = own.is_object() ? own.value("data", Json::object()) : Json();
    if (!topic.is_object()) {
        const Json templ = readFixture(dir + QStringLiteral("{id}.json"), id);
        topic = templ.is_object() ? templ.value("data", Json::object()) : Json::object();
        // The page of a topic without a file of its own is the one the lists show.
        if (const auto listed = m_topics.constFind(topicId); listed != m_topics.constEnd()) {
            for (const char *key :
                { "title", "description", "icon", "kind", "cover", "creator", "status", "pushType", "push_type" }) {
                if (listed->contains(key)) {
                    topic[key] = (*listed)[key];
                }
            }
            // Whichever spelling the list carries, both are written, so the template's number does
            // not survive under the other one.
            for (const char *key : { "subscribeCount", "subscribe_count" }) {
                if (listed->contains(key)) {
                    topic["subscribeCount"] = (*listed)[key];
                    topic["subscribe_count"] = (*listed)[key];
                }
            }
        }
    }
    // A topic a user made reads as it was last submitted.
    if (const auto made = m_createdTopics.constFind(topicId); made != m_createdTopics.constEnd()) {
        for (const char *key : { "title", "description", "icon" }) {
            topic[key] = made->value(key, Json(""));
        }
        // Its subscribers are the ones the lists count, else none yet.
        if (const auto listed = m_topics.constFind(topicId);
            listed == m_topics.constEnd() || !listed->contains("subscribeCount")) {
            // Zero is the base. Creating a topic also subscribes its maker, and overlay() adds
            // that difference, so a new topic shows 0 + 1 = 1 subscriber.
            topic["subscribeCount"] = 0;
            topic["subscribe_count"] = 0;
        }
        // The fixtures' own made topics name no creator: they are the sample reader's until a
        // user's page says whose they are.
        topic["creator"] = made->value("creator",
            Json { { "user_id", kReaderUid }, { "username", QString::fromUtf16(kReaderName).toStdString() } });
    }
    // The id is written as a number over whatever the file or template held.
    topic["id"] = topicId;
    setCounts(topicId, topic);
    return topic;
}

bool SampleState::fixturesName(qint64 uid) const
{
    indexFixtures();
    return m_namedUsers.contains(uid);
}

bool SampleState::opensInApp(qint64 feedId) const
{
    indexFixtures();
    return m_inApp.contains(feedId);
}

bool SampleState::knowsFeed(qint64 feedId) const
{
    indexFixtures();
    // Detail files are left out of the index, so an item that has only such a file must be looked
    // up on disk.
    return m_feeds.contains(feedId)
        || QFile::exists(m_fixtureDir + QStringLiteral("/GET/tarvo/aggr/feed/v1/detail/%1.json").arg(feedId));
}

// Lists a topic's items from the records, without the deleted ones. setCounts() and topicRoom()
// use the same list, so a topic's count agrees with its rows.
Json SampleState::topicFeeds(qint64 topicId) const
{
    indexFixtures();
    std::vector<Json> items;
    for (const Json &feed : m_feeds) {
        const Json topic = feed.value("topic", Json());
        // A const lookup of "id" needs the key to exist, which remember() guarantees for whatever
        // it stores.
        if (topic.is_object() && idOf(topic.value("id", Json())) == topicId
            && !m_deletedFeeds.contains(idOf(feed["id"]))) {
            items.push_back(feed);
        }
    }
    const auto time = [](const Json &feed) {
        const Json value = feed.value("displayTime", feed.value("pushTime", Json()));
        return value.is_number() ? value.get<qint64>() : 0;
    };
    // Newest first, and the larger id first at equal times. The records come out of a hash in no
    // fixed order, so the id is needed to give the same list each time.
    std::sort(items.begin(), items.end(), [&time](const Json &a, const Json &b) {
        return time(a) != time(b) ? time(a) > time(b) : idOf(a["id"]) > idOf(b["id"]);
    });
    Json list = Json::array();
    for (Json &item : items) {
        // The address goes into the copy held in this list; the stored record keeps its own "url".
        givePage(item);
        list.push_back(std::move(item));
    }
    return list;
}

Json SampleState::subscribedFeeds(const User &user)
{
    const std::vector<qint64> subscribed = stateOf(user.uid).subscriptions;
    std::vector<Json> items;
    for (const qint64 topicId : subscribed) {
        // A record names one topic, so joining the lists brings no item in twice as long as no
        // topic is subscribed twice. The joined list has to be sorted again, since only its parts
        // are in order.
        for (const Json &item : topicFeeds(topicId)) {
            items.push_back(item);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Json &a, const Json &b) {
        return itemTime(a) != itemTime(b) ? itemTime(a) > itemTime(b) : idOf(a["id"]) > idOf(b["id"]);
    });
    Json list = Json::array();
    for (Json &item : items) {
        list.push_back(std::move(item));
    }
    return list;
}

namespace {
// `text` with every hit of `query` marked, as the service marks them.
QString markedText(QString text, const QString &query)
{
    // Escaping the query makes "c++" match as written. The captured group keeps the text's own
    // letters: "qt" in "Qt and QT" gives "<em>Qt</em> and <em>QT</em>".
    const QRegularExpression hit(QLatin1Char('(') + QRegularExpression::escape(query) + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(hit, QStringLiteral("<em>\\1</em>"));
}

// Marks the first of `fields` that holds `query`; false when none does.
bool markHit(Json &record, const QString &query, std::initializer_list<const char *> fields)
{
    // The order of the fields is their priority: a query found in both title and description is
    // reported for the title alone.
    for (const char *key : fields) {
        const QString text = field(record, key);
        if (text.contains(query, Qt::CaseInsensitive)) {
            record["highlightField"] = key;
            record["highlightStyle"] = markedText(text, query).toStdString();
            return true;
        }
    }
    return false;
}
} // namespace

Json SampleState::searchTopics(const QString &query) const
{
    indexFixtures();
    std::vector<Json> hits;
    // An empty query is contained in any text, so without this test it would return the whole
    // index.
    if (query.isEmpty()) {
        return Json::array();
    }
    for (auto it = m_topics.constBegin(); it != m_topics.constEnd(); ++it) {
        Json topic = *it;
        // A topic a user edited is found by what it says now.
        if (const auto made = m_createdTopics.constFind(it.key()); made != m_createdTopics.constEnd()) {
            for (const char *key : { "title", "description", "icon" }) {
                topic[key] = made->value(key, Json(""));
            }
        }
        // Runs after the edited texts are in place, so a topic is no longer found by a title its
        // maker has replaced.
        if (markHit(topic, query, { "title", "description" })) {
            // Its counts and time as its page tells them.
            setCounts(it.key(), topic);
            hits.push_back(std::move(topic));
        }
    }
    const auto subscribers = [](const Json &topic) {
        const Json count = topic.value("subscribeCount", topic.value("subscribe_count", Json()));
        return count.is_number() ? count.get<qint64>() : 0;
    };
    // Title hits lead, then the larger number of subscribers, then the smaller id. A title hit
    // with 3 subscribers stands before a description hit with 900.
    std::stable_sort(hits.begin(), hits.end(), [&subscribers](const Json &a, const Json &b) {
        const bool titleA = a["highlightField"] == "title";
        const bool titleB = b["highlightField"] == "title";
        if (titleA != titleB) {
            return titleA;
        }
        return subscribers(a) != subscribers(b) ? subscribers(a) > subscribers(b) : idOf(a["id"]) < idOf(b["id"]);
    });
    Json list = Json::array();
    for (Json &topic : hits) {
        list.push_back(std::move(topic));
    }
    return list;
}

Json SampleState::searchFeeds(const QString &query) const
{
    indexFixtures();
    std::vector<Json> hits;
    if (query.isEmpty()) {
        return Json::array();
    }
    for (auto it = m_feeds.constBegin(); it != m_feeds.constEnd(); ++it) {
        if (m_deletedFeeds.contains(it.key())) {
            continue;
        }
        Json item = *it;
        if (markHit(item, query, { "title", "text" })) {
            givePage(item);
            hits.push_back(std::move(item));
        }
    }
    // Unlike topics, items are not ranked by the field that matched: time decides, then the larger
    // id.
    std::stable_sort(hits.begin(), hits.end(), [](const Json &a, const Json &b) {
        return itemTime(a) != itemTime(b) ? itemTime(a) > itemTime(b) : idOf(a["id"]) > idOf(b["id"]);
    });
    Json list = Json::array();
    for (Json &item : hits) {
        list.push_back(std::move(item));
    }
    return list;
}

void SampleState::givePage(Json &item) const
{
    // Items marked as opening in the app keep their empty address, since that emptiness is what
    // the client goes by. An address that is already there is left alone.
    if (field(item, "url").isEmpty() && !m_inApp.contains(idOf(item["id"]))) {
        item["url"] = itemPageAddress(baseUrl(), idOf(item["id"])).toStdString();
    }
}

void SampleState::rememberFeed(const Json &feed)
{
    // The index has to come first: the first copy of a record keeps its fields, and those should
    // be the fixtures'.
    indexFixtures();
    remember(feed, m_feeds);
}

// Writes the number of items, the number of the last week and the time of the newest, over
// whatever the topic held. They are worked out from the records on each call, so deletions show at
// once.
void SampleState::setCounts(qint64 topicId, Json &topic) const
{
    const auto time = [](const Json &feed) {
        const Json value = feed.value("displayTime", feed.value("pushTime", Json()));
        return value.is_number() ? value.get<qint64>() : 0;
    };
    // The fixtures' week is the one before their newest item, whatever the date of the run.
    qint64 newest = 0;
    // The newest time is taken over the items of all topics, so a topic that has been quiet for
    // longer than a week shows no weekly items.
    for (const Json &feed : m_feeds) {
        newest = std::max(newest, time(feed));
    }
    const Json items = topicFeeds(topicId);
    // Seven days are 604,800,000 ms. With the newest item at 1,000,000,000 the limit is
    // 395,200,000, and an item at exactly that time is not counted.
    const qint64 weekAgo = newest - 7LL * 24 * 3600 * 1000;
    const auto weekly
        = std::count_if(items.begin(), items.end(), [&](const Json &feed) { return time(feed) > weekAgo; });
    topic["totalContent"] = items.size();
    topic["total_content"] = items.size();
    topic["weeklyUpdate"] = weekly;
    topic["weekly_update"] = weekly;
    // The time of its newest item: a topic with nothing in it has nothing newer than the user saw.
    topic["displayTime"] = items.empty() ? 0 : time(items[0]);
}

std::optional<std::pair<QByteArray, QByteArray>> SampleState::upload(const QString &name) const
{
    const auto it = m_uploads.constFind(name);
    return it == m_uploads.constEnd() ? std::nullopt : std::optional(*it);
}

qint64 SampleState::nextTime()
{
    // Times rise strictly even within one millisecond: two calls at 500 give 500 and 501, so
    // entries posted together keep their order when sorted by time.
    m_lastTime = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastTime + 1);
    return m_lastTime;
}

// The key of the id is a parameter because item comments write "user_id" and a topic's chat room
// writes "userId".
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
    // Comments of this run come first and are already newest first, because they are inserted at
    // the front. Deleted ones are erased from this list, so only the fixture's need the check
    // below.
    if (const auto posted = m_feedComments.find(feedId); posted != m_feedComments.end()) {
        for (const Json &comment : posted->second) {
            all.push_back(comment);
        }
    }
    // Each item's own comments, as many as its rows count.
    const Json fixture = readFixture(QStringLiteral("comment/feed_comments.json"));
    const Json own = fixture.is_object() ? fixture.value(std::to_string(feedId), Json::array()) : Json::array();
    for (const Json &comment : own) {
        if (!m_deletedFeedComments.contains(idOf(comment.value("comment_id", Json())))) {
            all.push_back(comment);
        }
    }
    return all;
}

// Replies run oldest first: the fixture's, then the ones posted in this run in the order they
// came. Deleted ones are not taken out here; overlay() drops them from the reply.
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

// Searches the comments and replies of this run first, then the fixtures' first page, later
// comments and replies. It returns a copy, and finds deleted items too, so callers for whom that
// matters must check m_deletedTopicItems.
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
    // Any of these may be missing or have another shape, which the loop skips by testing for an
    // array.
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
    // Three kinds of id are kept in three sets, and the shape of the node picks the set. Without
    // that, a comment could vanish because an item with the same number was deleted.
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
    // The root stands under no key, as in rememberRecords().
    overlayObject(node, user, std::string());
}

void SampleState::overlayObject(Json &node, const std::optional<User> &user, const std::string &key)
{
    // The array is rebuilt without the deleted entries. Its elements get an empty key, unlike in
    // rememberRecords(), so a topic inside a list is recognised by its subscription keys alone.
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
    // With nobody logged in this is null, and the flags below come out false while the counts
    // still include the changes of this run.
    UserState *mine = user ? &stateOf(user->uid) : nullptr;
    if (isFeed(node)) {
        // An item that is not known has no page behind "/p/", so it gets no address. The question
        // must come before remember(), after which this item would count as known as well.
        if (knowsFeed(idOf(node["id"]))) {
            givePage(node);
        }
        // Stored before any difference is added, so the record keeps the base counts. Otherwise a
        // reply built from it later would have the same difference added twice.
        remember(node, m_feeds);
        const qint64 id = idOf(node["id"]);
        // A search hit names its topic by id and title alone: the detail bar and the favourites
        // show its icon too.
        if (node.contains("topic") && node["topic"].is_object() && !node["topic"].contains("icon")) {
            if (const auto topic = m_topics.constFind(idOf(node["topic"].value("id", Json())));
                topic != m_topics.constEnd()) {
                for (const char *key : { "icon", "kind" }) {
                    if (topic->contains(key) && !node["topic"].contains(key)) {
                        node["topic"][key] = (*topic)[key];
                    }
                }
            }
        }
        // The flag in the fixture is replaced: it is true only if this account holds the item
        // among its favourites.
        setFlag(node, "isCollected", "is_collected", mine && contains(mine->favourites, id));
        addTo(node, "collectedNum", m_favouriteDelta.value(id));
        addTo(node, "collected_num", m_favouriteDelta.value(id));
        addTo(node, "zols", m_zolDelta.value(id));
        addTo(node, "commentNum", m_commentDelta.value(id));
        addTo(node, "comment_num", m_commentDelta.value(id));
    } else if (isTopic(node, key)) {
        // As with items, the record is taken before the subscriber difference goes on.
        remember(node, m_topics);
        const qint64 id = idOf(node["id"]);
        setFlag(node, "isSubscribed", "is_subscribed", mine && contains(mine->subscriptions, id));
        addTo(node, "subscribeCount", m_subscriberDelta.value(id));
        addTo(node, "subscribe_count", m_subscriberDelta.value(id));
        if (const auto made = m_createdTopics.constFind(id); made != m_createdTopics.constEnd()) {
            for (const char *field : { "title", "description", "icon" }) {
                // Only texts that the node already carries are replaced, so a short topic of id
                // and title does not grow a description.
                if (node.contains(field)) {
                    node[field] = made->value(field, Json(""));
                }
            }
        }
        // A push type set in this run beats the one in the reply. Without one, the reply's value
        // stays.
        if (mine && mine->topicPush.contains(id)) {
            node["pushType"] = mine->topicPush.value(id);
            node["push_type"] = mine->topicPush.value(id);
        }
    } else if (key == "vote" && node.contains("vps")) {
        overlayVote(node, mine);
        return;
    } else if (isTopicItem(node)) {
        const QString id = primaryId(node);
        // The fixtures' likes are the sample reader's.
        if (node.contains("liked")) {
            const bool readers = node.value("liked", false) && user && user->uid == kReaderUid && !m_readerCancelled;
            // A like given or taken back in this run decides; the fixture's flag is only the
            // default, and only for the sample reader. A fixture item with "liked" true reads
            // false for another account, and false for the reader after cancelling it.
            node["liked"] = mine ? mine->likes.value(id, readers) : false;
        }
        addTo(node, "likeCount", m_likeDelta.value(id));
        // The differences in replies are kept under the id of the comment, so only comments have
        // one to add.
        if (!isReply(node)) {
            addTo(node, "replyCount", m_replyDelta.value(id));
        }
    }
    // The children are visited after the node itself, under their own keys. This is how the
    // "topic" inside an item gets its flags and texts.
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
    // The trimmed text is used for the test alone; the comment is stored with its spaces as sent.
    if (feedId == 0 || content.trimmed().isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("评论内容不能为空"));
    }
    Json comment = Json::object();
    // The counter is shared with the chat room's comments and replies, so ids handed out in this
    // run differ across both.
    comment["comment_id"] = m_nextId++;
    comment["content"] = content.toStdString();
    comment["create_time"] = nextTime();
    comment["user"] = commentUser(user, "user_id");
    auto &posted = m_feedComments[feedId];
    // Inserted at the front, because feedComments() passes the list on in its stored order, newest
    // first.
    posted.insert(posted.begin(), comment);
    ++m_commentDelta[feedId];
    return envelope(comment, 200, QStringLiteral("成功"), QStringLiteral("评论成功"));
}

Reply SampleState::deleteFeedComment(const Received &request, const User &user)
{
    const qint64 commentId = idOf(bodyOf(request).value("comment_id", Json()));
    const auto ownedBy
        = [](const Json &comment) { return idOf(comment.value("user", Json::object()).value("user_id", Json())); };
    // Comments of this run are looked through first and really erased. Those of the fixtures
    // cannot be removed from their file, so the part below marks them as deleted instead.
    for (auto &[feedId, posted] : m_feedComments) {
        const auto it = std::find_if(posted.begin(), posted.end(),
            [commentId](const Json &c) { return idOf(c.value("comment_id", Json())) == commentId; });
        if (it == posted.end()) {
            continue;
        }
        // An existing comment of somebody else is refused with 501, while an unknown id ends in
        // 404 at the bottom.
        if (ownedBy(*it) != user.uid) {
            return envelope(nullptr, 501, QStringLiteral("用户无权限"));
        }
        posted.erase(it);
        --m_commentDelta[feedId];
        return envelope(nullptr, 200, QStringLiteral("删除成功"));
    }
    const Json fixture = readFixture(QStringLiteral("comment/feed_comments.json"));
    // Held in a named variable because items() only refers to the object it walks; a temporary
    // would be gone while the loop runs.
    const Json byFeed = fixture.is_object() ? fixture : Json::object();
    for (const auto &[feedKey, comments] : byFeed.items()) {
        for (const Json &comment : comments) {
            // A comment already deleted is passed over like one that never was, so a second
            // deletion ends in 404 and does not lower the count again.
            if (idOf(comment.value("comment_id", Json())) != commentId || m_deletedFeedComments.contains(commentId)) {
                continue;
            }
            if (ownedBy(comment) != user.uid) {
                return envelope(nullptr, 501, QStringLiteral("用户无权限"));
            }
            m_deletedFeedComments.insert(commentId);
            // The fixture groups comments by item, with the item's id as the key, so the count to
            // lower is read from that key.
            --m_commentDelta[QString::fromStdString(feedKey).toLongLong()];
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
    // A top-level comment is its own thread, so both ids are the same. For a reply, "commentId" is
    // replaced further down.
    item["commentId"] = id.toStdString();
    item["id"] = id.toStdString();
    item["content"] = content.toStdString();
    item["createTime"] = nextTime();
    item["user"] = commentUser(user, "userId");
    item["liked"] = false;
    item["likeCount"] = 0;
    item["replyCount"] = 0;
    // The empty value is what makes isReply() treat this as a comment.
    item["replyToId"] = "";
    if (!reply) {
        auto &posted = m_topicComments[topicId];
        // Newest first, since filter() puts this list before the fixture's comments just as it
        // stands.
        posted.insert(posted.begin(), item);
        return envelope(item, 200, QStringLiteral("成功"), QStringLiteral("发布成功"));
    }
    // A reply belongs to the top-level comment of what it answers (a comment or another reply).
    const QString replyToId = textOf(body.value("replyToId", Json()));
    // The target may come from this run or from the fixtures. A missing, unknown or deleted one is
    // refused before anything is stored.
    const std::optional<Json> target = replyToId.isEmpty() ? std::nullopt : findTopicItem(replyToId);
    if (!target || m_deletedTopicItems.contains(replyToId)) {
        return envelope(nullptr, 404, QStringLiteral("评论不存在"));
    }
    // A reply's "commentId" already names its top-level comment, so threads stay one level deep.
    // Answering reply "11" of comment "10" files the new reply under "10", with "replyToId" set to
    // "11".
    const QString parent = field(*target, "commentId");
    item["commentId"] = parent.toStdString();
    item["replyToId"] = replyToId.toStdString();
    item["replyToUser"] = target->value("user", Json::object());
    // Appended, because topicReplies() lists the oldest first.
    m_replies[parent].push_back(item);
    ++m_replyDelta[parent];
    return envelope(item, 200, QStringLiteral("成功"), QStringLiteral("回复成功"));
}

Reply SampleState::deleteTopicItem(const Received &request, const User &user, bool reply)
{
    const QString id = textOf(bodyOf(request).value(reply ? "replyId" : "commentId", Json()));
    const std::optional<Json> item = findTopicItem(id);
    // An id of the wrong kind is refused too: the reply endpoint does not delete a comment, nor
    // the other way round.
    if (!item || isReply(*item) != reply || m_deletedTopicItems.contains(id)) {
        return envelope(nullptr, 404, QStringLiteral("评论不存在"));
    }
    if (idOf(item->value("user", Json::object()).value("userId", Json())) != user.uid) {
        return envelope(nullptr, 501, QStringLiteral("用户无权限"));
    }
    // The item is marked and not erased, which works alike for posted ones and the fixtures'.
    // overlay() then leaves it out of the lists.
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
    // The earlier state decides whether the count moves. Liking twice adds one like: the first
    // call goes from false to true, the second finds true and changes nothing.
    bool before = false;
    if (mine.likes.contains(id)) {
        before = mine.likes.value(id);
    } else if (const std::optional<Json> item = findTopicItem(id); item && user.uid == kReaderUid) {
        // Before the reader's first action on an item in this run, the fixture's flag is the
        // earlier state, so taking back such a like lowers the count by one.
        before = !m_readerCancelled && item->value("liked", false);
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
    // One test covers both refusals: adding what is held (506) and removing what is not (507).
    // Past it, the list is certain to change, so the difference below moves by exactly one.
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
        // Deleted items go before the paging, so the cursor counts places in the list the user
        // sees.
        if (!m_deletedFeeds.contains(id)) {
            all.push_back(feedRecord(id));
        }
    }
    const int from = queryInt(request, QStringLiteral("min_cursor"), 0);
    // A limit of 0 is raised to 1; otherwise the cursor would never move on while "has_more"
    // stayed true.
    const int limit = std::max(1, queryInt(request, QStringLiteral("limit"), 20));
    Json page = Json::array();
    for (int i = from; i < int(all.size()) && int(page.size()) < limit; ++i) {
        Json feed = all[i];
        setFlag(feed, "isCollected", "is_collected", true);
        page.push_back(feed);
    }
    // With 45 favourites, cursor 20 and limit 20, the page holds 20 items, the next cursor is 40
    // and more remain. From 40 the page holds 5, the cursor is 45 and "has_more" is false.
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
    // Works as in changeFavourite(): asking for the state that already holds is refused, so the
    // subscriber difference cannot drift through repeated requests.
    if (subscribe == held) {
        return subscribe ? envelope(nullptr, 601, QStringLiteral("您已订阅该主题"))
                         : envelope(nullptr, 602, QStringLiteral("您还未订阅该主题哦"));
    }
    if (subscribe) {
        // New subscriptions go to the front, which is the order subscriptions() pages through.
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
        // The record is built only for topics on this page, since topicRecord() reads files and
        // goes through the items for its counts.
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
    // A message with a recipient ("to_uid") is that user's; the others go to every account.
    // Nobody logged in has any.
    const bool reader = user && user->uid == kReaderUid && !m_readerCancelled;
    if (data.contains("msg_list") && data["msg_list"].is_array()) {
        Json mine = Json::array();
        for (Json &message : data["msg_list"]) {
            // A message without "to_uid" gives 0 and so goes to any account.
            const qint64 to = idOf(message.value("to_uid", Json()));
            // The recipient is taken out once it is read, so the client does not get the field.
            message.erase("to_uid");
            if (user && (to == 0 || to == user->uid)) {
                mine.push_back(std::move(message));
            }
        }
        data["msg_list"] = std::move(mine);
    }
    // The fixtures' unread ones are the reader's.
    const bool read = !reader || stateOf(user->uid).messagesRead;
    if (request.path.startsWith(QLatin1String("/msg-notification/v1/msg/count"))) {
        // The numbers are set to zero for anybody but the sample reader, and for the reader once
        // the list has been opened.
        if (read && data.contains("types") && data["types"].is_array()) {
            for (Json &type : data["types"]) {
                type["count"] = 0;
            }
        }
        // Asking for the count ends here, before messagesRead is set, so it does not mark the
        // messages as read.
        return;
    }
    const QString cursor = request.queryValue(QStringLiteral("min_cursor"));
    if (!cursor.isEmpty()) {
        // Later pages: the messages older than the cursor.
        Json older = Json::array();
        for (const Json &message : data.value("msg_list", Json::array())) {
            // Ids are compared as numbers: cursor 30 keeps 29 and below, and 30 itself was on the
            // page before.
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
    // Set after the unread number was settled, so the first look at the list still tells how many
    // were new and the next one says 0.
    if (user) {
        stateOf(user->uid).messagesRead = true;
    }
}

// ---- votes, push settings

Reply SampleState::vote(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const QString voteId = textOf(body.value("voteId", Json()));
    const QString option = textOf(body.value("vpId", Json()));
    UserState &mine = stateOf(user.uid);
    if (voteId.isEmpty() || option.isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("参数错误"));
    }
    // One vote per account and poll; a second is refused even for another option.
    if (mine.votes.contains(voteId)) {
        return envelope(nullptr, 400, QStringLiteral("您已经投过票了"));
    }
    mine.votes.insert(voteId, option);
    ++m_voteDelta[voteId + QLatin1Char('/') + option];
    // The counts of every option after this vote, as the topic's page will show them.
    const Json room = readFixture(QStringLiteral("GET/tarvo/aggr/incidentTopic/v1/detail.json"));
    Json counted = room.is_object() ? room.value("data", Json::object()).value("vote", Json::object()) : Json();
    if (!counted.is_object() || textOf(counted.value("id", Json())) != voteId) {
        return envelope(nullptr, 404, QStringLiteral("投票不存在"));
    }
    overlayVote(counted, &mine);
    Json numbers = Json::array();
    for (const Json &vp : counted.value("vps", Json::array())) {
        // The client gets just the id and the number of each option, after overlayVote() has added
        // the votes of this run.
        numbers.push_back({ { "vpId", vp.value("vpId", Json("")) }, { "vpNum", vp.value("vpNum", Json(0)) } });
    }
    return envelope(Json { { "vpNums", numbers } });
}

void SampleState::overlayVote(Json &vote, const UserState *mine) const
{
    const QString voteId = textOf(vote.value("id", Json()));
    for (Json &vp : vote["vps"]) {
        // The differences are kept under "voteId/option", the key vote() writes, so equal option
        // ids in two polls do not mix.
        addTo(vp, "vpNum", m_voteDelta.value(voteId + QLatin1Char('/') + textOf(vp.value("vpId", Json()))));
    }
    // vote() refuses an empty option, so an empty text here can stand for "has not voted".
    const QString chosen = mine ? mine->votes.value(voteId) : QString();
    vote["isVoted"] = !chosen.isEmpty();
    vote["votedVpId"] = chosen.toStdString();
}

Reply SampleState::setPushSetting(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const qint64 settingId = idOf(body.value("settingId", Json()));
    const Json value = body.value("value", Json());
    const Json listed = readFixture(QStringLiteral("GET/tarvo/aggr/user/v1/pushSettings.json"));
    const Json settings
        = listed.is_object() ? listed.value("data", Json::object()).value("settings", Json::array()) : Json::array();
    // Only ids that the settings fixture lists are accepted, so pushSettings() has a row in which
    // to show whatever is stored.
    const bool known = std::any_of(settings.begin(), settings.end(),
        [settingId](const Json &setting) { return idOf(setting.value("settingId", Json())) == settingId; });
    if (!known || !value.is_number_integer()) {
        return envelope(nullptr, 400, QStringLiteral("参数错误"));
    }
    stateOf(user.uid).pushSettings.insert(settingId, int(value.get<qint64>()));
    return envelope(nullptr, 200, QStringLiteral("设置成功"));
}

void SampleState::pushSettings(const User &user, Json &reply)
{
    const UserState &mine = stateOf(user.uid);
    if (!reply.contains("data") || !reply["data"].is_object() || !reply["data"].contains("settings")) {
        return;
    }
    for (Json &setting : reply["data"]["settings"]) {
        const qint64 id = idOf(setting.value("settingId", Json()));
        // Just the settings changed in this run are replaced; the others keep the fixture's value.
        if (mine.pushSettings.contains(id)) {
            setting["value"] = mine.pushSettings.value(id);
        }
    }
}

Reply SampleState::setTopicPush(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const qint64 topicId = idOf(body.value("topicId", Json()));
    const Json type = body.value("pushType", Json());
    if (topicId == 0 || !type.is_number_integer()) {
        return envelope(nullptr, 400, QStringLiteral("参数错误"));
    }
    // The choice is kept per account. overlayObject() writes it into both spellings of the push
    // type when the topic is next shown to this user.
    stateOf(user.uid).topicPush.insert(topicId, int(type.get<qint64>()));
    return envelope(Json { { "push_type", type } }, 200, QStringLiteral("设置成功"));
}

// ---- topics users make

namespace {
// The file part of a multipart form ("file"), empty when there is none.
QByteArray uploadedFile(const Received &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0) {
        return {};
    }
    // "boundary=" is nine characters long, and whatever follows it is taken as the boundary. The
    // header may put it in quotes, which are not part of it.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    const QByteArray &body = request.body;
    for (qsizetype part = body.indexOf(delimiter); part >= 0;) {
        // The line break before a delimiter belongs to the delimiter. Searching for both together
        // keeps those two bytes out of the file's content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, part + delimiter.size());
        // After the closing delimiter there is no further one, so the search ends here. A body cut
        // off before its closing delimiter ends the same way, without a file.
        if (next < 0) {
            break;
        }
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", part);
        if (headersEnd > 0 && headersEnd < next) {
            const QByteArray headers = body.mid(part, headersEnd - part);
            if (headers.contains("name=\"file\"")) {
                // The blank line between headers and content takes four bytes. With headersEnd at
                // 100 and next at 150, the content is the 46 bytes from 104 on.
                return body.mid(headersEnd + 4, next - headersEnd - 4);
            }
        }
        // Skips the line break, so that the next round starts right at the delimiter.
        part = next + 2;
    }
    return {};
}

// The picture type of these bytes by their first ones; empty for anything else.
std::pair<QByteArray, QByteArray> pictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return { "png", "image/png" };
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        return { "jpg", "image/jpeg" };
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return { "gif", "image/gif" };
    }
    // RIFF is a container for other formats as well, so the four bytes after its size field must
    // say WEBP.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return { "webp", "image/webp" };
    }
    return {};
}
} // namespace

Reply SampleState::receiveUpload(const Received &request)
{
    // A request without a file gives empty bytes, which match no picture type, so it is refused by
    // the same test as a wrong format.
    const QByteArray bytes = uploadedFile(request);
    const auto [suffix, type] = pictureType(bytes);
    if (suffix.isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("图片格式不支持"), QStringLiteral("图片格式不支持"));
    }
    // Names count up, "1.png" and then "2.jpg"; the suffix follows the bytes and not the name the
    // client sent. The type is stored beside the bytes for the "/upload/" route.
    const QString name = QStringLiteral("%1.%2").arg(m_uploads.size() + 1).arg(QString::fromLatin1(suffix));
    m_uploads.insert(name, { bytes, type });
    return envelope(Json { { "url", (baseUrl() + QStringLiteral("/upload/") + name).toStdString() } }, 200,
        QStringLiteral("上传成功"));
}

QString SampleState::categoryName(qint64 categoryId) const
{
    const Json reply = readFixture(QStringLiteral("GET/tarvo/api/v1/topic_apply/category.json"));
    const Json groups = reply.is_object() ? reply.value("data", Json::array()) : Json::array();
    for (const Json &group : groups) {
        const QString groupName = field(group, "name");
        // A group gives its bare name, and a child gives "group/child". An id found in neither
        // gives an empty text.
        if (idOf(group.value("id", Json())) == categoryId) {
            return groupName;
        }
        for (const Json &child : group.value("children", Json::array())) {
            if (idOf(child.value("id", Json())) == categoryId) {
                return groupName + QLatin1Char('/') + field(child, "name");
            }
        }
    }
    return {};
}

Reply SampleState::createTopic(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const QString title = textOf(body.value("title", Json())).trimmed();
    if (title.isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("主题名称不能为空"));
    }
    // Checked before an id is taken or anything is stored, so a refused request leaves no trace.
    if (countedTopics(user.uid) >= kCreatedTopicLimit) {
        return envelope(nullptr, 400, QStringLiteral("您已创建5个主题，暂时无法创建更多"));
    }
    const qint64 id = m_nextTopicId++;
    Json topic = Json::object();
    topic["id"] = id;
    topic["title"] = title.toStdString();
    topic["description"] = textOf(body.value("description", Json())).toStdString();
    topic["icon"] = textOf(body.value("icon", Json())).toStdString();
    // A new topic waits for its review.
    topic["status"] = 2;
    topic["audit_state_desc"] = "审核中";
    topic["audit_state"] = 0;
    topic["audit_result"] = "";
    topic["new_feed_num"] = 0;
    topic["health_status"] = 0;
    topic["health_desc"] = "";
    topic["category_id"] = idOf(body.value("category_id", Json()));
    topic["category_name"] = categoryName(idOf(body.value("category_id", Json()))).toStdString();
    // Stored with the topic because topicRecord() takes a made topic without a creator for the
    // sample reader's.
    topic["creator"] = { { "user_id", user.uid }, { "username", user.nickname.toStdString() } };
    m_createdTopics.insert(id, topic);
    UserState &mine = stateOf(user.uid);
    // Kept at the front, so createdTopics() lists the newest first.
    mine.created.insert(mine.created.begin(), id);
    // Its creator follows it from the start (and so is offered its management on its page).
    mine.subscriptions.insert(mine.subscriptions.begin(), id);
    ++m_subscriberDelta[id];
    return envelope(Json { { "topic_id", id } }, 200, QStringLiteral("提交成功"));
}

Reply SampleState::editTopic(const Received &request, const User &user)
{
    const Json body = bodyOf(request);
    const qint64 id = idOf(body.value("topic_id", Json()));
    const auto topic = m_createdTopics.find(id);
    if (topic == m_createdTopics.end()) {
        return envelope(nullptr, 404, QStringLiteral("主题不存在"));
    }
    // The topic exists but is not this user's: 501, where an unknown id gave 404 above.
    if (!contains(createdBy(user.uid), id)) {
        return envelope(nullptr, 501, QStringLiteral("用户无权限"));
    }
    const QString title = textOf(body.value("title", Json())).trimmed();
    if (title.isEmpty()) {
        return envelope(nullptr, 400, QStringLiteral("主题名称不能为空"));
    }
    (*topic)["title"] = title.toStdString();
    (*topic)["description"] = textOf(body.value("description", Json())).toStdString();
    (*topic)["icon"] = textOf(body.value("icon", Json())).toStdString();
    // The category changes only when it is sent, whereas a description or icon left out of the
    // body becomes empty.
    if (body.contains("category_id")) {
        const qint64 category = idOf(body["category_id"]);
        (*topic)["category_id"] = category;
        (*topic)["category_name"] = categoryName(category).toStdString();
    }
    // Every list that names the topic takes the new texts.
    if (const auto listed = m_topics.find(id); listed != m_topics.end()) {
        for (const char *key : { "title", "description", "icon" }) {
            (*listed)[key] = (*topic)[key];
        }
    }
    return envelope(nullptr, 200, QStringLiteral("修改已提交"));
}

std::vector<qint64> SampleState::createdBy(qint64 uid)
{
    std::vector<qint64> ids = stateOf(uid).created;
    // The topics of the fixtures follow those of this run, and belong to the sample reader until
    // that account is cancelled.
    if (uid == kReaderUid && !m_readerCancelled) {
        ids.insert(ids.end(), m_fixtureCreated.begin(), m_fixtureCreated.end());
    }
    return ids;
}

// A topic taken offline no longer counts against the limit.
int SampleState::countedTopics(qint64 uid)
{
    const std::vector<qint64> ids = createdBy(uid);
    // Status 1 is what takeOffline() sets. A topic without a status reads as 0 and counts, as does
    // one still waiting for review.
    return int(std::count_if(
        ids.begin(), ids.end(), [this](qint64 id) { return m_createdTopics.value(id).value("status", 0) != 1; }));
}

Reply SampleState::createAble(const User &user)
{
    // The same comparison as in createTopic(), so what is promised here holds when the topic is
    // sent in.
    const bool able = countedTopics(user.uid) < kCreatedTopicLimit;
    // No text of its own: the client explains the limit in its words.
    return envelope(Json { { "able", able }, { "desc", "" } });
}

Reply SampleState::takeOffline(const Received &request, const User &user)
{
    const qint64 id = idOf(bodyOf(request).value("topic_id", Json()));
    const auto topic = m_createdTopics.find(id);
    // An unknown topic and somebody else's get the same refusal here, unlike in editTopic().
    if (topic == m_createdTopics.end() || !contains(createdBy(user.uid), id)) {
        return envelope(nullptr, 501, QStringLiteral("用户无权限"));
    }
    // Only a topic in status 0 can be taken offline; one waiting for review (2) or already offline
    // (1) is refused.
    if (topic->value("status", 0) != 0) {
        return envelope(nullptr, 400, QStringLiteral("该主题不能下线"));
    }
    (*topic)["status"] = 1;
    return envelope(nullptr, 200, QStringLiteral("主题已下线"));
}

// The user's own topics, newest first.
Reply SampleState::createdTopics(const User &user)
{
    Json list = Json::array();
    for (const qint64 id : createdBy(user.uid)) {
        // A copy, so the fields erased from this list stay in the stored topic, where
        // managerInfo() and topicRecord() read them.
        Json topic = m_createdTopics.value(id);
        topic.erase("creator");
        topic.erase("category_id");
        topic.erase("category_name");
        // New items since the creator last looked are items of the topic: never more than its list
        // holds (a manager's deletion takes them away too).
        if (topic.contains("new_feed_num") && topic["new_feed_num"].is_number_integer()) {
            const auto held = qint64(topicFeeds(id).size());
            // With 8 new items noted and 5 left in the topic, the list shows 5. A negative number
            // becomes 0.
            topic["new_feed_num"] = std::clamp<qint64>(topic["new_feed_num"].get<qint64>(), 0, held);
        }
        list.push_back(topic);
    }
    return envelope(Json { { "has_more", false }, { "data", list } });
}

// The manager's view of a topic a user made, as the created list shows it.
void SampleState::managerInfo(qint64 topicId, const User &user, Json &reply)
{
    if (!reply.contains("data") || !reply["data"].is_object()) {
        return;
    }
    Json &data = reply["data"];
    const auto made = m_createdTopics.constFind(topicId);
    if (made == m_createdTopics.constEnd()) {
        // Any other topic the lists show is reviewed and public, under its own name.
        if (m_topics.contains(topicId)) {
            const Json topic = topicRecord(topicId);
            for (const char *key : { "title", "description", "icon", "creator" }) {
                if (topic.contains(key)) {
                    data[key] = topic[key];
                }
            }
            data["status"] = 0;
            data["audit_state"] = 1;
            data["audit_result"] = "";
        }
        return;
    }
    // Here the stored topic overrules the reply, so the manager's view follows an edit or a change
    // of status at once.
    for (const char *key : { "title", "description", "icon", "status", "audit_state", "audit_result" }) {
        data[key] = made->value(key, Json(""));
    }
    // A topic of the fixtures may carry no category; the one already in the reply then stays.
    if (made->contains("category_id")) {
        data["category_id"] = (*made)["category_id"];
        data["category_name"] = (*made)["category_name"];
    }
    data["creator"]
        = made->value("creator", Json { { "user_id", user.uid }, { "username", user.nickname.toStdString() } });
}

void SampleState::topicPage(qint64 topicId, const std::optional<User> &user, Json &reply)
{
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) {
        return;
    }
    // A topic with a file of its own keeps the reply built from it and has only its counts
    // renewed. A made topic does not, since its texts may have been edited.
    if (QFile::exists(m_fixtureDir + QStringLiteral("/GET/tarvo/api/v1/topics/%1.json").arg(topicId))
        && !m_createdTopics.contains(topicId)) {
        setCounts(topicId, reply["data"]);
        return;
    }
    reply["data"] = topicRecord(topicId);
    // A topic of the fixtures' made ones is the user's own when it is in the user's list.
    if (user && m_createdTopics.contains(topicId) && !m_createdTopics.value(topicId).contains("creator")
        && contains(createdBy(user->uid), topicId)) {
        reply["data"]["creator"] = { { "user_id", user->uid }, { "username", user->nickname.toStdString() } };
    }
}

// The chat room of a topic other than the fixture's own: its items, and only what was posted to it.
void SampleState::topicRoom(qint64 topicId, Json &reply) const
{
    if (!reply.contains("data") || !reply["data"].is_object()) {
        return;
    }
    Json &data = reply["data"];
    // The reply is the same fixture whichever topic was asked for. The topic named by its first
    // item tells whose room it is.
    const Json items = data.value("feedList", Json::object()).value("data", Json::array());
    const bool own = !items.empty() && idOf(items[0].value("topic", Json::object()).value("id", Json())) == topicId;
    if (own) {
        return;
    }
    data["feedList"] = { { "cursor", "" }, { "hasMore", false }, { "data", topicFeeds(topicId) } };
    data["topicCommentList"] = { { "cursor", "" }, { "hasMore", false }, { "commentList", cardComments(topicId) },
        { "replyList", Json::array() } };
    // The poll belongs to the fixture's own topic, so another room must not show it.
    data.erase("vote");
}

// The comments a discover card rolls are its chat room's: the ones the card's fixture lists.
Json SampleState::cardComments(qint64 topicId) const
{
    Json found = Json::array();
    const std::function<void(const Json &)> walk = [&](const Json &node) {
        if (node.is_object() && node.contains("comments") && idOf(node.value("id", Json())) == topicId) {
            // The walk does not go into a match but continues beside it, so if several cards carry
            // the topic's id the last one counts.
            found = node["comments"];
            return;
        }
        if (node.is_structured()) {
            for (const Json &child : node) {
                walk(child);
            }
        }
    };
    walk(readFixture(QStringLiteral("GET/tarvo/aggr/channel/v1/discovery.json")));
    return found.is_array() ? found : Json::array();
}

// A card rolls its room's comments: what was posted to the room leads them.
void SampleState::cardRooms(Json &node) const
{
    if (node.is_object() && node.contains("comments") && node["comments"].is_array() && node.contains("id")) {
        if (const auto posted = m_topicComments.find(textOf(node["id"])); posted != m_topicComments.end()) {
            // Builds a JSON array from the posted comments, already newest first, and then moves
            // the card's own behind them.
            Json merged(posted->second);
            for (Json &comment : node["comments"]) {
                merged.push_back(std::move(comment));
            }
            node["comments"] = std::move(merged);
        }
        // A card is not searched any further, so comments nested inside it are left as they are.
        return;
    }
    if (node.is_structured()) {
        for (Json &child : node) {
            cardRooms(child);
        }
    }
}

void SampleState::filter(const Received &request, Reply &reply)
{
    // Built before the steps below, because layListRecord() and managerInfo() look into the
    // records without asking for the index themselves.
    indexFixtures();
    QString path = request.path;
    // The paths below are compared as a whole, so "/a/b/" has to become "/a/b". The size test
    // keeps a lone "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // A session that a logout or a cancellation ended is refused, with the status by which the
    // client ends it too; but not at a login, nor at the logout or cancellation that just ended it.
    const bool ending
        = path == QLatin1String("/tarvo/api/v1/user/logout") || path == QLatin1String("/tarvo/api/v1/user/deregister");
    if (sessionEnded(tokenOf(request)) && !ending && !path.startsWith(QLatin1String("/tarvo/api/v1/user/auth/"))) {
        reply = envelope(
            nullptr, 403, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("登录已失效，请重新登录"));
        return;
    }
    // From here on an empty user means that nobody is logged in, since ended sessions have been
    // refused above.
    const std::optional<User> user = userOf(request);

    if (request.method == QLatin1String("POST")) {
        static const QRegularExpression subscribePath(QStringLiteral("^/tarvo/api/v1/topics/(\\d+)/(un)?subscribe$"));
        const QRegularExpressionMatch subscribe = subscribePath.match(path);
        using Action = std::function<Reply(const User &)>;
        // Pairs a path with the method that answers it. The table is built anew for each POST
        // because the lambdas refer to this request.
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
            { QStringLiteral("/tarvo/vote/v1/vote"), [&](const User &u) { return vote(request, u); } },
            { QStringLiteral("/tarvo/user/v1/pushSetting"), [&](const User &u) { return setPushSetting(request, u); } },
            { QStringLiteral("/tarvo/user/v1/topicPush"), [&](const User &u) { return setTopicPush(request, u); } },
            { QStringLiteral("/tarvo/api/v1/common/file_upload"),
                [&](const User &) { return receiveUpload(request); } },
            { QStringLiteral("/tarvo/topic/v1/create"), [&](const User &u) { return createTopic(request, u); } },
            { QStringLiteral("/tarvo/topic/v1/update"), [&](const User &u) { return editTopic(request, u); } },
            { QStringLiteral("/tarvo/topic/v1/offline"), [&](const User &u) { return takeOffline(request, u); } },
        };
        for (const auto &[actionPath, action] : actions) {
            if (path == actionPath) {
                // The method's answer replaces the one the route gave, and is sent without passing
                // through overlay().
                reply = user ? action(*user) : loginFirst();
                return;
            }
        }
        if (subscribe.hasMatch()) {
            const qint64 topicId = subscribe.captured(1).toLongLong();
            // The second group is "un" for ".../unsubscribe" and empty for ".../subscribe", so an
            // empty one means subscribing.
            reply = user ? changeSubscription(topicId, *user, subscribe.captured(2).isEmpty()) : loginFirst();
            return;
        }
        if (path == QLatin1String("/tarvo/api/v1/feed/zol") && reply.status == 200) {
            // Reactions are counted, not toggled: the page sends how many the user added.
            const Json body = bodyOf(request);
            const qint64 feedId = idOf(body.value("feed_id", Json()));
            const Json count = body.value("zols", Json());
            if (feedId != 0 && count.is_number_integer() && count.get<qint64>() > 0) {
                // One request adds at most 1000, so 5000 sent at once counts as 1000. The account
                // plays no part, so this works without a login.
                m_zolDelta[feedId] += int(std::min<qint64>(count.get<qint64>(), 1000));
            }
            return;
        }
        if (path == QLatin1String("/tarvo/api/v1/feed/delete") && reply.status == 200) {
            // The manager's own lists already dropped it; every other list drops it here.
            const Json answered
                = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
            // The transport status was tested above; the status inside the body is the one that
            // says whether the deletion took place.
            if (answered.is_object() && answered.value("status", 0) == 200) {
                m_deletedFeeds.insert(idOf(bodyOf(request).value("feed_id", Json())));
            }
        }
        // Any other POST keeps the route's reply as it is, without the overlay.
        return;
    }

    // These replies are replaced as a whole and then still run through overlay() below, which adds
    // the differences in counts to the base records they contain.
    if (path == QLatin1String("/tarvo/api/v1/user/collection/feeds") && user) {
        reply = favourites(request, *user);
    } else if (path == QLatin1String("/tarvo/aggr/user/subscribed/v1/list") && user) {
        reply = subscriptions(request, *user);
    } else if (path == QLatin1String("/tarvo/topic/v1/created-topics")) {
        reply = user ? createdTopics(*user) : loginFirst();
    } else if (path == QLatin1String("/tarvo/api/v1/topic_apply/able")) {
        reply = user ? createAble(*user) : loginFirst();
    } else if (path == QLatin1String("/tarvo/aggr/feed/v1/detail")
        && m_deletedFeeds.contains(request.queryValue(QStringLiteral("feedId")).toLongLong())) {
        reply = envelope(nullptr, 700, QStringLiteral("该内容已被删除"));
        return;
    }
    // A body that is no JSON object, such as a web page or a picture, fails here and goes out
    // unchanged.
    Json json = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (!json.is_object()) {
        return;
    }
    static const QRegularExpression topicPath(QStringLiteral("^/tarvo/api/v1/topics/(\\d+)$"));
    const QRegularExpressionMatch topicMatch = topicPath.match(path);
    // These cases put in base records or edit the reply's own data, and so they come before
    // overlay(), which adds flags and differences to whatever they leave.
    if (topicMatch.hasMatch()) {
        topicPage(topicMatch.captured(1).toLongLong(), user, json);
    } else if (path == QLatin1String("/tarvo/topic/management/v1/topic-info") && user) {
        managerInfo(request.queryValue(QStringLiteral("topic_id")).toLongLong(), *user, json);
    } else if (path == QLatin1String("/tarvo/aggr/user/v1/pushSettings") && user) {
        pushSettings(*user, json);
    } else if (path.startsWith(QLatin1String("/msg-notification/"))) {
        messages(request, user, json);
    } else if (path == QLatin1String("/tarvo/aggr/incidentTopic/v1/detail") && json.contains("data")
        && json["data"].contains("topicCommentList")) {
        const qint64 topicId = request.queryValue(QStringLiteral("topicId")).toLongLong();
        topicRoom(topicId, json);
        // The timeline's first page is the first page of the topic's whole list, newest first, so
        // its cursor leads on to what the topic feed list answers next.
        if (json["data"].contains("feedList") && json["data"]["feedList"].is_object()) {
            Json &feedList = json["data"]["feedList"];
            const Json all = topicFeeds(topicId);
            const Json shown = feedList.value("data", Json::array());
            // The fixture's page length is kept, or 20 when it shows nothing. With 30 items in the
            // topic and 12 shown, the page holds 12 and the cursor is "c_12".
            const std::size_t size = std::min(all.size(), shown.empty() ? std::size_t(20) : shown.size());
            Json page = Json::array();
            for (std::size_t i = 0; i < size; ++i) {
                page.push_back(all[i]);
            }
            feedList["data"] = page;
            feedList["hasMore"] = size < all.size();
            feedList["cursor"] = size < all.size() ? QStringLiteral("c_%1").arg(size).toStdString() : std::string();
        }
        // The chat room's first page starts with what was posted to this topic.
        Json &list = json["data"]["topicCommentList"]["commentList"];
        // Posted comments are kept under the topic's id as text, so the query value is used as it
        // came.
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
            // An item without a topic cannot belong to one that was left, so it stays.
            if (!topic.is_object() || contains(subscribed, idOf(topic.value("id", Json())))) {
                kept.push_back(item);
            }
        }
        json["data"]["data"] = kept;
    } else if (path == QLatin1String("/tarvo/aggr/channel/v1/discovery")) {
        cardRooms(json);
    } else if (path == QLatin1String("/tarvo/aggr/feed/v1/detail") && json.contains("data")
        && json["data"].is_object()) {
        const qint64 feedId = request.queryValue(QStringLiteral("feedId")).toLongLong();
        // The row's values go in first and overlay() follows, so the differences of this run are
        // added to the counts the list showed.
        layListRecord(feedId, json["data"]);
        overlay(json, user);
        // An item the lists show without an address opens the in-app detail page, whose body is
        // the item's page.
        if (field(json["data"], "url").isEmpty() && knowsFeed(feedId)) {
            json["data"]["url"] = itemPageAddress(baseUrl(), feedId).toStdString();
        }
        reply.body = QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    // The last step for the replies that were not finished above: deleted entries go, and flags,
    // counts and edited texts are brought up to date for this user.
    overlay(json, user);
    reply.body = QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}
