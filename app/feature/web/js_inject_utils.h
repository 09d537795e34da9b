#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcorotask.h>

// The page script injected into every web view: fetched once at start-up from the service's
// content host for the current environment, kept in memory for the process, and kept on disk
// as "auto_expand.txt" in the download folder for runs without a network.
//
// Script text from the service, fetched or read back from disk, is used only when its SHA-256
// digest is one of those the build accepts (setting "web/script_sha256"); anything else is
// dropped and never replaces the saved copy. Developer-supplied addresses and texts are used
// as given and never stored.
class JsInjectUtils
{
public:
    static constexpr auto kCacheFileName = "auto_expand.txt";

    // Starts the fetch and returns at once; failures stay inside.
    static void downloadJsAndSaveLocal(std::optional<QString> url = std::nullopt);
    // The fetch itself, for callers that want to know when it has settled.
    static QCoro::Task<void> fetchScript(std::optional<QString> url);

    static QString getInjectScript() { return _injectScript; }
    // Developer pages: replace the held text with one typed by the developer.
    static void setInjectScript(const QString &text) { _injectScript = text; }

    // The script's address for the current network environment.
    static QString _scriptUrl();
    // Whether `text` is a published script the build accepts.
    static bool isTrusted(const QByteArray &text);

    static void resetForTest() { _injectScript.clear(); }

private:
    static void accept(const QString &text);
    static QString _injectScript;
};
