#include "detail_routes.h"

#include "fake_backend.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file of this id, else the template with "{id}" filled in.
QByteArray fileForId(const QString &dir, const QString &id, const QString &suffix)
{
    QByteArray bytes = readFile(dir + QLatin1Char('/') + id + suffix);
    if (bytes.isEmpty()) {
        bytes = readFile(dir + QStringLiteral("/{id}") + suffix);
        bytes.replace("{id}", id.toLatin1());
    }
    return bytes;
}

// Every feed id that a fixture file mentions, so each item's page can be served.
QSet<QString> feedIds(const QString &fixtureDir)
{
    QSet<QString> ids;
    static const QRegularExpression idPattern(QStringLiteral("\"id\"\\s*:\\s*(\\d+)"));
    QDir root(fixtureDir + QStringLiteral("/GET"));
    QList<QString> pending { root.absolutePath() };
    while (!pending.isEmpty()) {
        QDir dir(pending.takeFirst());
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
            if (info.isDir()) {
                pending.append(info.absoluteFilePath());
            } else if (info.suffix() == QLatin1String("json")) {
                const QString text = QString::fromUtf8(readFile(info.absoluteFilePath()));
                for (auto it = idPattern.globalMatch(text); it.hasNext();) {
                    ids.insert(it.next().captured(1));
                }
            }
        }
    }
    return ids;
}
} // namespace

void installDetailRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString detailDir = fixtureDir + QStringLiteral("/GET/tarvo/aggr/feed/v1/detail");
    const QString pageDir = fixtureDir + QStringLiteral("/pages");
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
        [detailDir, server](const FakeBackend::Received &request) {
            const QString id = request.queryValue(QStringLiteral("feedId"));
            bool isNumber = false;
            id.toLongLong(&isNumber);
            if (!isNumber) {
                return FakeBackend::Reply::envelope({}, 700, QStringLiteral("该内容已被删除"));
            }
            QByteArray bytes = fileForId(detailDir, id, QStringLiteral(".json"));
            bytes.replace("{base}", server->baseUrl().toLatin1());
            return FakeBackend::Reply::json(bytes);
        });
    const QSet<QString> ids = feedIds(fixtureDir);
    for (const QString &id : ids) {
        backend.route(QStringLiteral("GET"), QStringLiteral("/p/") + id,
            [pageDir, id, server](const FakeBackend::Received &request) {
                QByteArray bytes = fileForId(pageDir, id, QStringLiteral(".html"));
                bytes.replace("{base}", server->baseUrl().toLatin1());
                // The service's pages follow the app's theme through "mode=dark".
                if (request.queryValue(QStringLiteral("mode")) == QLatin1String("dark")) {
                    bytes.replace(
                        "</head>", "<style>body{background:#121212;color:#E6E6E6}.meta{color:#8A8F99}</style></head>");
                }
                return FakeBackend::Reply { 200, bytes, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false };
            });
    }
}
