/*
 * Looks up the asked item in SampleState first and only then reads files: the item's own fixture,
 * else the shared template. Both end in the same placeholder step before being sent.
 */
#include "detail_routes.h"

#include "fake_backend.h"
#include "sample_state.h"

#include <QFile>

namespace {
// A file that cannot be opened reads as empty, which is what sends the handler on to the template.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void installDetailRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString detailDir = fixtureDir + QStringLiteral("/GET/tarvo/aggr/feed/v1/detail");
    SampleState *state = &SampleState::of(backend, fixtureDir);
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
        [detailDir, state, server](const FakeBackend::Received &request) {
            const QString id = request.queryValue(QStringLiteral("feedId"));
            bool isNumber = false;
            const qint64 feedId = id.toLongLong(&isNumber);
            // Only an item the back end lists has a detail (and a page to hand out).
            if (!isNumber || !state->knowsFeed(feedId)) {
                return FakeBackend::Reply::envelope({}, 700, QStringLiteral("该内容已被删除"));
            }
            QByteArray bytes = readFile(detailDir + QLatin1Char('/') + id + QStringLiteral(".json"));
            if (bytes.isEmpty()) {
                bytes = readFile(detailDir + QStringLiteral("/{id}.json"));
                bytes.replace("{id}", id.toLatin1());
            }
            // Filled in per request, because main installs the routes before it gives start() the
            // port.
            bytes.replace("{base}", server->baseUrl().toLatin1());
            return FakeBackend::Reply::json(bytes);
        });
}
