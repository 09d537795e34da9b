#include "discover_routes.h"

#include "fake_backend.h"
#include "paged_list.h"
#include "sample_state.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

using Json = SampleState::Json;

namespace {
constexpr auto kEventsPath = "/tarvo/aggr/incidentTopic/v1/list";
constexpr auto kEventsFixture = "/GET/tarvo/aggr/incidentTopic/v1/list.json";

// Every category of the tree by id, with the category above it (0 for a first-level one).
QHash<qint64, qint64> parentsOf(const Json &tree)
{
    QHash<qint64, qint64> parents;
    const std::function<void(const Json &, qint64)> walk = [&](const Json &list, qint64 parent) {
        if (!list.is_array()) {
            return;
        }
        for (const Json &category : list) {
            const qint64 id = category.value("id", qint64(0));
            parents.insert(id, parent);
            walk(category.value("children", Json()), id);
        }
    };
    walk(tree, 0);
    return parents;
}

// Whether `category` is `wanted` or lies under it.
bool within(qint64 category, qint64 wanted, const QHash<qint64, qint64> &parents)
{
    for (int depth = 0; category != 0 && depth < 8; ++depth) {
        if (category == wanted) {
            return true;
        }
        category = parents.value(category, 0);
    }
    return false;
}

// One page (by "offset" and "limit") of a list of topics, in the envelope the lists share.
FakeBackend::Reply topicPage(const Json &topics, const FakeBackend::Received &request)
{
    const PagedList page = pageOf(QJsonDocument::fromJson(QByteArray::fromStdString(topics.dump())).array(), request);
    const QJsonObject data { { QStringLiteral("has_more"), page.hasMore }, { QStringLiteral("data"), page.items } };
    const QJsonObject reply { { QStringLiteral("status"), 200 }, { QStringLiteral("message"), QStringLiteral("成功") },
        { QStringLiteral("data"), data } };
    return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// The list under "data"."data" of a fixture reply; empty when there is none.
Json listOf(const Json &reply)
{
    const Json data = reply.is_object() ? reply.value("data", Json()) : Json();
    return data.is_object() && data.contains("data") && data["data"].is_array() ? data["data"] : Json::array();
}
// A topic's long image from its own record and items, newest first (the picture shows ten).
Json fromRecord(const SampleState &state, qint64 topicId, Json data)
{
    const Json topic = state.topicRecord(topicId);
    data["topic"] = { { "id", topicId }, { "title", topic.value("title", Json("")) },
        { "kind", topic.value("kind", Json(1)) }, { "icon", topic.value("icon", Json("")) } };
    Json feeds = Json::array();
    for (const Json &item : state.topicFeeds(topicId)) {
        if (feeds.size() == 10) {
            break;
        }
        feeds.push_back({ { "id", item.value("id", Json(0)) }, { "title", item.value("title", Json("")) },
            { "text", item.value("text", Json("")) }, { "url", item.value("url", Json("")) },
            { "displayTime", item.value("displayTime", item.value("pushTime", Json(0))) } });
    }
    data["feeds"] = feeds;
    return data;
}
} // namespace

void installDiscoverRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString file = fixtureDir + QLatin1String(kEventsFixture);
    FakeBackend *server = &backend;
    SampleState *state = &SampleState::of(backend, fixtureDir);
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kEventsPath),
        [file, server, state](const FakeBackend::Received &request) {
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly)) {
                return FakeBackend::Reply::envelope({}, 500, QStringLiteral("服务器开小差了"));
            }
            QByteArray bytes = source.readAll();
            bytes.replace("{base}", server->baseUrl().toLatin1());
            QJsonObject reply = QJsonDocument::fromJson(bytes).object();
            QJsonObject data = reply.value(QStringLiteral("data")).toObject();
            // A card shows as many of its topic's newest items as the fixture lists.
            QJsonArray topics;
            for (const QJsonValue &value : data.value(QStringLiteral("topics")).toArray()) {
                QJsonObject topic = value.toObject();
                const qsizetype shown = topic.value(QStringLiteral("feeds")).toArray().size();
                const Json newest = fromRecord(*state, topic.value(QStringLiteral("id")).toInteger(), Json::object())
                                        .value("feeds", Json::array());
                QJsonArray feeds;
                for (qsizetype i = 0; i < shown && i < qsizetype(newest.size()); ++i) {
                    feeds.append(QJsonDocument::fromJson(QByteArray::fromStdString(newest[i].dump())).object());
                }
                topic.insert(QStringLiteral("feeds"), feeds);
                topics.append(topic);
            }
            data.insert(QStringLiteral("topics"), topics);
            const PagedList page = pageOf(data.value(QStringLiteral("topics")).toArray(), request, 10);
            data.insert(QStringLiteral("topics"), page.items);
            data.insert(QStringLiteral("hasMore"), page.hasMore);
            reply.insert(QStringLiteral("data"), data);
            return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        });

    // Topics by category: each topic of the list names the category it is filed under, and a
    // category lists its own topics and those of the categories under it.
    const auto byCategory = [state](const FakeBackend::Received &request) {
        const Json tree = state->readFixture(QStringLiteral("GET/tarvo/api/v1/topics/category.json"));
        const QHash<qint64, qint64> parents = parentsOf(tree.is_object() ? tree.value("data", Json()) : Json());
        const qint64 wanted = request.queryValue(QStringLiteral("category")).toLongLong();
        Json topics = Json::array();
        for (Json topic : listOf(state->readFixture(QStringLiteral("GET/tarvo/api/v1/topics.json")))) {
            if (within(topic.value("category", qint64(0)), wanted, parents)) {
                topic.erase("category");
                topics.push_back(std::move(topic));
            }
        }
        return topicPage(topics, request);
    };
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/topics/"), byCategory);
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/topics"), byCategory);

    // A collection's topics ("subject/topics_<id>.json"); a collection without any lists none.
    const auto collection = [state](const FakeBackend::Received &request) {
        const QString id = request.queryValue(QStringLiteral("subject_id"));
        bool isNumber = false;
        id.toLongLong(&isNumber);
        return topicPage(isNumber
                ? listOf(state->readFixture(QStringLiteral("GET/tarvo/api/v1/subject/topics_%1.json").arg(id)))
                : Json::array(),
            request);
    };
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/subject/topics/"), collection);
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/subject/topics"), collection);

    // An event topic's long image: its own title and timeline, newest first.
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"),
        [state](const FakeBackend::Received &request) {
            const qint64 topicId = request.queryValue(QStringLiteral("topicId")).toLongLong();
            const Json shared = state->readFixture(QStringLiteral("GET/tarvo/aggr/incidentTopic/v1/picShareInfo.json"));
            Json data = shared.is_object() ? shared.value("data", Json::object()) : Json::object();
            // Every topic's, the fixture's own too, is its record and its newest items.
            data = fromRecord(*state, topicId, data);
            const Json reply = { { "status", 200 }, { "message", "成功" }, { "data", data } };
            return FakeBackend::Reply::json(
                QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
        });
}
