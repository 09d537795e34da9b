#include "home_feed_route.h"

#include "fake_backend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr auto kPath = "/tarvo/aggr/user/userFeed/v1/list";
constexpr auto kFixture = "/GET/tarvo/aggr/user/userFeed/v1/list.json";
} // namespace

void installHomeFeedRoute(FakeBackend &backend, const QString &fixtureDir)
{
    const QString file = fixtureDir + QLatin1String(kFixture);
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kPath), [file, server](const FakeBackend::Received &r) {
        QFile fixture(file);
        if (!fixture.open(QIODevice::ReadOnly)) {
            return FakeBackend::Reply::json(R"({"status":500,"message":"no home feed fixture"})", 500);
        }
        QByteArray text = fixture.readAll();
        text.replace("{base}", server->baseUrl().toUtf8());
        QJsonObject reply = QJsonDocument::fromJson(text).object();
        const QString topicId = r.queryValue(QStringLiteral("topicId"));
        if (!topicId.isEmpty()) {
            QJsonObject data = reply.value(QStringLiteral("data")).toObject();
            QJsonArray kept;
            for (const QJsonValue &item : data.value(QStringLiteral("data")).toArray()) {
                const QJsonValue id
                    = item.toObject().value(QStringLiteral("topic")).toObject().value(QStringLiteral("id"));
                if (QString::number(id.toInteger()) == topicId) {
                    kept.append(item);
                }
            }
            data.insert(QStringLiteral("data"), kept);
            reply.insert(QStringLiteral("data"), data);
        }
        return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
