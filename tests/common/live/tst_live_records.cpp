/*
 * Checks live records of feed items and topics, the LiveRecords registry that shares them by id,
 * and the list model that shows them. JSON text is parsed into a bean, the bean goes in through
 * updateFeed or updateTopic, and the getters or the written-out record are compared with what is
 * expected. One table of merges has its expectation computed by a second, JSON-level form of the
 * merge rule, and other tests pin fixed values. The registry is shared by the tests, so ids are
 * chosen to keep records apart. Events fired on the bus take effect later, so tests wait for their
 * result.
 */
#include "common/event_bus/collection_event.h"
#include "common/live/live_list_model.h"
#include "common/live/live_records.h"
#include "common/session/login_event.h"
#include "model/generated/json/base/json_convert_engine.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>
#include <cctype>
#include <functional>

namespace {
// The starting point other expectations count from: 3 zols, 2 favourites with the flag off, 10
// reads, topic not subscribed. That is the "3/0/2/0/10/0" state in
// changeInPlaceIsAnnouncedOnce_data, and the favourite event test counts from 2 to 3. Changing a
// number here means changing those tests as well.
FeedBeanData feedRecord(qint64 id, qint64 topicId = 7)
{
    FeedBeanData feed;
    feed.id = id;
    feed.title = QStringLiteral("条目%1").arg(id);
    feed.zols = 3;
    // The favourite fields go through setters so that both halves of each pair hold the value. The
    // "same like count" row changes nothing and still expects the old and new halves to be equal
    // at the end.
    feed.setCollectedNum(2);
    feed.setIsCollected(false);
    feed.setReadCount(10);
    FeedBeanDataTopic topic;
    topic.id = topicId;
    topic.isSubscribedNew = false;
    feed.topic = topic;
    return feed;
}

// Fills only the old half of the flag and of the count. The subscription test relies on this when
// it expects both halves of the count to agree after applySubscription.
TopicBeanData topicRecord(qint64 id, bool subscribed, qint64 count)
{
    TopicBeanData topic(id, QStringLiteral("主题%1").arg(id));
    topic.isSubscribedOld = subscribed;
    topic.subscribeCountOld = count;
    return topic;
}

using Json = nlohmann::ordered_json;

// "is_collected" -> "isCollected"; a key without "_" stays.
std::string camelSpelling(const std::string &snake)
{
    std::string out;
    bool upper = false;
    for (const char c : snake) {
        // The underscore itself is dropped and only marks the next character for raising, so
        // "subscribe_count" gives "subscribeCount". The mark is cleared after each kept character,
        // which leaves the rest of the word alone.
        if (c == '_') {
            upper = true;
            continue;
        }
        // toupper is undefined for a negative argument other than EOF, and plain char may be
        // signed, so the byte is widened as unsigned first.
        out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// A null counts as not carried. An answer that sends a key as null therefore leaves the earlier
// value in place, just like one that leaves the key out.
bool carries(const Json &raw, const std::string &key)
{
    const auto it = raw.find(key);
    return it != raw.end() && !it->is_null();
}

// What a merge must leave, key by key over the record's written form: the later answer's value
// where it carried the key (a nested record of the same id key by key again), the earlier one's
// elsewhere. The two spellings of a key are one value: when the later answer carried one of them,
// both take what the merge made of it.
Json expectedMerge(const Json &earlier, const Json &later, const Json &laterRaw)
{
    // Starts from the earlier record and walks only its keys, so a key that appears in the later
    // answer alone is not added. Both arguments are written forms of the same bean type, which is
    // what lets the walk ask the later one for the same key.
    Json out = earlier;
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Whether a key was sent is decided on the raw answer. The written form can't tell,
        // because a bean also writes fields the answer lacked, as null.
        if (!carries(laterRaw, it.key())) {
            continue;
        }
        // The value itself comes from the written form, after parsing, so it is compared in the
        // shape the bean gives it: a number sent as text, for example, is a number here. at()
        // throws if the key isn't there.
        const Json &told = later.at(it.key());
        const Json *base = &*it;
        // The pair's shown value (the camelCase one's when set) is what the answer merges into.
        const std::string camel = camelSpelling(it.key());
        // Applies when the answer sent only the underscore spelling. The camelCase partner was not
        // sent, so this first pass has not changed it and it still holds the earlier value, which
        // becomes the base for a nested merge.
        if (camel != it.key() && out.contains(camel) && !carries(laterRaw, camel) && !out.at(camel).is_null()) {
            base = &out.at(camel);
        }
        // Two nested objects are the same thing when their ids match or when either side has none.
        // Topic 1002 over 1002 is merged key by key, while 1003 over 1002 replaces the whole
        // object, so no icon or description of the old topic is left. Lists and plain values are
        // not objects and are replaced whole.
        const bool sameThing = told.is_object() && base->is_object()
            && (told.value("id", Json()).is_null() || base->value("id", Json()).is_null()
                || told.value("id", Json()) == base->value("id", Json()));
        *it = sameThing ? expectedMerge(*base, told, laterRaw.at(it.key())) : told;
    }
    // Then each spelling the answer lacked takes its partner's merged value.
    for (auto it = out.begin(); it != out.end(); ++it) {
        // Only an underscore key whose camelCase partner is also written gets past this test, so
        // each pair is handled once, from its underscore side.
        const std::string camel = camelSpelling(it.key());
        if (camel == it.key() || !out.contains(camel)) {
            continue;
        }
        // If both spellings were sent, or neither, the pair is left as the first pass made it. The
        // partner is known to exist here, so the assignment overwrites a value and adds no key.
        // Adding one to an ordered_json could move its storage and invalidate the iterator.
        if (carries(laterRaw, it.key()) && !carries(laterRaw, camel)) {
            out[camel] = *it;
        } else if (carries(laterRaw, camel) && !carries(laterRaw, it.key())) {
            *it = out.at(camel);
        }
    }
    return out;
}

// Each key that differs, as "key: got ≠ wanted" (nested keys as a/b).
QStringList differences(const Json &got, const Json &wanted, const QString &prefix = {})
{
    // Walks the wanted keys only, so a key found just in the actual record is not reported.
    // Objects are compared key by key, but a list is compared whole and shows up as one
    // difference.
    QStringList out;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        const QString key = prefix + QString::fromStdString(it.key());
        // A key missing from the actual record reads as null and so matches a wanted null. The
        // conditional yields a temporary, and binding it to the const reference keeps it alive to
        // the end of the loop body.
        const Json &seen = got.contains(it.key()) ? got.at(it.key()) : Json();
        if (seen.is_object() && it->is_object()) {
            out << differences(seen, *it, key + QLatin1Char('/'));
        } else if (seen != *it) {
            out << key + QStringLiteral(": ") + QString::fromStdString(seen.dump()) + QStringLiteral(" ≠ ")
                    + QString::fromStdString(it->dump());
        }
    }
    return out;
}

// A home feed item: the fullest shape of an item (topic line with its description and flag, source,
// favourite, counts, pictures).
const char *const kHomeFeedItem = R"({"id": 0, "title": "巷子里的烘焙坊", "text": "店主坚持小批量烘焙。", "url": "",
    "type": 0, "contentType": 1, "content_type": 1,
    "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": "/img/coffee.png", "kind": 2,
              "description": "独立咖啡馆和城市故事。", "isSubscribed": true, "is_subscribed": true},
    "displayTime": 1765697000000, "pushTime": 1765697000000, "push_time": 1765697000000,
    "readCount": 100, "read_count": 100, "commentNum": 27, "comment_num": 27, "zols": 81,
    "isCollected": true, "is_collected": true, "collectedNum": 5, "collected_num": 5,
    "source": {"id": 301, "name": "城市周刊", "icon": "/img/weekly.png"},
    "images": [{"url": "/img/bowl.jpg", "thumbnail": "/img/bowl_s.jpg", "width": 640, "height": 480}],
    "shareInfo": {"shareTitle": "巷子里的烘焙坊", "shareUrl": "/lumo/p/1"}})";

