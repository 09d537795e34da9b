/*
 * Serves the settings fixture from disk with two live changes: "{base}" becomes the running
 * server's address, and the current time goes in under "data". The file is opened for each
 * request, so an edited fixture shows on the next one.
 */
#include "settings_route.h"

#include "fake_backend.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// As the client asks for it (with the final slash); the fixture's file name has none.
constexpr auto kSettingsPath = "/tarvo/api/v1/settings/";
constexpr auto kFixture = "/GET/tarvo/api/v1/settings.json";
} // namespace

void installSettingsRoute(FakeBackend &backend, const QString &fixtureDir)
{
    const QString file = fixtureDir + QLatin1String(kFixture);
    FakeBackend *server = &backend;
    backend.route(
        QStringLiteral("GET"), QString::fromLatin1(kSettingsPath), [file, server](const FakeBackend::Received &) {
            QFile fixture(file);
            if (!fixture.open(QIODevice::ReadOnly)) {
                return FakeBackend::Reply::json(R"({"status":500,"message":"no settings fixture"})", 500);
            }
            QByteArray text = fixture.readAll();
            text.replace("{base}", server->baseUrl().toUtf8());
            QJsonObject reply = QJsonDocument::fromJson(text).object();
            // toObject() gives a copy, so it has to be put back below or "now" would be lost. Text
            // that doesn't parse yields an empty object, and the reply then holds just "data" with
            // "now".
            QJsonObject data = reply.value(QStringLiteral("data")).toObject();
            data.insert(QStringLiteral("now"), QDateTime::currentMSecsSinceEpoch());
            reply.insert(QStringLiteral("data"), data);
            return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        });
}
