/*
 * Keeps the manager's view of each topic in memory: hand-added items, synced items and link tasks.
 * The handlers share one ManagerState, which holds a TopicState per topic, seeded from fixtures
 * when topicState first meets the id. A created link becomes a Task; repeated batchQuery calls
 * bring it to an end state, and on success feedFor turns it into an item that joins both the
 * topic's manual list and the SampleState records. A handler that loads a topic or builds an item
 * must set `base` first, because addresses are stored already filled in.
 */
#include "manager_routes.h"

#include "fake_backend.h"
#include "page_routes.h"
#include "sample_state.h"
#include "source_routes.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

using nlohmann::ordered_json;

namespace {

// A task is answered "checking" this many times before it reaches its end state.
constexpr int kChecksBeforeDone = 1;

// One link being turned into an item. `status` is 0 while checking, 1 when done and 2 when failed;
// `checks` counts the lookups made while it is 0, and `fails` decides beforehand which end it
// reaches.
struct Task {
    QString taskId;
    QString url;
    int status = 0;
    int checks = 0;
    bool fails = false;
    QString title;
    ordered_json feed; // once done
};

// The synced items themselves are not kept here: they are read from the records on each request,
// and `deletedSynced` holds the ids to leave out of them.
struct TopicState {
    std::vector<Task> tasks;
    std::vector<ordered_json> manual;
    QSet<qint64> deletedSynced;
};

// Both counters run across all topics, so a task id is unique without its topic and findTask can
// search by it alone. `records` is borrowed from the back end and not owned.
struct ManagerState {
    QString fixtureDir;
    QString base;
    SampleState *records = nullptr;
    QHash<qint64, std::shared_ptr<TopicState>> topics;
    qint64 nextTaskId = 9001;
    qint64 nextFeedId = 780001;
};

// An unreadable file gives null and broken JSON a discarded value; neither is an object, so
// callers test is_object() and need no error handling. The address is put in while this is still
// text, which reaches strings at any depth.
ordered_json readJson(const QString &path, const QString &base)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ordered_json();
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{base}"), base);
    return ordered_json::parse(text.toStdString(), nullptr, false);
}

// The envelope's data of a fixture file; null when the file is missing or has none.
ordered_json dataOf(const ordered_json &reply)
{
    return reply.is_object() ? reply.value("data", ordered_json()) : ordered_json();
}

// Null data drops the "data" key, so envelope(ordered_json()) is a bare success. Refusals pass
// their own status and message.
FakeBackend::Reply envelope(const ordered_json &data, int status = 200, const QString &message = {})
{
    ordered_json reply = ordered_json::object();
    reply["status"] = status;
    reply["message"] = message.isEmpty() ? std::string("成功") : message.toStdString();
    if (!data.is_null()) {
        reply["data"] = data;
    }
    return FakeBackend::Reply::json(QByteArray::fromStdString(reply.dump()));
}

// A body that is not a JSON object reads as {}, so each handler's value() falls back to its
// default instead of parsing throwing.
ordered_json bodyOf(const FakeBackend::Received &request)
{
    const auto json
        = ordered_json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    return json.is_object() ? json : ordered_json::object();
}

// Ids may arrive as text or as a number: "9001" and 9001 both give 9001 here. Other types, null
// included, give an empty string.
QString textOf(const ordered_json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number_integer()) {
        return QString::number(value.get<qint64>());
    }
    return {};
}

// What the fixtures say a topic's manager starts with ("manager/<id>.json"): its hand-added
// items, its link tasks and its sources; a topic without such a file starts with none of them.
ordered_json managerFixture(const ManagerState &state, qint64 topicId)
{
    const ordered_json seed = readJson(state.fixtureDir + QStringLiteral("/manager/%1.json").arg(topicId), state.base);
    return seed.is_object() ? seed : ordered_json::object();
}

// The topic as its items name it.
ordered_json topicOf(const ManagerState &state, qint64 topicId)
{
    const ordered_json record = state.records->topicRecord(topicId);
    return { { "id", topicId }, { "title", record.value("title", ordered_json("")) },
        { "icon", record.value("icon", ordered_json("")) }, { "kind", record.value("kind", ordered_json(2)) } };
}