// A topic page's answer: the fullest shape of a topic.
const char *const kTopicPage = R"({"id": 0, "title": "咖啡与城市生活", "kind": 2,
    "icon": "/img/coffee.png", "cover": "/img/coffee_cover.jpg",
    "description": "独立咖啡馆和城市故事。", "status": 0, "isSubscribed": true, "is_subscribed": true,
    "pushType": 1, "push_type": 1, "pushChoice": 2, "push_choice": 2, "subscribeCount": 1001, "subscribe_count": 1001,
    "totalContent": 999, "total_content": 999, "shareUrl": "/lumo/topic/1002",
    "displayTime": 1765692800000, "createTime": 1700000000000, "creator": {"user_id": 20002, "username": "豆子"},
    "subscribedAvatars": ["/img/a.png", "/img/b.png"]})";

// Puts a row's own id into a shared template. The two long templates carry id 0, which is
// overwritten in place; a text without an id gets the key added.
Json withId(const char *text, qint64 id)
{
    Json json = Json::parse(text);
    json["id"] = id;
    return json;
}

// Each id goes through updateFeed, so an id that is already live comes back as the same instance,
// refreshed to the values of feedRecord. A row list made this way can therefore announce changes
// on records a model already shows.
LiveListModel::Rows feedRows(std::initializer_list<qint64> ids)
{
    LiveListModel::Rows rows;
    for (qint64 id : ids) {
        rows.append(LiveRecords::get().updateFeed(feedRecord(id)));
    }
    return rows;
}
} // namespace

