#include "discover_routes.h"

#include "fake_backend.h"
#include "paged_list.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr auto kEventsPath = "/tarvo/aggr/incidentTopic/v1/list";
constexpr auto kEventsFixture = "/GET/tarvo/aggr/incidentTopic/v1/list.json";
} // namespace

void installDiscoverRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString file = fixtureDir + QLatin1String(kEventsFixture);
    FakeBackend *server = &backend;
    backend.route(
        QStringLiteral("GET"), QString::fromLatin1(kEventsPath), [file, server](const FakeBackend::Received &request) {
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly)) {
                return FakeBackend::Reply::envelope({}, 500, QStringLiteral("服务器开小差了"));
            }
            QByteArray bytes = source.readAll();
            bytes.replace("{base}", server->baseUrl().toLatin1());
            QJsonObject reply = QJsonDocument::fromJson(bytes).object();
            QJsonObject data = reply.value(QStringLiteral("data")).toObject();
            const PagedList page = pageOf(data.value(QStringLiteral("topics")).toArray(), request, 10);
            data.insert(QStringLiteral("topics"), page.items);
            data.insert(QStringLiteral("hasMore"), page.hasMore);
            reply.insert(QStringLiteral("data"), data);
            return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        });
}
