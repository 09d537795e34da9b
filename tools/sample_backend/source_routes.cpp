/*
 * Keeps an editable list of sources per topic in memory and answers list, create, delete and poll
 * requests from it. The first request that names a topic loads its seed through sourcesOf; after
 * that the handlers work on the stored vector. A poll moves sources on from status 0 and looks
 * only at topics loaded so far. topicHasSources reads the same state from outside the handlers.
 */
#include "source_routes.h"

#include "fake_backend.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

using nlohmann::ordered_json;

namespace {

struct Source {
    ordered_json json; // as listed
    // Polls that have met this source while its status was 0; kept beside the JSON so that it
    // stays out of the replies.
    int checks = 0;
};

// Held by the back end as its child, so that the manager's view can ask whether a topic follows
// any source.
struct SourceState : QObject {
    explicit SourceState(QObject *backend)
        : QObject(backend)
    {
        setObjectName(QStringLiteral("sampleSources"));
    }
    QString fixtureDir;
    // The shared pointer makes a handler's changes land in the stored list, not in a copy, and
    // keeps the vector in place when the hash grows.
    QHash<qint64, std::shared_ptr<std::vector<Source>>> topics;
    // One counter for all topics, since a poll names sources by id alone. Deleting doesn't give an
    // id back: 7001, 7002 and so on are handed out once each.
    qint64 nextId = 7001;
};

// The sources the fixtures give a topic's manager ("manager/<id>.json"); none for any other topic.
ordered_json seededSources(const QString &fixtureDir, qint64 topicId, const QString &base)
{
    QFile file(fixtureDir + QStringLiteral("/manager/%1.json").arg(topicId));
    if (!file.open(QIODevice::ReadOnly)) {
        return ordered_json::array();
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{base}"), base);
    const ordered_json seed = ordered_json::parse(text.toStdString(), nullptr, false);
    return seed.is_object() ? seed.value("sources", ordered_json::array()) : ordered_json::array();
}

ordered_json readData(const QString &path, const QString &base)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return ordered_json();
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{base}"), base);
    const ordered_json reply = ordered_json::parse(text.toStdString(), nullptr, false);
    return reply.is_object() ? reply.value("data", ordered_json()) : ordered_json();
}

// The status goes into the JSON body and is not passed on to Reply::json, so a refusal such as 400
// is told by the body's "status".
FakeBackend::Reply envelope(const ordered_json &data, int status = 200, const char *message = "成功")
{
    ordered_json reply = ordered_json::object();
    reply["status"] = status;
    reply["message"] = message;
    reply["data"] = data;
    return FakeBackend::Reply::json(QByteArray::fromStdString(reply.dump()));
}

ordered_json bodyOf(const FakeBackend::Received &request)
{
    const auto json
        = ordered_json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    return json.is_object() ? json : ordered_json::object();
}

// Each topic is seeded once, and the result is stored even when empty. A topic whose last source
// was deleted therefore stays empty; testing for emptiness instead of presence would bring the
// fixture's sources back.
std::shared_ptr<std::vector<Source>> sourcesOf(SourceState &state, qint64 topicId, const QString &base)
{
    auto found = state.topics.find(topicId);
    if (found != state.topics.end()) {
        return *found;
    }
    auto sources = std::make_shared<std::vector<Source>>();
    for (const ordered_json &seed : seededSources(state.fixtureDir, topicId, base)) {
        sources->push_back(Source { seed, 0 });
    }
    state.topics.insert(topicId, sources);
    return sources;
}

// The platform a new source comes from, by its mapping id.
ordered_json platformOf(const SourceState &state, const QString &base, const std::string &mapping)
{
    const ordered_json data
        = readData(state.fixtureDir + QStringLiteral("/GET/tarvo/source/v1/platform-list.json"), base);
    // Looping over a null value runs zero times, so an unreadable platform list ends in the empty
    // object below, and the caller's defaults fill in name and icon.
    const ordered_json list = data.is_object() ? data.value("supported_list", ordered_json::array()) : ordered_json();
    for (const ordered_json &platform : list) {
        if (platform.value("platform_list_id_mapping", std::string()) == mapping) {
            return platform;
        }
    }
    return ordered_json::object();
}

} // namespace

// Until installSourceRoutes has run there is no state, so the fixture is read directly and nothing
// is stored. Afterwards the live list decides, with creations and deletions counted.
bool topicHasSources(FakeBackend &backend, const QString &fixtureDir, qint64 topicId)
{
    // SourceState has no Q_OBJECT macro, so findChild cannot search for its type. The object name
    // stands in for it, and the cast holds only while no other direct child uses that name.
    auto *state = static_cast<SourceState *>(
        backend.findChild<QObject *>(QStringLiteral("sampleSources"), Qt::FindDirectChildrenOnly));
    if (!state) {
        return !seededSources(fixtureDir, topicId, backend.baseUrl()).empty();
    }
    return !sourcesOf(*state, topicId, backend.baseUrl())->empty();
}

void installSourceRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    auto *state = new SourceState(&backend);
    state->fixtureDir = fixtureDir;

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/source/v1/list"),
        [state, &backend](const FakeBackend::Received &r) {
            const auto sources
                = sourcesOf(*state, r.queryValue(QStringLiteral("topic_id")).toLongLong(), backend.baseUrl());
            ordered_json list = ordered_json::array();
            for (const Source &source : *sources) {
                list.push_back(source.json);
            }
            return envelope({ { "sources", list } });
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/source/v1/create"),
        [state, &backend](const FakeBackend::Received &r) {
            const ordered_json body = bodyOf(r);
            const auto sources = sourcesOf(*state, body.value("topic_id", qint64(0)), backend.baseUrl());
            const ordered_json source = body.value("source", ordered_json::object());
            const std::string mapping = source.value("platform_list_id_mapping", std::string());
            const ordered_json params = source.value("params_values", ordered_json::object());
            const std::string url = params.value("profile_url", std::string());
            if (url.empty()) {
                return envelope(nullptr, 400, "链接不能为空");
            }
            if (sources->size() >= 5) {
                return envelope(nullptr, 403, "最多添加5个追踪对象");
            }
            // Addresses are compared as exact text, so a final slash is enough to make a different
            // source. A match adds nothing to the list.
            for (const Source &listed : *sources) {
                if (listed.json.value("url", std::string()) == url) {
                    return envelope({ { "status", listed.json.value("status", 0) },
                        { "source_x_id", listed.json.value("source_x_id", qint64(0)) } });
                }
            }
            const ordered_json platform = platformOf(*state, backend.baseUrl(), mapping);
            ordered_json json = ordered_json::object();
            // The poll takes status 0 as still being checked, and name and icon stay empty until
            // the check passes. "platform_name" and "platform_icon" are stored now because the
            // poll builds both from them.
            json["status"] = 0;
            json["source_x_id"] = state->nextId++;
            json["icon"] = "";
            json["name"] = "";
            json["err_msg"] = "";
            json["platform_name"] = platform.value("name", std::string("内容平台"));
            json["url"] = url;
            json["platform_icon"] = platform.value("icon_url", std::string());
            sources->push_back(Source { json, 0 });
            return envelope({ { "status", 0 }, { "source_x_id", json["source_x_id"] },
                { "platform_name", json["platform_name"] } });
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/source/v1/delete"),
        [state, &backend](const FakeBackend::Received &r) {
            const ordered_json body = bodyOf(r);
            const auto sources = sourcesOf(*state, body.value("topic_id", qint64(0)), backend.baseUrl());
            const qint64 id = body.value("source_x_id", qint64(0));
            // An id that isn't listed removes nothing and still gets the success reply, so a
            // repeated delete is answered like the first.
            std::erase_if(*sources, [id](const Source &s) { return s.json.value("source_x_id", qint64(0)) == id; });
            return envelope(nullptr, 200, "删除成功");
        });

    // A source stays in its check for one poll, then is followed under a name made from its
    // platform (or fails when its address says so).
    backend.route(
        QStringLiteral("GET"), QStringLiteral("/tarvo/source/v1/poll"), [state](const FakeBackend::Received &r) {
            const QStringList ids = r.queryValue(QStringLiteral("source_x_ids")).split(QLatin1Char(','));
            ordered_json answered = ordered_json::array();
            for (auto &sources : state->topics) {
                for (Source &source : *sources) {
                    const qint64 id = source.json.value("source_x_id", qint64(0));
                    if (!ids.contains(QString::number(id))) {
                        continue;
                    }
                    // The count rises only while the status is 0, as && skips the increment
                    // otherwise. First poll: checks goes from 0 to 1, 1 > 1 is false, and the
                    // source is answered unchanged. Second poll: 2 > 1, so it turns to status 1 or
                    // 2 before it joins the answer.
                    if (source.json.value("status", 0) == 0 && ++source.checks > 1) {
                        const std::string url = source.json.value("url", std::string());
                        if (url.find("fail") != std::string::npos) {
                            source.json["status"] = 2;
                            source.json["err_msg"] = "链接无法访问，已停止追踪";
                        } else {
                            source.json["status"] = 1;
                            source.json["icon"] = source.json.value("platform_icon", std::string());
                            source.json["name"] = source.json.value("platform_name", std::string()) + "·新增账号";
                        }
                    }
                    answered.push_back(source.json);
                }
            }
            return envelope({ { "sources", answered } });
        });
}
