#include "comment_routes.h"

#include "fake_backend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonDocument readJson(const QString &path, const QString &base)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    bytes.replace("{base}", base.toLatin1());
    return QJsonDocument::fromJson(bytes);
}

FakeBackend::Reply ok(const QJsonObject &data)
{
    return FakeBackend::Reply::envelope(
        QJsonDocument(data).toJson(QJsonDocument::Compact), 200, QStringLiteral("成功"));
}

int limitOf(const FakeBackend::Received &request, int fallback)
{
    bool isNumber = false;
    const int limit = request.queryValue(QStringLiteral("limit")).toInt(&isNumber);
    return isNumber && limit > 0 ? limit : fallback;
}

} // namespace

void installCommentRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    const QString dir = fixtureDir + QStringLiteral("/comment/");
    FakeBackend *server = &backend;

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/comment/feed/comment/list"),
        [dir, server](const FakeBackend::Received &request) {
            const QJsonArray all = readJson(dir + QStringLiteral("feed_comments.json"), server->baseUrl()).array();
            const QString min = request.queryValue(QStringLiteral("min_cursor"));
            const qint64 older = min.isEmpty() ? std::numeric_limits<qint64>::max() : min.toLongLong();
            QJsonArray page;
            int left = 0;
            for (const QJsonValue &value : all) {
                if (qint64(value[QStringLiteral("create_time")].toDouble()) >= older) {
                    continue;
                }
                if (page.size() < 10) {
                    page.append(value);
                } else {
                    ++left;
                }
            }
            QJsonObject data;
            data[QStringLiteral("has_more")] = left > 0;
            if (!page.isEmpty()) {
                data[QStringLiteral("max_cursor")] = page.first()[QStringLiteral("create_time")];
                data[QStringLiteral("min_cursor")] = page.last()[QStringLiteral("create_time")];
            }
            data[QStringLiteral("comment_count")] = all.size();
            data[QStringLiteral("is_topic_creator")] = false;
            data[QStringLiteral("data")] = page;
            return ok(data);
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/v1/list"),
        [dir, server](const FakeBackend::Received &request) {
            const QJsonArray all = readJson(dir + QStringLiteral("topic_comments.json"), server->baseUrl()).array();
            const QString cursor = request.queryValue(QStringLiteral("cursor"));
            // The topic's first page ends at "cm_90003"; the pages after it count from 0.
            int from = 0;
            if (cursor.startsWith(QStringLiteral("cm_")) && cursor != QStringLiteral("cm_90003")) {
                from = cursor.mid(3).toInt();
            }
            const int limit = limitOf(request, 20);
            QJsonArray page;
            for (int i = from; i < all.size() && page.size() < limit; ++i) {
                page.append(all[i]);
            }
            const int next = from + int(page.size());
            QJsonObject data;
            data[QStringLiteral("cursor")] = next < all.size() ? QStringLiteral("cm_%1").arg(next) : QString();
            data[QStringLiteral("hasMore")] = next < all.size();
            data[QStringLiteral("commentList")] = page;
            data[QStringLiteral("replyList")] = QJsonArray();
            return ok(data);
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list"),
        [dir, server](const FakeBackend::Received &request) {
            const QJsonObject byComment
                = readJson(dir + QStringLiteral("topic_replies.json"), server->baseUrl()).object();
            const QJsonArray all = byComment.value(request.queryValue(QStringLiteral("commentId"))).toArray();
            const int from = request.queryValue(QStringLiteral("cursor")).toInt();
            const int limit = limitOf(request, 5);
            QJsonArray page;
            for (int i = from; i < all.size() && page.size() < limit; ++i) {
                page.append(all[i]);
            }
            const int next = from + int(page.size());
            QJsonObject data;
            data[QStringLiteral("cursor")] = next < all.size() ? QString::number(next) : QString();
            data[QStringLiteral("hasMore")] = next < all.size();
            data[QStringLiteral("commentList")] = QJsonArray();
            data[QStringLiteral("replyList")] = page;
            return ok(data);
        });
}
