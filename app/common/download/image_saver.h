#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

// Saves pictures the user asked to keep into the user's Downloads folder. Addresses come from
// feeds and web pages, so the fetch and the file name are treated as outside input.
namespace ImageSaver {

// The file name for a picture address: its last path segment without query or fragment, made
// safe as a file name; "image" when nothing usable is left.
QString fileNameFor(const QString &url);

// `name` inside `dir`, or "name (1).ext", "name (2).ext"... when that file exists already.
QString uniquePath(const QString &dir, const QString &name);

// Whether `url` is on the service's own API host (https, same host and port): only there does a
// picture fetch carry the session's "Authorization".
bool isServiceHost(const QUrl &url);

// A plain GET of an http(s) address (no common parameters; "Authorization" only for the service's
// own host); the body of a 2xx reply, or nothing for any failure or an empty body.
QCoro::Task<QByteArray> fetchImage(QString url);

// Fetches `url` and writes it as a new file in the Downloads folder; the file's path, or empty
// when the fetch failed, there is no Downloads folder or the write failed (nothing is left then).
QCoro::Task<QString> saveToDownloads(QString url);

// Writes `bytes` as a new file named after `name` in the Downloads folder (never over an existing
// file); the path, or empty on failure.
QString writeToDownloads(const QString &name, const QByteArray &bytes);

} // namespace ImageSaver
