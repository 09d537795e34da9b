/*
 * Fetches the page script and holds its text in _injectScript for the process. fetchScript
 * downloads to a side file, compares the digest of service text through isTrusted, moves an
 * accepted file over the saved copy and stores the text through accept. When the download fails or
 * the digest does not match, the saved copy goes through the same comparison. If that gives
 * nothing either, the held text stays as it was.
 */
#include "feature/web/js_inject_utils.h"

#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/download/download_manager.h"
#include "common/utils/log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <memory>

QString JsInjectUtils::_injectScript;

namespace {
struct FetchResult {
    bool success = false;
    QString text;
    std::optional<QString> path;
};

// Fetched text first lands beside the saved copy, which it replaces only once accepted.
constexpr auto kDownloadName = "auto_expand.txt.download";

QString readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, which then has to pass the digest check
    // like any other.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

QString JsInjectUtils::_scriptUrl()
{
    QString path;
    switch (AppConfig::netEnvironment()) {
    case NetEnvironment::dev:
        path = QStringLiteral("/lumo_js_embed/dev_auto_expand.js");
        break;
    case NetEnvironment::test:
        path = QStringLiteral("/lumo_js_embed/test_auto_expand.js");
        break;
    default:
        path = QStringLiteral("/lumo_js_embed/auto_expand.js");
        break;
    }
    QString host = BuildSettings::string(QString::fromLatin1(SettingKeys::webScriptHost));
    // The paths above begin with a slash, so trailing ones on the configured host are cut to avoid
    // a double slash.
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return host + path;
}

bool JsInjectUtils::isTrusted(const QByteArray &text)
{
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
    // The setting is a comma-separated list, so several script versions can be accepted at once.
    // Blanks around an entry and letter case do not matter; an empty setting accepts nothing.
    const QStringList accepted = BuildSettings::string(QString::fromLatin1(SettingKeys::webScriptSha256))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : accepted) {
        if (entry.trimmed().compare(digest, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void JsInjectUtils::accept(const QString &text)
{
    _injectScript = text;
    qCDebug(lcApp).noquote() << "js --- : " + text;
}

void JsInjectUtils::downloadJsAndSaveLocal(std::optional<QString> url)
{
    fetchScript(std::move(url)); // runs on by itself; nothing waits for it
}

QCoro::Task<void> JsInjectUtils::fetchScript(std::optional<QString> url)
{
    const bool fromService = !url.has_value();
    const QString address = url.value_or(_scriptUrl());
    // Shared with the callback, so the result stays alive for whichever of the two ends last.
    auto result = std::make_shared<FetchResult>();
    const QString downloadName = QString::fromLatin1(kDownloadName);
    QCoro::Task<void> download = DownloadManager::instance()->download2SysDownloadDir(
        address, downloadName, [result](bool success, QString text, std::optional<QString> path) {
            result->success = success;
            result->text = std::move(text);
            result->path = std::move(path);
        });
    co_await std::move(download);

    QString cachePath;
    if (result->path && !result->path->isEmpty()) {
        // The saved copy sits in the folder the download reported: "/d/auto_expand.txt.download"
        // gives "/d/auto_expand.txt". Without a reported path there is no fallback either.
        cachePath = QFileInfo(*result->path).absolutePath() + QLatin1Char('/') + QLatin1String(kCacheFileName);
    }
    if (result->success) {
        const QString downloaded = *result->path;
        // Text from a given address skips the digest check, so its file is removed and must not
        // become the saved copy. If such a download fails, the saved copy is still tried below.
        if (!fromService) {
            QFile::remove(downloaded);
            accept(result->text);
            co_return;
        }
        if (isTrusted(result->text.toUtf8())) {
            // QFile::rename does not overwrite an existing file, so the old copy has to go first.
            // When the move fails, the text is still used for this run.
            QFile::remove(cachePath);
            if (!QFile::rename(downloaded, cachePath)) {
                QFile::remove(downloaded);
                qCInfo(lcApp) << "page script: cannot keep the saved copy";
            }
            accept(result->text);
            co_return;
        }
        QFile::remove(downloaded);
        qCInfo(lcApp) << "page script: the fetched script failed its integrity check";
    }
    // Failed or rejected: the saved copy of an earlier run, when it passes the same check.
    if (!cachePath.isEmpty() && QFileInfo::exists(cachePath)) {
        const QString saved = readFile(cachePath);
        if (isTrusted(saved.toUtf8())) {
            accept(saved);
        } else {
            qCInfo(lcApp) << "page script: the saved copy failed its integrity check";
        }
    }
}
