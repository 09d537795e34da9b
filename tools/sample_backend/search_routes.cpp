/*
 * Answers two search paths through one shared handler. The query goes to SampleState for the
 * matches, pageOf cuts out the part the request asks for, and the result is wrapped with a status
 * and message. Topics and feeds differ only in the lookup called and in the extra "offset" that
 * feeds carry.
 */
#include "search_routes.h"

#include "fake_backend.h"
#include "paged_list.h"
#include "sample_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
enum class Kind { Topics, Feeds };

void installSearch(FakeBackend &backend, SampleState *state, const QString &path, Kind kind)
{
    backend.route(QStringLiteral("GET"), path, [state, kind](const FakeBackend::Received &request) {
        // A query of blanks names nothing: it finds nothing (and marks nothing).
        const QString query = request.queryValue(QStringLiteral("q")).trimmed();
        const SampleState::Json found = kind == Kind::Topics ? state->searchTopics(query) : state->searchFeeds(query);
        // The matches are nlohmann JSON and the paging works on Qt's, so they cross over as text;
        // anything but an array turns into an empty array.
        const PagedList page = pageOf(QJsonDocument::fromJson(QByteArray::fromStdString(found.dump())).array(), request);
        QJsonObject data;
        data.insert(QStringLiteral("data"), page.items);
        data.insert(QStringLiteral("has_more"), page.hasMore);
        if (kind == Kind::Feeds) {
            // Contents continue where the service says, not where the client counts.
            data.insert(QStringLiteral("offset"), qint64(page.nextOffset));
        }
        QJsonObject reply;
        reply.insert(QStringLiteral("status"), 200);
        reply.insert(QStringLiteral("message"), QStringLiteral("成功"));
        reply.insert(QStringLiteral("data"), data);
        return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
} // namespace

void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    // Both handlers keep this raw pointer, so the state has to live as long as the routes do.
    SampleState *state = &SampleState::of(backend, fixtureDir);
    installSearch(backend, state, QStringLiteral("/cs/tarvo/v1/topic/search/"), Kind::Topics);
    installSearch(backend, state, QStringLiteral("/cs/tarvo/v1/feed/search/"), Kind::Feeds);
}
