#include "home_feed_route.h"

#include "cursor_page.h"
#include "fake_backend.h"
#include "sample_state.h"

#include <QFile>
#include <algorithm>

using Json = SampleState::Json;

namespace {
constexpr auto kPath = "/tarvo/aggr/user/userFeed/v1/list";
constexpr auto kFixture = "/GET/tarvo/aggr/user/userFeed/v1/list.json";
constexpr int kTopicPage = 20;

// A topic's tab of the home pager: the topic's own list, the one its page shows, a page at a time
// from the cursor "c_<index>" the previous page handed out.
FakeBackend::Reply topicTab(const SampleState &state, qint64 topicId, const FakeBackend::Received &request)
{
    const QString cursor = request.queryValue(QStringLiteral("cursor"));
    bool limitOk = false;
    const int asked = request.queryValue(QStringLiteral("limit")).toInt(&limitOk);
    const int limit = limitOk && asked > 0 ? std::min(asked, 100) : kTopicPage;
    return cursorPage(state.topicFeeds(topicId), cursor, limit);
}
} // namespace

void installHomeFeedRoute(FakeBackend &backend, const QString &fixtureDir)
{
    const QString file = fixtureDir + QLatin1String(kFixture);
    FakeBackend *server = &backend;
    const SampleState *state = &SampleState::of(backend, fixtureDir);
    backend.route(
        QStringLiteral("GET"), QString::fromLatin1(kPath), [file, server, state](const FakeBackend::Received &r) {
            // Only digits name a topic: any other topic id names none, and its tab is empty.
            const QString topicId = r.queryValue(QStringLiteral("topicId"));
            if (!topicId.isEmpty()) {
                bool isNumber = false;
                const qint64 id = topicId.toLongLong(&isNumber);
                return topicTab(*state, isNumber ? id : 0, r);
            }
            QFile fixture(file);
            if (!fixture.open(QIODevice::ReadOnly)) {
                return FakeBackend::Reply::json(R"({"status":500,"message":"no home feed fixture"})", 500);
            }
            QByteArray text = fixture.readAll();
            text.replace("{base}", server->baseUrl().toUtf8());
            return FakeBackend::Reply::json(text);
        });
}
