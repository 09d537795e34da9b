#include "home_feed_route.h"

#include "cursor_page.h"
#include "fake_backend.h"
#include "sample_state.h"

#include <algorithm>

using Json = SampleState::Json;

namespace {
constexpr auto kPath = "/tarvo/aggr/user/userFeed/v1/list";
constexpr int kPage = 20;

// A page of the home pager's list `all` from the cursor "c_<index>" the previous page handed out.
FakeBackend::Reply pageFrom(const Json &all, const FakeBackend::Received &request)
{
    bool limitOk = false;
    const int asked = request.queryValue(QStringLiteral("limit")).toInt(&limitOk);
    const int limit = limitOk && asked > 0 ? std::min(asked, 100) : kPage;
    return cursorPage(all, request.queryValue(QStringLiteral("cursor")), limit);
}
} // namespace

void installHomeFeedRoute(FakeBackend &backend, const QString &fixtureDir)
{
    SampleState *state = &SampleState::of(backend, fixtureDir);
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kPath), [state](const FakeBackend::Received &r) {
        // A topic's tab: the topic's own list, the one its page shows. Only digits name a topic:
        // any other topic id names none, and its tab is empty.
        const QString topicId = r.queryValue(QStringLiteral("topicId"));
        if (!topicId.isEmpty()) {
            bool isNumber = false;
            const qint64 id = topicId.toLongLong(&isNumber);
            return pageFrom(state->topicFeeds(isNumber ? id : 0), r);
        }
        // The combined tab: the items of every topic the user subscribed to, newest first; nobody
        // logged in subscribed to none.
        const std::optional<SampleState::User> user = state->userOf(r);
        return pageFrom(user ? state->subscribedFeeds(*user) : Json::array(), r);
    });
}
