#include "topic_feed_route.h"

#include "cursor_page.h"
#include "fake_backend.h"
#include "sample_state.h"

#include <QFile>

using Json = SampleState::Json;

namespace {
constexpr auto kPath = "/tarvo/aggr/topic/topicFeed/v1/list";
constexpr int kPage = 20;

Json readItems(const SampleState &state, const QString &file, int *pageSize)
{
    const Json reply = state.readFixture(file);
    const Json data = reply.is_object() ? reply.value("data", Json::object()) : Json::object();
    const Json items = data.value("data", Json::array());
    if (pageSize && items.is_array() && !items.empty()) {
        *pageSize = int(items.size());
    }
    return items.is_array() ? items : Json::array();
}
} // namespace

void installTopicFeedRoute(FakeBackend &backend, const QString &fixtureDir)
{
    SampleState *state = &SampleState::of(backend, fixtureDir);
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kPath), [state](const FakeBackend::Received &r) {
        // Only digits name a file: the query cannot reach any other path.
        const QString topicId = r.queryValue(QStringLiteral("topicId"));
        bool isNumber = false;
        const qint64 id = topicId.toLongLong(&isNumber);
        // A list without its topic is refused as the real service refuses it, so a client that loses
        // the id shows a failure here too instead of somebody else's items.
        if (!isNumber) {
            return FakeBackend::Reply::envelope("null", 400, QStringLiteral("参数错误"));
        }
        // The topic's whole list, newest first: every item the fixtures file under it (its own
        // files' first page sets the page size).
        const QString file = QStringLiteral("GET") + QLatin1String(kPath) + QLatin1Char('_') + topicId;
        int pageSize = kPage;
        readItems(*state, file + QStringLiteral(".json"), &pageSize);
        Json all = state->topicFeeds(id);
        // Oldest first ("sort" 1) orders the whole list, not each page.
        if (r.queryValue(QStringLiteral("sort")) == QLatin1String("1")) {
            std::reverse(all.begin(), all.end());
        }
        return cursorPage(all, r.queryValue(QStringLiteral("cursor")), pageSize);
    });
}