// Builds the finished item and uses up a feed id on each call, so call it once per finished task.
// Without a title of its own the item is named after the link's host. The link and the content
// type are written under two spellings each, which must stay equal.
ordered_json feedFor(ManagerState &state, const Task &task, qint64 topicId)
{
    const qint64 id = state.nextFeedId++;
    const QString host = QUrl(task.url).host();
    const QString title = task.title.isEmpty() ? QStringLiteral("来自 %1 的内容").arg(host) : task.title;
    ordered_json feed = ordered_json::object();
    feed["id"] = id;
    feed["type"] = 0;
    feed["title"] = title.toStdString();
    feed["text"] = "";
    feed["url"] = itemPageAddress(state.base, id).toStdString();
    feed["originalUrl"] = task.url.toStdString();
    feed["original_url"] = task.url.toStdString();
    feed["contentType"] = 1;
    feed["content_type"] = 1;
    ordered_json image = ordered_json::object();
    const std::string picture = (state.base + QStringLiteral("/static/home/city.jpg")).toStdString();
    image["url"] = picture;
    image["thumbnail"] = picture;
    image["width"] = 640;
    image["height"] = 480;
    feed["images"] = ordered_json::array({ image });
    feed["source"] = { { "id", 403 }, { "name", "手动添加" } };
    // Both times are fixed, so finished items carry the same time whenever they are made.
    feed["displayTime"] = 1765700000000LL;
    feed["pushTime"] = 1765700000000LL;
    feed["readCount"] = 1;
    feed["commentNum"] = 0;
    feed["zols"] = 0;
    feed["topic"] = topicOf(state, topicId);
    return feed;
}

// "feed" appears only once the task has produced an item, so a checking or freshly failed task is
// sent without it.
ordered_json taskJson(const Task &task)
{
    ordered_json json = ordered_json::object();
    json["url"] = task.url.toStdString();
    json["status"] = task.status;
    json["taskId"] = task.taskId.toStdString();
    if (!task.feed.is_null()) {
        json["feed"] = task.feed;
    }
    return json;
}

// Returns the same shared object for a topic on each call, so changes made by one handler are seen
// by the next. Seeding happens once; doing it again would hand out new task ids and bring deleted
// entries back.
std::shared_ptr<TopicState> topicState(ManagerState &state, qint64 topicId)
{
    auto found = state.topics.find(topicId);
    if (found != state.topics.end()) {
        return *found;
    }
    auto topic = std::make_shared<TopicState>();
    const ordered_json seeded = managerFixture(state, topicId);
    for (const ordered_json &item : seeded.value("manual", ordered_json::array())) {
        topic->manual.push_back(item);
    }
    for (const ordered_json &seed : seeded.value("tasks", ordered_json::array())) {
        Task task;
        task.taskId = QString::number(state.nextTaskId++);
        task.url = textOf(seed.value("url", ordered_json()));
        task.status = seed.value("status", 0);
        // "finish" fixes how a seeded task will end: "failed" makes it fail, anything else or
        // nothing makes it succeed. It matters only while the task is at status 0.
        task.fails = seed.value("finish", std::string("success")) == "failed";
        task.title = textOf(seed.value("title", ordered_json()));
        topic->tasks.push_back(task);
    }
    state.topics.insert(topicId, topic);
    return topic;
}

// Searches just the topics that topicState has loaded so far; null means no such task. The pointer
// leads into the topic's vector, so adding or removing tasks there makes it invalid. `owner`, when
// given, is set only on a match.
Task *findTask(ManagerState &state, const QString &taskId, std::shared_ptr<TopicState> *owner = nullptr)
{
    for (auto &topic : state.topics) {
        for (Task &task : topic->tasks) {
            if (task.taskId == taskId) {
                if (owner) {
                    *owner = topic;
                }
                return &task;
            }
        }
    }
    return nullptr;
}

} // namespace

void installManagerRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    // Each handler captures this pointer by value, which keeps the state alive for as long as the
    // routes exist.
    auto state = std::make_shared<ManagerState>();
    state->fixtureDir = fixtureDir;
    state->records = &SampleState::of(backend, fixtureDir);

    // The manager's view: the create form's sample topic, named after the topic's own sample when
    // there is one (reviewed and public); any other topic is a new one under review.
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/topic/management/v1/topic-info"),
        [state, &backend](const FakeBackend::Received &r) {
            state->base = backend.baseUrl();
            const qint64 id = r.queryValue(QStringLiteral("topic_id")).toLongLong();
            ordered_json data = dataOf(readJson(
                state->fixtureDir + QStringLiteral("/GET/tarvo/topic/management/v1/topic-info.json"), state->base));
            if (!data.is_object()) {
                data = ordered_json::object();
            }
            // The asked id replaces the sample's, so one fixture can answer for different topics.
            data["id"] = id;
            const ordered_json topic = dataOf(
                readJson(state->fixtureDir + QStringLiteral("/GET/tarvo/api/v1/topics/%1.json").arg(id), state->base));
            if (topic.is_object()) {
                for (const char *key : { "title", "description", "icon", "creator" }) {
                    // A key the topic's own sample lacks keeps the value from the form's fixture.
                    if (topic.contains(key)) {
                        data[key] = topic[key];
                    }
                }
                data["status"] = 0;
                data["audit_state"] = 1;
            } else {
                data["status"] = 2;
                data["audit_state"] = 0;
            }
            data["has_sources"] = topicHasSources(backend, state->fixtureDir, id);
            return envelope(data);
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/topic/management/v1/feed-list"),
        [state, &backend](const FakeBackend::Received &r) {
            state->base = backend.baseUrl();
            const qint64 topicId = r.queryValue(QStringLiteral("topic_id")).toLongLong();
            auto topic = topicState(*state, topicId);
            // Type 2 asks for the hand-added items, sent whole on one page whatever the limit; any
            // other value falls through to the synced list.
            if (r.queryValue(QStringLiteral("generator_type")) == QLatin1String("2")) {
                ordered_json page = ordered_json::object();
                page["cursor"] = "m_end";
                page["has_more"] = false;
                page["data"] = ordered_json::array();
                for (const ordered_json &item : topic->manual) {
                    page["data"].push_back(item);
                }
                return envelope(page);
            }
            // Synced: the topic's items as its own list shows them, but for those added by hand.
            QSet<qint64> manual;
            // A finished task's item is also in the records, so topicFeeds can return it; without
            // this set it would show up in both lists.
            for (const ordered_json &item : topic->manual) {
                manual.insert(item.value("id", qint64(0)));
            }
            ordered_json synced = ordered_json::array();
            for (const ordered_json &item : state->records->topicFeeds(topicId)) {
                const qint64 id = item.value("id", qint64(0));
                if (!manual.contains(id) && !topic->deletedSynced.contains(id)) {
                    synced.push_back(item);
                }
            }
            // Paged by place: "s_<n>" is where the next page starts.
            const QString cursor = r.queryValue(QStringLiteral("cursor"));
            // Text after "s_" that is not a number reads as 0, and a place past the end is pulled
            // back to it, giving an empty page.
            const int from
                = cursor.startsWith(QLatin1String("s_")) ? std::clamp(cursor.mid(2).toInt(), 0, int(synced.size())) : 0;
            bool limitOk = false;
            const int asked = r.queryValue(QStringLiteral("limit")).toInt(&limitOk);
            // A missing, unreadable or non-positive limit means 20.
            const int limit = limitOk && asked > 0 ? asked : 20;
            ordered_json page = ordered_json::object();
            page["data"] = ordered_json::array();
            for (int i = from; i < int(synced.size()) && int(page["data"].size()) < limit; ++i) {
                page["data"].push_back(synced[i]);
            }
            // With 45 items, "s_40" and a limit of 20, five items go out, next is 45 and has_more
            // is false. The cursor is sent even on the last page, as "s_45".
            const int next = from + int(page["data"].size());
            page["cursor"] = QStringLiteral("s_%1").arg(next).toStdString();
            page["has_more"] = next < int(synced.size());
            return envelope(page);
        });

    backend.route(
        QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/delete"), [state](const FakeBackend::Received &r) {
            // The request names no topic, so the id is struck from each loaded one. Dropping it
            // from `manual` alone would not do: the item would no longer be held back from the
            // synced list, so its id goes into `deletedSynced` as well.
            const qint64 feedId = bodyOf(r).value("feed_id", qint64(0));
            for (auto &topic : state->topics) {
                topic->deletedSynced.insert(feedId);
                std::erase_if(
                    topic->manual, [feedId](const ordered_json &f) { return f.value("id", qint64(0)) == feedId; });
            }
            return envelope(ordered_json());
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/create"),
        [state, &backend](const FakeBackend::Received &r) {
            state->base = backend.baseUrl();
            const ordered_json body = bodyOf(r);
            const qint64 topicId = textOf(body.value("topicId", ordered_json())).toLongLong();
            const QString url = textOf(body.value("url", ordered_json()));
            // The prefix test lets https through too. It comes before a task id is taken, so a
            // refused link uses none up.
            if (!url.startsWith(QLatin1String("http"))) {
                return envelope(ordered_json(), 400, QStringLiteral("链接无法解析"));
            }
            Task task;
            task.taskId = QString::number(state->nextTaskId++);
            task.url = url;
            // A link with "fail" anywhere in it is the way to see a failing task.
            task.fails = url.contains(QLatin1String("fail"));
            topicState(*state, topicId)->tasks.push_back(task);
            // The id goes out as a number here and as text in taskJson; the other task routes
            // accept either through textOf.
            return envelope(ordered_json { { "taskId", task.taskId.toLongLong() } });
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/retry"),
        [state](const FakeBackend::Received &r) {
            Task *task = findTask(*state, textOf(bodyOf(r).value("taskId", ordered_json())));
            if (!task) {
                return envelope(ordered_json(), 1101, QStringLiteral("任务不存在"));
            }
            // Back to the start of the checking round with the failure cleared, so a link that
            // failed the first time succeeds after a retry, on the second lookup.
            task->status = 0;
            task->checks = 0;
            task->fails = false;
            return envelope(ordered_json());
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/delete"),
        [state](const FakeBackend::Received &r) {
            const QString taskId = textOf(bodyOf(r).value("taskId", ordered_json()));
            std::shared_ptr<TopicState> owner;
            if (!findTask(*state, taskId, &owner)) {
                return envelope(ordered_json(), 1101, QStringLiteral("任务不存在"));
            }
            // Matched by id, not through the pointer findTask returned, since erasing moves the
            // tasks in the vector. `owner` saves searching the topics again.
            std::erase_if(owner->tasks, [&taskId](const Task &t) { return t.taskId == taskId; });
            return envelope(ordered_json());
        });

    // Every lookup of a checking task counts; after enough of them it ends, and a finished item
    // joins the topic's hand-added items.
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/antMove/task/v1/batchQuery"),
        [state, &backend](const FakeBackend::Received &r) {
            state->base = backend.baseUrl();
            ordered_json list = ordered_json::array();
            const QStringList ids = r.queryValue(QStringLiteral("taskIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                std::shared_ptr<TopicState> owner;
                Task *task = findTask(*state, id, &owner);
                // Unknown ids are skipped without an error, so the list can be shorter than the
                // ids asked for.
                if (!task) {
                    continue;
                }
                // With kChecksBeforeDone at 1, the first lookup raises `checks` to 1 and still
                // answers 0; the second raises it to 2 and ends the task. A task past status 0 is
                // not counted, so it makes no second item.
                if (task->status == 0 && ++task->checks > kChecksBeforeDone) {
                    if (task->fails) {
                        task->status = 2;
                    } else {
                        task->status = 1;
                        // The topic's id is not stored in TopicState, so it is found again from
                        // the shared pointer.
                        task->feed = feedFor(*state, *task, state->topics.key(owner));
                        // Put at the front so the latest finished link heads the hand-added list.
                        owner->manual.insert(owner->manual.begin(), task->feed);
                        // The item is the topic's now: its list and its page show it.
                        state->records->rememberFeed(task->feed);
                    }
                }
                // Written after the step above, so the lookup that ends a task already reports its
                // end state and item.
                list.push_back(taskJson(*task));
            }
            return envelope(ordered_json { { "taskList", list } });
        });

    // The topic's tasks that have not yet become items.
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/antMove/task/v1/list"),
        [state, &backend](const FakeBackend::Received &r) {
            state->base = backend.baseUrl();
            auto topic = topicState(*state, r.queryValue(QStringLiteral("topicId")).toLongLong());
            ordered_json list = ordered_json::array();
            for (const Task &task : topic->tasks) {
                // Failed tasks stay listed, which leaves them open to a retry or a delete; done
                // ones appear among the hand-added items instead.
                if (task.status != 1) {
                    list.push_back(taskJson(task));
                }
            }
            return envelope(ordered_json { { "taskList", list } });
        });
}
