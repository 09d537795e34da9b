/*
 * Answers the client's version check in a mode fixed when the route is set up. The mode names are
 * matched exactly, case included, and other text leaves the route out. Each reply is built on
 * request from constants, the server's address at that moment and the "sysType" the client sent.
 */
#include "upgrade_route.h"

#include "fake_backend.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr auto kTryUpdatePath = "/admin/api/app/tryUpdate";
// A release no build of the client reaches, so the check always finds it newer.
constexpr auto kVersionName = "99.0.0";
constexpr qint64 kVersionCode = 990000;
// About a hundred characters, as a real release's notes run: two lines in the dialogue's card.
constexpr auto kNotes = "1. 全新的发现页，主题与事件一目了然，订阅的主题更新第一时间提醒\n"
                        "2. 优化了阅读体验和加载速度，长文章的图片按需加载，翻页更顺滑\n"
                        "3. 修复了深色模式下部分页面文字看不清的问题";
} // namespace

void installUpgradeRoute(FakeBackend &backend, const QString &mode)
{
    const bool compulsory = mode == QLatin1String("compulsory");
    if (!compulsory && mode != QLatin1String("optional")) {
        return;
    }
    FakeBackend *server = &backend;
    backend.route(QStringLiteral("GET"), QString::fromLatin1(kTryUpdatePath),
        [server, compulsory](const FakeBackend::Received &request) {
            // The two modes differ in "isForceUpdate" alone, 1 for compulsory and 0 for optional;
            // "isPopUp" is 1 in both. A missing or non-numeric "sysType" comes back as 0, which
            // toInt() gives on failure.
            const QJsonObject data {
                { QStringLiteral("versionName"), QString::fromLatin1(kVersionName) },
                { QStringLiteral("versionNum"), QString::fromLatin1(kVersionName) },
                { QStringLiteral("versionCode"), kVersionCode },
                { QStringLiteral("url"), server->baseUrl() + QStringLiteral("/static/dev/lumo_test.apk") },
                { QStringLiteral("sysType"), request.queryValue(QStringLiteral("sysType")).toInt() },
                { QStringLiteral("comment"), QString::fromUtf8(kNotes) },
                { QStringLiteral("isForceUpdate"), compulsory ? 1 : 0 },
                { QStringLiteral("isPopUp"), 1 },
            };
            return FakeBackend::Reply::envelope(QJsonDocument(data).toJson(QJsonDocument::Compact));
        });
}
