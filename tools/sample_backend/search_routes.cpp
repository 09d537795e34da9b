#include "search_routes.h"

#include "fake_backend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
bool matches(const QJsonObject &item, const QString &query)
{
    for (const char *field : { "title", "description", "text" }) {
        if (item.value(QLatin1String(field)).toString().contains(query, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

void installSearch(FakeBackend &backend, const QString &path, const QString &file)
{
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), path, [file, server](const FakeBackend::Received &request) {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            return FakeBackend::Reply::envelope({}, 500, QStringLiteral("服务器开小差了"));
        }
        QByteArray bytes = source.readAll();
        bytes.replace("{base}", server->baseUrl().toLatin1());
        QJsonObject reply = QJsonDocument::fromJson(bytes).object();
        QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        const QString query = request.queryValue(QStringLiteral("q")).trimmed();
        QJsonArray kept;
        for (const QJsonValue &item : data.value(QStringLiteral("data")).toArray()) {
            if (query.isEmpty() || matches(item.toObject(), query)) {
                kept.append(item);
            }
        }
        data.insert(QStringLiteral("data"), kept);
        if (kept.isEmpty()) {
            data.insert(QStringLiteral("has_more"), false);
            data.insert(QStringLiteral("hasMore"), false);
        }
        reply.insert(QStringLiteral("data"), data);
        return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
} // namespace

void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString dir = fixtureDir + QStringLiteral("/GET/cs/tarvo/v1");
    installSearch(backend, QStringLiteral("/cs/tarvo/v1/topic/search/"), dir + QStringLiteral("/topic/search.json"));
    installSearch(backend, QStringLiteral("/cs/tarvo/v1/feed/search/"), dir + QStringLiteral("/feed/search.json"));
}
