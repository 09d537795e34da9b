#include "search_routes.h"

#include "fake_backend.h"
#include "paged_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
enum class Kind { Topics, Feeds };

bool matches(const QJsonObject &item, const QString &query)
{
    for (const char *field : { "title", "description", "text" }) {
        if (item.value(QLatin1String(field)).toString().contains(query, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// `text` with every hit of `query` marked, as the service marks them.
QString marked(QString text, const QString &query)
{
    const QRegularExpression hit(QLatin1Char('(') + QRegularExpression::escape(query) + QLatin1Char(')'),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(hit, QStringLiteral("<em>\\1</em>"));
}

QString unmarked(QString text)
{
    return text.remove(QStringLiteral("<em>")).remove(QStringLiteral("</em>"));
}

// The fixtures mark one sample query; the marks follow the query searched for.
void markHits(QJsonObject &item, Kind kind, const QString &query)
{
    if (kind == Kind::Topics) {
        if (!item.contains(QStringLiteral("highlightField"))) {
            return;
        }
        for (const char *field : { "title", "description" }) {
            const QString text = unmarked(item.value(QLatin1String(field)).toString());
            if (text.contains(query, Qt::CaseInsensitive)) {
                item.insert(QStringLiteral("highlightField"), QLatin1String(field));
                item.insert(QStringLiteral("highlightStyle"), marked(text, query));
                return;
            }
        }
        return;
    }
    for (const char *key : { "highlightStyle", "highlight_style" }) {
        if (item.contains(QLatin1String(key))) {
            const QString plain = unmarked(item.value(QLatin1String(key)).toString());
            item.insert(QLatin1String(key), plain.contains(query, Qt::CaseInsensitive) ? marked(plain, query) : plain);
        }
    }
}

void installSearch(FakeBackend &backend, const QString &path, const QString &file, Kind kind)
{
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), path, [file, server, kind](const FakeBackend::Received &request) {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            return FakeBackend::Reply::envelope({}, 500, QStringLiteral("服务器开小差了"));
        }
        QByteArray bytes = source.readAll();
        bytes.replace("{base}", server->baseUrl().toLatin1());
        QJsonObject reply = QJsonDocument::fromJson(bytes).object();
        QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        // A query of blanks names nothing: it finds nothing (and marks nothing).
        const QString query = request.queryValue(QStringLiteral("q")).trimmed();
        QJsonArray kept;
        for (const QJsonValue &value : data.value(QStringLiteral("data")).toArray()) {
            QJsonObject item = value.toObject();
            if (!query.isEmpty() && matches(item, query)) {
                markHits(item, kind, query);
                kept.append(item);
            }
        }
        const PagedList page = pageOf(kept, request);
        data.insert(QStringLiteral("data"), page.items);
        data.insert(QStringLiteral("has_more"), page.hasMore);
        if (kind == Kind::Feeds) {
            // Contents continue where the service says, not where the client counts.
            data.insert(QStringLiteral("offset"), qint64(page.nextOffset));
        }
        reply.insert(QStringLiteral("data"), data);
        return FakeBackend::Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    });
}
} // namespace

void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString dir = fixtureDir + QStringLiteral("/GET/cs/tarvo/v1");
    installSearch(backend, QStringLiteral("/cs/tarvo/v1/topic/search/"), dir + QStringLiteral("/topic/search.json"),
        Kind::Topics);
    installSearch(
        backend, QStringLiteral("/cs/tarvo/v1/feed/search/"), dir + QStringLiteral("/feed/search.json"), Kind::Feeds);
}