// The registry is not emptied between tests. Table-driven tests that use it draw ids from static
// counters, so each row merges into a record of its own, and the subscription test ends with a
// login event that drops the accepted change it left for topic 7. A new test needs ids that no
// held record or remembered change uses.
class TestLiveRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneInstancePerIdWhileHeld()
    {
        QSharedPointer<LiveFeed> first = LiveRecords::get().shareFeed(feedRecord(101));
        // A held copy handed on later (a route argument made from a list's copy) finds the same one
        // and does not overwrite what changed meanwhile.
        first->setZols(40);
        // This copy still says 3 zols while the live record is at 40. shareFeed must hand back the
        // live one unchanged; only updateFeed treats its argument as news.
        FeedBeanData staleCopy = feedRecord(101);
        QSharedPointer<LiveFeed> second = LiveRecords::get().shareFeed(staleCopy);
        QCOMPARE(second.data(), first.data());
        QCOMPARE(second->zols(), 40);
        QCOMPARE(LiveRecords::get().feed(101).data(), first.data());

        // A fresh answer is taken in place, announced once, and a read on this device survives it.
        first->markRead();
        // The spy is attached after markRead, so the count of 1 below belongs to the fresh answer
        // alone. That answer doesn't carry a read flag, which is why the local read has to survive
        // it.
        QSignalSpy changed(first.data(), &LiveRecord::changed);
        FeedBeanData fresh = feedRecord(101);
        fresh.zols = 41;
        QCOMPARE(LiveRecords::get().updateFeed(fresh).data(), first.data());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(first->zols(), 41);
        QVERIFY(first->isLocalRead());

        // Without an id nothing is shared.
        FeedBeanData noId;
        // Both temporaries live until the end of the full expression, so the two instances exist
        // side by side and can't compare equal through a reused address.
        QVERIFY(LiveRecords::get().shareFeed(noId) != LiveRecords::get().shareFeed(noId));

        // The last holder letting go ends the instance; the id then makes a new one.
        QPointer<LiveFeed> watch = first.data();
        // Both pointers have to go, since either one keeps the instance alive. The QPointer only
        // watches and doesn't hold it.
        first.reset();
        second.reset();
        QVERIFY(LiveRecords::get().feed(101).isNull());
        // The lookup above is empty at once, but the object itself may be destroyed only when the
        // event loop runs, so this check waits.
        QTRY_VERIFY(watch.isNull());
        // The new instance starts from the bean's 3 zols; the 41 of the ended one is not
        // remembered.
        QCOMPARE(LiveRecords::get().shareFeed(feedRecord(101))->zols(), 3);
    }

    // Lists of other shapes share ids: each later answer merges into the live record, and every
    // field of the record is checked (kept where the answer lacks it, taken where it carries it,
    // false and 0 included).
    void shorterAnswerMergesFieldByField_data()
    {
        // There is no column for the result, as the test computes it with expectedMerge. That
        // helper has no exception for an empty "url". The rows that send one still fit, because
        // the home item's own address is empty too. An empty address after a known one is tested
        // in emptyAddressKeepsTheKnownOne.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("later");

        // Feed items, each after a home feed answer of the same id.
        QTest::newRow("topic feed") << QByteArray("feed") << QByteArray(R"({"url": "", "contentType": 1,
            "content_type": 1, "type": 0, "source": {"id": 301, "name": "城市周刊"},
            "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": "/img/coffee.png", "kind": 2},
            "displayTime": 1765697600000, "pushTime": 1765697600000, "push_time": 1765697600000,
            "readCount": 3210, "read_count": 3210, "commentNum": 28, "comment_num": 28,
            "isCollected": false, "is_collected": false, "zols": 82})");
        // pushTime and readCount come in one spelling only, so push_time and read_count must
        // follow: read_count goes from 100 to 25800. commentNum is sent as 0 and must replace 27.
        // The favourite keys are absent, so true and 5 stay.
        QTest::newRow("event timeline") << QByteArray("feed") << QByteArray(R"({"url": "", "contentType": 1,
            "content_type": 1, "type": 0, "source": {"id": 301, "name": "城市周刊"},
            "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": "/img/coffee.png", "kind": 1},
            "displayTime": 1765699280000, "pushTime": 1765699280000, "readCount": 25800, "commentNum": 0,
            "comment_num": 0, "zols": 396})");
        // The source has the same id but no name, so the name from the home feed stays. The empty
        // text is carried and replaces the earlier one.
        QTest::newRow("topic manager synced") << QByteArray("feed") << QByteArray(R"({"type": 0,
            "title": "巷子里的烘焙坊", "text": "", "url": "", "contentType": 1, "content_type": 1,
            "source": {"id": 301}, "displayTime": 1765690000000, "pushTime": 1765690000000,
            "push_time": 1765690000000, "readCount": 860, "read_count": 860, "commentNum": 12,
            "comment_num": 12, "zols": 56})");
        QTest::newRow("topic manager task") << QByteArray("feed") << QByteArray(R"({"title": "巷子里的烘焙坊",
            "url": "/web/a", "contentType": 0, "readCount": 3, "pushTime": 1765600000000,
            "shareUrl": "/lumo/p/2"})");
        QTest::newRow("favourites") << QByteArray("feed") << QByteArray(R"({"url": "", "contentType": 1,
            "content_type": 1, "type": 0, "source": {"id": 301, "name": "城市周刊"},
            "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": "/img/coffee.png", "kind": 2},
            "pushTime": 1765690000000, "readCount": 1301, "commentNum": 21, "isCollected": false,
            "is_collected": false, "collectedNum": 0, "zols": 71})");
        QTest::newRow("recent reads") << QByteArray("feed") << QByteArray(R"({"title": "巷子里的烘焙坊",
            "text": "店主坚持小批量烘焙。", "topic": {"id": 1002, "title": "咖啡与城市生活", "kind": 2},
            "source": {"id": 301, "name": "城市周刊"}, "contentType": 1, "content_type": 1,
            "readCount": 90, "read_count": 90, "pushTime": 1765697000000, "zols": 80, "isLocalRead": true,
            "readTime": 1765698000000})");
        // The topic here has only an id and a title. Its icon, kind, description and subscription
        // must come through from the home feed answer, since the id 1002 is the same.
        QTest::newRow("search") << QByteArray("feed") << QByteArray(R"({"url": "/web/coffee",
            "contentType": 0, "pushTime": 1765690000000,
            "highlightStyle": "巷子里的<em>烘焙</em>坊", "topic": {"id": 1002, "title": "咖啡与城市生活"}})");
        // Carries almost nothing: title, source, topic and counts all have to stay. contentType is
        // 0 and must still win over 1, in both spellings.
        QTest::newRow("today card") << QByteArray("feed")
                                    << QByteArray(R"({"type": 0, "contentType": 0, "displayTime": 1765600000000})");
        // shareInfo has no id on either side, so it merges as one object: shareDesc is added and
        // shareUrl stays. The nested topic matches by id, and its explicit false must replace the
        // earlier true.
        QTest::newRow("detail") << QByteArray("feed") << QByteArray(R"({"title": "巷子里的烘焙坊",
            "text": "详情。", "url": "/lumo/p/1", "type": 0, "contentType": 0, "content_type": 0,
            "source": {"id": 301, "name": "城市周刊"},
            "topic": {"id": 1002, "title": "咖啡与城市生活", "icon": "/img/coffee.png", "kind": 2,
                      "isSubscribed": false, "is_subscribed": false},
            "zols": 15, "commentNum": 500, "comment_num": 500, "collectedNum": 2, "collected_num": 2,
            "isCollected": false, "is_collected": false,
            "shareInfo": {"shareTitle": "巷子里的烘焙坊", "shareDesc": "一天只烘三锅豆子"}})");
        // A different topic id means the nested record is replaced whole. The icon, description
        // and subscription of topic 1002 must not appear under topic 1003.
        QTest::newRow("moved to another topic") << QByteArray("feed") << QByteArray(R"({
            "topic": {"id": 1003, "title": "城市骑行指南"}})");

        // Topics, each after the topic page's answer of the same id.
        QTest::newRow("feed's topic line") << QByteArray("topic") << QByteArray(R"({"title": "咖啡与城市生活",
            "icon": "/img/coffee.png", "kind": 2, "description": "独立咖啡馆和城市故事。",
            "isSubscribed": false, "is_subscribed": false})");
        // Sends the flag and the count in camelCase only, so is_subscribed must become false and
        // subscribe_count 12873 along with them.
        QTest::newRow("search hit") << QByteArray("topic") << QByteArray(R"({"title": "咖啡与城市生活", "kind": 2,
            "icon": "/img/search_coffee.png", "isSubscribed": false, "subscribeCount": 12873,
            "highlightField": "title", "highlightStyle": "<em>咖啡</em>与城市生活"})");
        QTest::newRow("today card topic") << QByteArray("topic") << QByteArray(R"({"title": "咖啡与城市生活",
            "description": "今天的咖啡", "icon": "/img/today.png",
            "cover": "/img/today_cover.png", "kind": 1, "isSubscribed": false})");
        QTest::newRow("subscribed list") << QByteArray("topic") << QByteArray(R"({"title": "咖啡与城市生活",
            "kind": 2, "icon": "/img/coffee.png", "displayTime": 1765699400000,
            "isSubscribed": true, "is_subscribed": true})");
        // pushType 0 is a real value and must replace 1 in both spellings. isSubscribed is not
        // sent, so the subscription stays.
        QTest::newRow("topic manager source") << QByteArray("topic") << QByteArray(R"({"title": "咖啡与城市生活",
            "status": 1, "sources": [{"id": 401, "name": "骑行日记", "status": "1"}], "pushType": 0})");
    }

    void shorterAnswerMergesFieldByField()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, later);
        // Static, so the counter runs on across the rows: the first gets 9101, the next 9102. With
        // a shared id, a row could meet what an earlier one left behind.
        static qint64 nextId = 9100;
        const qint64 id = ++nextId;
        Json laterRaw = Json::parse(later.constData());
        // The id has to be in the raw JSON before it is parsed, because the answer finds its live
        // record by it, and expectedMerge later asks the same JSON which keys were sent.
        laterRaw["id"] = id;
        if (kind == "feed") {
            const auto earlier = JsonConvert::fromJsonAsT<FeedBeanData>(withId(kHomeFeedItem, id));
            const auto answer = JsonConvert::fromJsonAsT<FeedBeanData>(laterRaw);
            // The pointer keeps the record alive between the two answers. Without a holder the
            // first record would end and the second answer would make a new one with nothing to
            // merge into.
            QSharedPointer<LiveFeed> live = LiveRecords::get().updateFeed(earlier);
            QSignalSpy changed(live.data(), &LiveRecord::changed);
            QCOMPARE(LiveRecords::get().updateFeed(answer).data(), live.data());
            // However many fields an answer changes, the record announces it once.
            QCOMPARE(changed.count(), 1);
            // Compares the whole written record, not selected fields, and lists each key that
            // differs, so a failing row shows all its wrong fields together.
            const QStringList wrong
                = differences(live->record()->toJson(), expectedMerge(earlier.toJson(), answer.toJson(), laterRaw));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        } else {
            const auto earlier = JsonConvert::fromJsonAsT<TopicBeanData>(withId(kTopicPage, id));
            const auto answer = JsonConvert::fromJsonAsT<TopicBeanData>(laterRaw);
            QSharedPointer<LiveTopic> live = LiveRecords::get().updateTopic(earlier);
            QCOMPARE(LiveRecords::get().updateTopic(answer).data(), live.data());
            const QStringList wrong
                = differences(live->record()->toJson(), expectedMerge(earlier.toJson(), answer.toJson(), laterRaw));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        }
    }

    // The rule itself on the fields the screens read, so a wrong expectation above cannot hide it.
    void shorterAnswerKeepsWhatScreensShow()
    {
        const auto home = JsonConvert::fromJsonAsT<FeedBeanData>(withId(kHomeFeedItem, 9001));
        QSharedPointer<LiveFeed> live = LiveRecords::get().updateFeed(home);
        // The read mark is set before the second answer on purpose, to show at the end that a
        // merge doesn't undo it.
        live->markRead();
        // The topic manager's synced item: no topic, no favourite flag, a source without its name.
        LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(
            Json::parse(R"({"id": 9001, "source": {"id": 301}, "commentNum": 0, "comment_num": 0})")));
        const FeedBeanData &kept = *live->record();
        QCOMPARE(live->topicId(), QStringLiteral("1002"));
        QCOMPARE(kept.topic->titleText(), QStringLiteral("咖啡与城市生活"));
        QCOMPARE(kept.topic->description, std::optional<QString>(QStringLiteral("独立咖啡馆和城市故事。")));
        QVERIFY(kept.topic->isSubscribedValue());
        // The second answer's source had the matching id 301 and no name, so the nested merge must
        // keep the name.
        QCOMPARE(kept.source->nameText(), QStringLiteral("城市周刊"));
        QVERIFY(live->isCollected());
        QCOMPARE(live->record()->commentNumValue(), 0); // an explicit 0 wins
        QVERIFY(live->isLocalRead());

        // A search hit of the topic: no description, no avatars, no push type; its false wins.
        const auto page = JsonConvert::fromJsonAsT<TopicBeanData>(withId(kTopicPage, 1990));
        QSharedPointer<LiveTopic> topic = LiveRecords::get().updateTopic(page);
        LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(
            Json::parse(R"({"id": 1990, "title": "咖啡", "isSubscribed": false})")));
        QCOMPARE(topic->record()->descriptionText(), QStringLiteral("独立咖啡馆和城市故事。"));
        QCOMPARE(topic->record()->subscribedAvatarList().size(), 2);
        // The push state is derived from the page's push type, which the search hit doesn't send.
        QVERIFY(topic->record()->isPushOnValue());
        QCOMPARE(topic->record()->createTime, 1700000000000LL);
        QVERIFY(!topic->isSubscribed());
        QCOMPARE(topic->record()->titleText(), QStringLiteral("咖啡"));
    }

    // An item's web address decides how it opens on the desktop: a list refresh that sends it
    // empty keeps the address another list's answer gave, while another address or a first one is
    // taken. A copy someone held (a read-history row) teaches nothing, not even an address.
    void emptyAddressKeepsTheKnownOne_data()
    {
        QTest::addColumn<QString>("known");
        QTest::addColumn<QVariant>("sent"); // the answer's "url": a text, null, or none (invalid)
        QTest::addColumn<QString>("after");
        const QString page = QStringLiteral("https://m.lumozol.example/p/9601");
        const QString other = QStringLiteral("https://m.lumozol.example/p/2");
        // The three rows from here differ only in how the address is missing: an empty text, no
        // key at all, or a JSON null. All three must leave the known address alone.
        QTest::newRow("list sends empty") << page << QVariant(QString()) << page;
        QTest::newRow("list sends none") << page << QVariant() << page;
        QTest::newRow("list sends null") << page << QVariant::fromValue(nullptr) << page;
        QTest::newRow("another address") << page << QVariant(other) << other;
        QTest::newRow("none known, empty sent") << QString() << QVariant(QString()) << QString();
        QTest::newRow("none known, one sent") << QString() << QVariant(other) << other;
    }

    void emptyAddressKeepsTheKnownOne()
    {
        QFETCH(QString, known);
        QFETCH(QVariant, sent);
        QFETCH(QString, after);
        static qint64 nextId = 9600;
        const qint64 id = ++nextId;
        Json listed = withId(kHomeFeedItem, id);
        listed["url"] = known.toStdString();
        QSharedPointer<LiveFeed> live = LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(listed));
        QCOMPARE(live->record()->urlText(), known);
        // A copy taken from the live record and given another address goes through shareFeed,
        // which must return the live record without taking that address over.
        FeedBeanData stored = live->feed();
        stored.url = QStringLiteral("https://m.lumozol.example/p/stored");
        QCOMPARE(LiveRecords::get().shareFeed(stored).data(), live.data());
        QCOMPARE(live->record()->urlText(), known);
        Json refresh = Json::object();
        refresh["id"] = id;
        // The home item has 81 zols. Finding 3 at the end proves that the refresh was merged, so a
        // kept address can't come from an answer that was ignored.
        refresh["zols"] = 3;
        if (sent.isValid()) {
            // An invalid variant has already been left out above. The type is checked besides
            // isNull() so that a text, even a null QString, is sent as "" and only the nullptr
            // variant becomes a JSON null.
            refresh["url"] = sent.isNull() && sent.metaType().id() == QMetaType::Nullptr
                ? Json()
                : Json(sent.toString().toStdString());
        }
        QCOMPARE(LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(refresh)).data(), live.data());
        QCOMPARE(live->record()->urlText(), after);
        QCOMPARE(live->zols(), 3);
    }

    // A key's two spellings are one value to the merge, and a list an answer carries is taken even
    // when empty: each row lays a later answer over an earlier one of the same id through the live
    // records and checks what the screens read.
    void keyPairsAndListsMerge_data()
    {
        // The last three columns are read through getters, not from the JSON, so a merge that
        // updates one spelling while the getter reads the other is caught. The empty objects in
        // "images" stand for pictures without fields, since only their number matters.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<bool>("flag"); // favourite (item) or subscribed (topic)
        QTest::addColumn<qint64>("count"); // favourites (item) or subscribers (topic)
        QTest::addColumn<int>("listSize"); // pictures (item) or recent items (topic)

        // The earlier answer set the camelCase pair to true and 9, the later one sends false and 8
        // with underscores. The getters must give the later pair. "images" is not sent, so both
        // pictures stay.
        QTest::newRow("item: camel then snake")
            << QByteArray("feed") << QByteArray(R"({"isCollected": true, "collectedNum": 9, "images": [{}, {}]})")
            << QByteArray(R"({"is_collected": false, "collected_num": 8})") << false << qint64(8) << 2;
        QTest::newRow("item: snake then camel")
            << QByteArray("feed") << QByteArray(R"({"is_collected": true, "collected_num": 9})")
            << QByteArray(R"({"isCollected": false, "collectedNum": 8})") << false << qint64(8) << 0;
        QTest::newRow("item: both")
            << QByteArray("feed") << QByteArray(R"({"isCollected": false, "collected_num": 1})")
            << QByteArray(R"({"isCollected": true, "is_collected": true, "collectedNum": 3, "collected_num": 3})")
            << true << qint64(3) << 0;
        // An empty list that was sent is a value: the 2 pictures go, while the flag and the count,
        // which were not sent, stay at true and 9.
        QTest::newRow("item: an empty list carried")
            << QByteArray("feed") << QByteArray(R"({"isCollected": true, "collectedNum": 9, "images": [{}, {}]})")
            << QByteArray(R"({"images": []})") << true << qint64(9) << 0;
        QTest::newRow("item: a list not carried")
            << QByteArray("feed") << QByteArray(R"({"isCollected": true, "collectedNum": 9, "images": [{}, {}]})")
            << QByteArray(R"({"title": "新标题"})") << true << qint64(9) << 2;

        QTest::newRow("topic: camel then snake")
            << QByteArray("topic")
            << QByteArray(R"({"isSubscribed": true, "subscribeCount": 9, "recentFeeds": [{"id": 1}]})")
            << QByteArray(R"({"is_subscribed": false, "subscribe_count": 8})") << false << qint64(8) << 1;
        QTest::newRow("topic: snake then camel")
            << QByteArray("topic") << QByteArray(R"({"is_subscribed": true, "subscribe_count": 9})")
            << QByteArray(R"({"isSubscribed": false, "subscribeCount": 8})") << false << qint64(8) << 0;
        QTest::newRow("topic: both") << QByteArray("topic")
                                     << QByteArray(R"({"isSubscribed": false, "subscribe_count": 1})")
                                     << QByteArray(R"({"isSubscribed": true, "is_subscribed": true,
                                            "subscribeCount": 3, "subscribe_count": 3})")
                                     << true << qint64(3) << 0;
        // The list was first set as recentFeeds and is emptied as recent_feeds, so the two items
        // must go even though the spelling changed.
        QTest::newRow("topic: an empty list carried, other spelling")
            << QByteArray("topic")
            << QByteArray(R"({"isSubscribed": true, "subscribeCount": 9, "recentFeeds": [{"id": 1}, {"id": 2}]})")
            << QByteArray(R"({"recent_feeds": []})") << true << qint64(9) << 0;
        QTest::newRow("topic: a list not carried")
            << QByteArray("topic")
            << QByteArray(R"({"isSubscribed": true, "subscribeCount": 9, "recent_feeds": [{"id": 1}]})")
            << QByteArray(R"({"title": "新标题"})") << true << qint64(9) << 1;
    }
    void keyPairsAndListsMerge()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, later);
        QFETCH(bool, flag);
        QFETCH(qint64, count);
        QFETCH(int, listSize);
        static qint64 nextId = 9400;
        const qint64 id = ++nextId;
        Json first = Json::parse(earlier.constData());
        Json second = Json::parse(later.constData());
        // Both answers need the same id, or the second would make or change another record and the
        // first would look unmerged.
        first["id"] = second["id"] = id;
        if (kind == "feed") {
            QSharedPointer<LiveFeed> live
                = LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(first));
            LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(second));
            QCOMPARE(live->isCollected(), flag);
            QCOMPARE(live->collectedNum(), count);
            QCOMPARE(live->feed().imageList().size(), listSize);
            // Both spellings take what the later answer carried, so the record written back says
            // it once.
            const Json written = live->record()->toJson();
            // The fragment leaves out the first letter so that it matches both "isCollected" and
            // "is_collected". The pairs are compared only if the later answer touched them,
            // because an earlier answer may have set just one half.
            if (later.contains("ollect")) {
                // The written record is const, so the subscript can't add a missing key. Both
                // spellings have to be in the written form, even when null.
                QCOMPARE(written["is_collected"], written["isCollected"]);
                QCOMPARE(written["collected_num"], written["collectedNum"]);
            }
        } else {
            QSharedPointer<LiveTopic> live
                = LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(first));
            LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(second));
            QCOMPARE(live->isSubscribed(), flag);
            QCOMPARE(live->subscribeCount(), count);
            const auto &recent = live->record()->recentFeeds();
            // The list is optional in the record. One that was never sent counts as size 0, the
            // same as an empty one.
            QCOMPARE(recent ? int(recent->size()) : 0, listSize);
            const Json written = live->record()->toJson();
            // Matches the subscription keys in either spelling, for the same reason as the
            // favourite keys above.
            if (later.contains("ubscri")) {
                QCOMPARE(written["is_subscribed"], written["isSubscribed"]);
                QCOMPARE(written["subscribe_count"], written["subscribeCount"]);
            }
        }
    }

    // A topic's creator ("user_id") and author ("uid") are people: a later answer about the same
    // person fills in what it carried, one about another person replaces the record whole, so the
    // creator's name and the 管理 button's user id never come from two people.
    void nestedPeopleMergeByTheirOwnIdentity_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("later");
        // The expected value is compact JSON text compared character by character. It must name
        // the person's fields in the order the bean writes them, with unset ones as null.
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("creator, same user")
            << QByteArray("creator") << QByteArray(R"({"user_id": 7, "username": "alice"})")
            << QByteArray(R"({"user_id": 7})") << QByteArray(R"({"user_id":7,"username":"alice"})");
        // User 8 comes without a name, and the result must be null and not "alice". Merging key by
        // key would show one person's name with another's id.
        QTest::newRow("creator, another user without a name")
            << QByteArray("creator") << QByteArray(R"({"user_id": 7, "username": "alice"})")
            << QByteArray(R"({"user_id": 8})") << QByteArray(R"({"user_id":8,"username":null})");
        // Without a user id in the answer there is nothing to say it is someone else, so it is
        // taken as the same person and only the name changes.
        QTest::newRow("creator, the answer names no user")
            << QByteArray("creator") << QByteArray(R"({"user_id": 7, "username": "alice"})")
            << QByteArray(R"({"username": "alice2"})") << QByteArray(R"({"user_id":7,"username":"alice2"})");
        QTest::newRow("author, same user")
            << QByteArray("author") << QByteArray(R"({"uid": 7, "nickname": "alice", "avatar": "a.png"})")
            << QByteArray(R"({"uid": 7, "nickname": "alice2"})")
            << QByteArray(R"({"uid":7,"nickname":"alice2","avatar":"a.png","is_bind_mobile":null})");
        QTest::newRow("author, another user")
            << QByteArray("author") << QByteArray(R"({"uid": 7, "nickname": "alice", "avatar": "a.png"})")
            << QByteArray(R"({"uid": 8, "nickname": "bob"})")
            << QByteArray(R"({"uid":8,"nickname":"bob","avatar":null,"is_bind_mobile":null})");
        // The id arrives as the text "8" and is written back as the number 8. It must be
        // recognised as different from 7, so the name and the avatar of user 7 go.
        QTest::newRow("author, another user as text")
            << QByteArray("author") << QByteArray(R"({"uid": 7, "nickname": "alice", "avatar": "a.png"})")
            << QByteArray(R"({"uid": "8"})")
            << QByteArray(R"({"uid":8,"nickname":null,"avatar":null,"is_bind_mobile":null})");
    }
    void nestedPeopleMergeByTheirOwnIdentity()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, later);
        QFETCH(QByteArray, expected);
        static qint64 nextId = 9600;
        const qint64 id = ++nextId;
        Json first = Json::object();
        Json second = Json::object();
        first["id"] = second["id"] = id;
        first[key.toStdString()] = Json::parse(earlier.constData());
        second[key.toStdString()] = Json::parse(later.constData());
        // Goes through a whole topic, since the nested person is merged as part of it. These
        // records have no "id" key, so expectedMerge would always join them, which is why the rows
        // spell out their results.
        QSharedPointer<LiveTopic> live = LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(first));
        LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(second));
        const Json written = live->record()->toJson();
        QCOMPARE(QByteArray::fromStdString(written[key.toStdString()].dump()), expected);
    }

    // A login change ends what is the user's own on every record a screen holds, also in lists
    // that are not loaded again: the subscription and push setting of a topic, the favourite,
    // like and topic subscription of an item. Every other key of the written record stays as it
    // was, the counts first of all.
    void sessionEndClearsOnlyTheUsersOwnFields_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("own");
        // Each list names the keys that must become null, with a slash leading into a nested
        // record. A key left out of these lists is checked to stay as it was, so a new user-owned
        // field has to be added here.
        const QStringList topicOwn { "isSubscribed", "is_subscribed", "pushType", "push_type", "pushChoice",
            "push_choice" };
        const QStringList feedOwn { "isCollected", "is_collected", "likeType", "like_type", "topic/isSubscribed",
            "topic/is_subscribed" };
        QTest::newRow("topic page") << QByteArray("topic") << QByteArray(kTopicPage) << topicOwn;
        QTest::newRow("topic of a category list")
            << QByteArray("topic")
            << QByteArray(R"({"id": 0, "title": "城市咖啡地图", "icon": "/img/map.png", "kind": 2,
                "subscribeCount": 5, "subscribe_count": 5, "isSubscribed": true, "is_subscribed": true})")
            << topicOwn;
        QTest::newRow("home feed item") << QByteArray("feed") << QByteArray(kHomeFeedItem) << feedOwn;
        // The topic flag is already false and must still become null: after the login change the
        // state is unknown, not known to be off.
        QTest::newRow("liked item, topic not subscribed")
            << QByteArray("feed")
            << QByteArray(R"({"id": 0, "title": "老街手冲", "commentNum": 4, "comment_num": 4, "zols": 9,
                "likeType": 1, "like_type": 1, "collectedNum": 2, "collected_num": 2,
                "topic": {"id": 1003, "title": "城市咖啡地图", "isSubscribed": false, "is_subscribed": false}})")
            << feedOwn;
    }

    void sessionEndClearsOnlyTheUsersOwnFields()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, own);
        static qint64 nextId = 9300;
        const qint64 id = ++nextId;
        QSharedPointer<LiveRecord> live;
        // The two kinds have different record types, so a function that writes the record hides
        // the difference and the checks below are shared. Its captured pointer keeps the item or
        // topic alive too.
        std::function<Json()> written;
        if (kind == "feed") {
            QSharedPointer<LiveFeed> feed
                = LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(withId(record.constData(), id)));
            written = [feed] { return feed->record()->toJson(); };
            live = feed;
        } else {
            QSharedPointer<LiveTopic> topic = LiveRecords::get().updateTopic(
                JsonConvert::fromJsonAsT<TopicBeanData>(withId(record.constData(), id)));
            written = [topic] { return topic->record()->toJson(); };
            live = topic;
        }
        // Must be taken before the event is fired, as the expectation is this snapshot with the
        // user's own keys set to null.
        const Json before = written();
        QSignalSpy changed(live.data(), &LiveRecord::changed);
        EventBusUtil::fire(LoginEvent { 0 });
        // The event is delivered through the event loop, so the test waits. One announcement
        // covers all the cleared fields of the record.
        QTRY_COMPARE(changed.count(), 1);

        Json wanted = before;
        for (const QString &path : own) {
            const QStringList parts = path.split(QLatin1Char('/'));
            // Walks to the object that holds the last part of the path. For "topic/isSubscribed"
            // it takes one step into "topic"; for "isCollected" it stays at the top.
            Json *at = &wanted;
            for (int i = 0; i + 1 < parts.size() && at->is_object(); ++i) {
                // If the parent were missing, this would add it as null and the loop would stop
                // there. That does no harm, because differences() reads a missing key as null.
                at = &(*at)[parts[i].toStdString()];
            }
            // Only a key that is already written is set to null, so the expectation doesn't gain
            // fields the record never had.
            if (at->is_object() && at->contains(parts.last().toStdString())) {
                (*at)[parts.last().toStdString()] = nullptr;
            }
        }
        const QStringList wrong = differences(written(), wanted);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        // The next session's state comes from its answers; a second end changes nothing more.
        EventBusUtil::fire(LoginEvent { 1 });
        // There is no signal to wait for when nothing should happen, so the loop runs for a moment
        // to let a wrong second announcement arrive.
        QTest::qWait(20);
        QCOMPARE(changed.count(), 1);
    }

    // After the end the next answer is what shows, with the count the topic had.
    void sessionEndKeepsTheCountForTheNextAnswer()
    {
        QSharedPointer<LiveTopic> topic
            = LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(withId(kTopicPage, 1991)));
        EventBusUtil::fire(LoginEvent { 0 });
        // The state has three values: true, false and unknown. After the login event it is
        // unknown, which isSubscribed() below gives as false.
        QTRY_COMPARE(topic->subscribedState(), std::nullopt);
        QCOMPARE(topic->subscribeCount(), 1001);
        QVERIFY(!topic->isSubscribed());
        // A subscription of the next session moves the count from where it was.
        LiveRecords::get().applySubscription(1991, true, true);
        // The count survived the login event at 1001, and going from unknown to subscribed adds
        // one. Had it been cleared, this would start from nothing.
        QCOMPARE(topic->subscribeCount(), 1002);
        LiveRecords::get().updateTopic(JsonConvert::fromJsonAsT<TopicBeanData>(
            Json::parse(R"({"id": 1991, "isSubscribed": false, "subscribeCount": 1000})")));
        // The answer's own count is taken as it stands, replacing the 1002 that was reached by
        // counting on this device.
        QCOMPARE(topic->subscribeCount(), 1000);
    }

    void changeInPlaceIsAnnouncedOnce_data()
    {
        QTest::addColumn<std::function<void(LiveFeed &)>>("change");
        QTest::addColumn<int>("announcements");
        QTest::addColumn<QString>("after"); // zols/collected/count/read/readCount/subscribed

        using F = std::function<void(LiveFeed &)>;
        // The lambdas are wrapped in F because a test row checks each value against its column's
        // type, and a bare lambda has a type of its own.
        QTest::newRow("like") << F([](LiveFeed &f) { f.setZols(4); }) << 1 << "4/0/2/0/10/0";
        QTest::newRow("same like count") << F([](LiveFeed &f) { f.setZols(3); }) << 0 << "3/0/2/0/10/0";
        QTest::newRow("favourite") << F([](LiveFeed &f) { f.setCollected(true); }) << 1 << "3/1/3/0/10/0";
        // The second call finds the flag already set and must neither count nor announce: the
        // count goes from 2 to 3, not to 4.
        QTest::newRow("favourite twice") << F([](LiveFeed &f) {
            f.setCollected(true);
            f.setCollected(true);
        }) << 1 << "3/1/3/0/10/0";
        // The record is first put, without any announcement, into a state where it is a favourite
        // with a count of 0. Removing the favourite must stop at 0 and not reach -1, and it
        // accounts for the single announcement.
        QTest::newRow("unfavourite at 0") << F([](LiveFeed &f) {
            f.record()->setCollectedNum(0);
            f.record()->setIsCollected(true);
            f.setCollected(false);
        }) << 1 << "3/0/0/0/10/0";
        QTest::newRow("read") << F([](LiveFeed &f) { f.markRead(); }) << 1 << "3/0/2/1/10/0";
        // With true, marking the item as read also adds one to its read count, from 10 to 11; the
        // row before shows that without it the count stays.
        QTest::newRow("read counted") << F([](LiveFeed &f) { f.markRead(true); }) << 1 << "3/0/2/1/11/0";
        QTest::newRow("read again") << F([](LiveFeed &f) {
            f.markRead();
            f.markRead();
        }) << 1 << "3/0/2/1/10/0";
        QTest::newRow("topic subscribed")
            << F([](LiveFeed &f) { f.setTopicSubscribed(7, true); }) << 1 << "3/0/2/0/10/1";
        // feedRecord puts the item under topic 7, so news about topic 8 must leave it alone and
        // stay silent.
        QTest::newRow("other topic") << F([](LiveFeed &f) { f.setTopicSubscribed(8, true); }) << 0 << "3/0/2/0/10/0";
    }

    void changeInPlaceIsAnnouncedOnce()
    {
        QFETCH(std::function<void(LiveFeed &)>, change);
        QFETCH(int, announcements);
        QFETCH(QString, after);
        // Built directly and not through LiveRecords, so its starting state can't be affected by a
        // record that another test shares under id 5.
        LiveFeed feed(feedRecord(5));
        QSignalSpy changed(&feed, &LiveRecord::changed);
        change(feed);
        QCOMPARE(changed.count(), announcements);
        const QString state = QStringLiteral("%1/%2/%3/%4/%5/%6")
                                  .arg(feed.zols())
                                  .arg(int(feed.isCollected()))
                                  .arg(feed.collectedNum())
                                  .arg(int(feed.isLocalRead()))
                                  .arg(feed.readCount())
                                  .arg(int(feed.record()->topic->isSubscribedValue()));
        QCOMPARE(state, after);
        // Both keys of each pair carry the value.
        QCOMPARE(feed.record()->collectedNumOld, feed.record()->collectedNumNew);
        QCOMPARE(feed.record()->isCollectedOld, feed.record()->isCollectedNew);
    }

    void subscriptionReachesTopicAndItsItemsOnce()
    {
        QSharedPointer<LiveTopic> topic = LiveRecords::get().updateTopic(topicRecord(7, false, 10));
        QSharedPointer<LiveFeed> ofTopic = LiveRecords::get().updateFeed(feedRecord(201, 7));
        QSharedPointer<LiveFeed> other = LiveRecords::get().updateFeed(feedRecord(202, 8));
        QSignalSpy topicChanged(topic.data(), &LiveRecord::changed);
        QSignalSpy otherChanged(other.data(), &LiveRecord::changed);

        // The flag and the count change in one call, and the topic announces it once. The news
        // also reaches the live item that belongs to topic 7, while the item of topic 8 stays
        // silent.
        LiveRecords::get().applySubscription(7, true, true);
        QVERIFY(topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);
        QCOMPARE(topic->record()->subscribeCountOld, topic->record()->subscribeCountNew);
        QVERIFY(ofTopic->record()->topic->isSubscribedValue());
        QCOMPARE(topicChanged.count(), 1);
        QCOMPARE(otherChanged.count(), 0);
        QCOMPARE(LiveRecords::get().subscribedState(7), std::optional<bool>(true));

        // The same news again (the bus's echo, a 601 correction) changes nothing more.
        LiveRecords::get().applySubscription(7, true, true);
        // The flag was already true, so the call doesn't count again, even though it asks for the
        // count to move.
        QCOMPARE(topic->subscribeCount(), 11);
        QCOMPARE(topicChanged.count(), 1);

        // A fresh list answer that lacks the flag keeps the known state.
        TopicBeanData shortForm(7, QStringLiteral("主题7"));
        LiveRecords::get().updateTopic(shortForm);
        QVERIFY(topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);

        // With false as the last argument the flag changes but the count stays at 11. The calls
        // above passed true and moved it from 10 to 11.
        LiveRecords::get().applySubscription(7, false, false);
        QVERIFY(!topic->isSubscribed());
        QCOMPARE(topic->subscribeCount(), 11);
        // Nothing is known about topic 99, which is a different answer from "not subscribed".
        QCOMPARE(LiveRecords::get().subscribedState(99), std::nullopt);

        // An accepted change outlives the instances: rows made again from an older answer show it.
        topic.reset();
        // The last holders of topic 7 and its item let go, so the change below finds neither of
        // them live and has to be remembered by the registry itself.
        ofTopic.reset();
        LiveRecords::get().applySubscription(7, true, false);
        QVERIFY(LiveRecords::get().updateTopic(topicRecord(7, false, 10))->isSubscribed());
        // The same remembered change also overrides the flag in the topic line of a newly made
        // item, whose own answer says false.
        QVERIFY(LiveRecords::get().updateFeed(feedRecord(203, 7))->record()->topic->isSubscribedValue());
        // Another user: the answers count again.
        EventBusUtil::fire(LoginEvent { 0 });
        // The whole expression is run again on each try, so the older answer is applied repeatedly
        // until the login event has been handled and its false is shown.
        QTRY_VERIFY(!LiveRecords::get().updateTopic(topicRecord(7, false, 10))->isSubscribed());
    }

    void favouriteEventUpdatesTheLiveItemOnce()
    {
        QSharedPointer<LiveFeed> feed = LiveRecords::get().updateFeed(feedRecord(301));
        QSignalSpy changed(feed.data(), &LiveRecord::changed);
        EventBusUtil::fire(CollectionEvent { 301, true });
        // The bus delivers later, hence the wait. The event carries only the id and the flag; the
        // record moves its own count from 2 to 3.
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(feed->isCollected());
        QCOMPARE(feed->collectedNum(), 3);
    }

    void listModelPagesInsertsAndRedrawsOnlyChangedRows()
    {
        LiveListModel model;
        // Watches the model for the whole test and reports a broken rule, such as an insert signal
        // that doesn't match the row count, as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy finished(&model, &LiveListModel::requestFinished);

        // True before any answer has come, which tells the first load apart from a later refresh.
        QVERIFY(model.isFirstLoading());
        QVERIFY(model.beginRequest());
        QVERIFY(!model.beginRequest()); // busy: a second request is refused
        model.finishRefresh(feedRows({ 1, 2, 3 }), QStringLiteral("c1"), true);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.count(), 3);
        QVERIFY(!model.busy() && !model.isFirstLoading() && model.hasMore());
        QCOMPARE(model.cursor(), std::optional<QString>(QStringLiteral("c1")));
        // takeFirst removes the entry, so the later look at the last one can't pick this up again.
        QCOMPARE(finished.takeFirst(), (QVariantList { true, true, true }));

        // A page loaded more is inserted at the end; nothing is reset.
        QVERIFY(model.beginRequest());
        // Item 2 is on the first page too. The model keeps the repeated row, so the insert covers
        // rows 3 to 4 and the total is 5.
        model.finishLoadMore(feedRows({ 4, 2 }), QStringLiteral("c2"), false);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(inserts.first().at(1).toInt(), 3);
        QCOMPARE(inserts.first().at(2).toInt(), 4);
        QCOMPARE(model.count(), 5);
        QCOMPARE(model.data(model.index(4), LiveListModel::RecordIdRole).toString(), QStringLiteral("2"));
        changes.clear(); // the second page's answer refreshed item 2 in place

        // One change redraws exactly the rows of that record (item 2 is shown twice).
        model.at<LiveFeed>(1)->setZols(99);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changes.at(1).at(0).value<QModelIndex>().row(), 4);
        QCOMPARE(resets.count(), 1);

        // A failure keeps the rows.
        QVERIFY(model.beginRequest());
        // Ends the request without touching rows.
        model.finishFailure();
        QCOMPARE(model.count(), 5);
        QCOMPARE(finished.last(), (QVariantList { false, false, false }));

        // Removal through the model's own signals; a removed record no longer redraws anything.
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        // Holds the record past its removal, so that it can still be changed below to show that
        // the model no longer listens to it.
        QSharedPointer<LiveFeed> second = model.at<LiveFeed>(1);
        // Returns the number of rows removed. Rows 1 and 4 are not next to each other, so the
        // removal takes two signals and leaves 3 of the 5 rows.
        QCOMPARE(model.removeRecord(2), 2);
        QCOMPARE(removes.count(), 2);
        QCOMPARE(model.count(), 3);
        changes.clear();
        second->setZols(100);
        QCOMPARE(changes.count(), 0);

        model.insertRecords(0, feedRows({ 9 }));
        QCOMPARE(model.rowOf(9), 0);
        model.clear();
        QCOMPARE(model.count(), 0);
    }

    void idsTravelThroughQmlAsText()
    {
        // Above 2^53: as a JavaScript number it would read 9007199254740992.
        constexpr qint64 bigId = 9007199254740993LL;
        // The id is one above 2^53, the first whole number a double can't hold, so a single step
        // through a JavaScript number would be enough to lose it.
        QSharedPointer<LiveFeed> feed = LiveRecords::get().updateFeed(feedRecord(bigId));
        LiveListModel model;
        model.finishRefresh({ feed }, std::nullopt, false);

        // Declared after the record and the model, so it is destroyed before them and its bindings
        // don't outlive the objects they read.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Must be set before the component is created, because the bindings look up rowRecord as
        // soon as they are first evaluated.
        engine.rootContext()->setContextProperty(
            QStringLiteral("rowRecord"), model.data(model.index(0), LiveListModel::RecordRole).value<QObject *>());
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import App.common
            QtObject {
                readonly property string idText: rowRecord.id
                readonly property var found: LiveRecords.feedById(idText)
                readonly property var zolsSeen: found ? found.zols : -1
            }
        )",
            QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("idText").toString(), QStringLiteral("9007199254740993"));
        QCOMPARE(root->property("found").value<QObject *>(), feed.data());
        // This is the neighbouring id that rounding would produce. Finding nothing shows that the
        // lookup compares the exact id and doesn't pass through a double.
        QCOMPARE(LiveRecords::get().feedById(QStringLiteral("9007199254740992")), nullptr);

        // A change in place reaches the QML binding through the one instance.
        feed->setZols(12);
        // Nothing is read again by hand: the binding updates only if the record notifies QML of
        // the change.
        QCOMPARE(root->property("zolsSeen").toInt(), 12);
        // QML may take ownership of a parentless object returned from a call and delete it when
        // collecting garbage. The record belongs to its shared pointers, so it must stay with C++.
        QVERIFY(QQmlEngine::objectOwnership(feed.data()) == QQmlEngine::CppOwnership);
    }
};

// Creates the application object before the tests run, which the QML engine and the waits on
// queued events depend on.
QTEST_MAIN(TestLiveRecords)
#include "tst_live_records.moc"
