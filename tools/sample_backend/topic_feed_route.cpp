#include "topic_feed_route.h"

#include "fake_backend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
constexpr auto kPath = "/tarvo/aggr/topic/topicFeed/v1/list";

QByteArray readFixture(const QString &file)
{
    QFile fixture(file);
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}
} // namespace

void installTopicFeedRoute(FakeBackend &backend, const QString &fixtureDir)
{
    const QString base = fixtureDir + QStringLiteral("/GET") + QLatin1String(kPath);
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kPath), [base, server](const FakeBackend::Received &r) {
        // Only digits name a file: the query cannot reach any other path.
        QString topicId = r.queryValue(QStringLiteral("topicId"));
        bool isNumber = false;
        topicId.toLongLong(&isNumber);
        // A list without its topic is refused as the real service refuses it, so a client that loses
        // the id shows a failure here too instead of somebody else's items.
        if (!isNumber) {
            return FakeBackend::Reply::envelope("null", 400, QStringLiteral("参数错误"));
        }
        const bool more = !r.queryValue(QStringLiteral("cursor")).isEmpty();
        QByteArray body = readFixture(
            base + QLatin1Char('_') + topicId + (more ? QStringLiteral("_more") : QString()) + QStringLiteral(".json"));
        if (body.isEmpty()) {
            body = readFixture(base + QStringLiteral(".json"));
        }
        if (body.isEmpty()) {
            return FakeBackend::Reply::json(R"({"status":500,"message":"no topic feed fixture"})", 500);
        }
        body.replace("{base}", server->baseUrl().toUtf8());
        if (r.queryValue(QStringLiteral("sort")) != QStringLiteral("1")) {
            return FakeBackend::Reply::json(body);
        }
        QJsonObject reply = QJsonDocument::fromJson(body).object();
        QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        QJsonArray items = data.value(QStringLiteral("data")).toArray();
        QJsonArray reversed;
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            reversed.append(items.at(i));
        }
        data.insert(QStringLiteral("data"), reversed);
        reply.insert(QStringLiteral("data"), data);
        return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
