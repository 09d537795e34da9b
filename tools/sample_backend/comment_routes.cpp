/*
 * Registers three GET handlers that serve comment lists page by page out of one shared
 * SampleState. Each handler fetches its full list, cuts a page from it, works out where the next
 * page starts and wraps the result with ok(). The feed list pages by creation time in either
 * direction, while the two topic lists page by index through slice(). The handlers keep no paging
 * position between requests, so the cursor sent by the client alone decides what comes back.
 */
#include "comment_routes.h"

#include "fake_backend.h"
#include "sample_state.h"

#include <limits>

using Json = SampleState::Json;

namespace {

// The replace handler swaps invalid UTF-8 in the data for U+FFFD; the default handler of dump()
// would throw instead.
FakeBackend::Reply ok(const Json &data)
{
    Json reply = Json::object();
    reply["status"] = 200;
    reply["message"] = "成功";
    reply["data"] = data;
    return FakeBackend::Reply::json(
        QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// A missing, non-numeric, zero or negative limit gives the fallback; there is no upper cap.
int limitOf(const FakeBackend::Received &request, int fallback)
{
    bool isNumber = false;
    const int limit = request.queryValue(QStringLiteral("limit")).toInt(&isNumber);
    return isNumber && limit > 0 ? limit : fallback;
}

qint64 cursorOf(const FakeBackend::Received &request, const QString &key, qint64 fallback)
{
    bool isNumber = false;
    const qint64 cursor = request.queryValue(key).toLongLong(&isNumber);
    return isNumber ? cursor : fallback;
}

// A missing or non-numeric time counts as 0, so such a comment sorts as older than any positive
// cursor.
qint64 createTime(const Json &comment)
{
    const Json time = comment.value("create_time", Json());
    return time.is_number() ? time.get<qint64>() : 0;
}

// A page of `all` from `from` on, at most `limit` items.
Json slice(const Json &all, int from, int limit)
{
    Json page = Json::array();
    for (int i = from; i < int(all.size()) && int(page.size()) < limit; ++i) {
        page.push_back(all[i]);
    }
    return page;
}

} // namespace

void installCommentRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    // The handlers copy this pointer, so the state has to outlive the routes.
    SampleState *memory = &SampleState::of(backend, fixtureDir);

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/comment/feed/comment/list"),
        [memory](const FakeBackend::Received &request) {
            constexpr int kPage = 10;
            const Json all = memory->feedComments(request.queryValue(QStringLiteral("feed_id")).toLongLong());
            // The defaults are the extremes of qint64, so a request without cursors matches
            // practically everything and yields the first page.
            const qint64 older = cursorOf(request, QStringLiteral("min_cursor"), std::numeric_limits<qint64>::max());
            const qint64 newer = cursorOf(request, QStringLiteral("max_cursor"), std::numeric_limits<qint64>::min());
            const bool upwards = !request.queryValue(QStringLiteral("max_cursor")).isEmpty()
                && request.queryValue(QStringLiteral("min_cursor")).isEmpty();
            // Newest first; going up, the page is the newer comments nearest to the cursor.
            std::vector<Json> matching;
            for (const Json &comment : all) {
                const qint64 time = createTime(comment);
                // Both comparisons are strict, which keeps the comment at the cursor from being
                // sent again.
                if (upwards ? time > newer : time < older) {
                    matching.push_back(comment);
                }
            }
            // With 25 newer comments this starts at index 15, so the page holds 15 to 24, the ones
            // next to the cursor. Starting at 0 would skip the 15 between.
            const size_t from = upwards && matching.size() > kPage ? matching.size() - kPage : 0;
            Json page = Json::array();
            for (size_t i = from; i < matching.size() && page.size() < kPage; ++i) {
                page.push_back(matching[i]);
            }
            Json data = Json::object();
            // Tells whether more comments remain in the direction asked for, whereas comment_count
            // covers the whole feed.
            data["has_more"] = matching.size() > page.size();
            // front() and back() need a non-empty page, so an empty one carries no cursors.
            if (!page.empty()) {
                data["max_cursor"] = createTime(page.front());
                data["min_cursor"] = createTime(page.back());
            }
            data["comment_count"] = all.size();
            data["is_topic_creator"] = false;
            data["data"] = page;
            return ok(data);
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/v1/list"),
        [memory](const FakeBackend::Received &request) {
            const Json all = memory->laterTopicComments();
            const QString cursor = request.queryValue(QStringLiteral("cursor"));
            // The topic's first page ends at "cm_90003"; the pages after it count from 0.
            int from = 0;
            if (cursor.startsWith(QStringLiteral("cm_")) && cursor != QStringLiteral("cm_90003")) {
                from = cursor.mid(3).toInt();
            }
            const Json page = slice(all, from, limitOf(request, 20));
            const int next = from + int(page.size());
            Json data = Json::object();
            // With 45 comments and a limit of 20 the cursors run "cm_20", "cm_40", then empty at
            // the end.
            data["cursor"] = next < int(all.size()) ? QStringLiteral("cm_%1").arg(next).toStdString() : std::string();
            data["hasMore"] = next < int(all.size());
            data["commentList"] = page;
            data["replyList"] = Json::array();
            return ok(data);
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list"),
        [memory](const FakeBackend::Received &request) {
            const Json all = memory->topicReplies(request.queryValue(QStringLiteral("commentId")));
            // Here the cursor is a bare index without the "cm_" prefix; a missing or unreadable
            // one converts to 0, the first page.
            const int from = request.queryValue(QStringLiteral("cursor")).toInt();
            const Json page = slice(all, from, limitOf(request, 5));
            const int next = from + int(page.size());
            Json data = Json::object();
            data["cursor"] = next < int(all.size()) ? QString::number(next).toStdString() : std::string();
            data["hasMore"] = next < int(all.size());
            data["commentList"] = Json::array();
            data["replyList"] = page;
            return ok(data);
        });
}
