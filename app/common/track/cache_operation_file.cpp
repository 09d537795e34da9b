/*
 * Reads, writes and deletes small UTF-8 text files below the application data folder. Each path is
 * built by fullPath, which throws when there is no folder or the name is unsuitable. Writing
 * reports failures as CacheFileError, while reading turns a file failure into empty text.
 */
#include "common/track/cache_operation_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// Only a whole ".." segment is refused: "/a/../b" throws, "/a..b" passes.
QString fullPath(const QString &relativePath)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty()) {
        throw CacheFileError { QStringLiteral("no data folder") };
    }
    // Only fixed names of the program come here; still, nothing may leave the folder.
    if (!relativePath.startsWith(QLatin1Char('/'))
        || relativePath.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        throw CacheFileError { QStringLiteral("bad relative path %1").arg(relativePath) };
    }
    return base + relativePath;
}

} // namespace

void qzFileWrite(const QString &text, const QString &relativePath, FileWriteMode mode)
{
    const QString path = fullPath(relativePath);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        throw CacheFileError { QStringLiteral("cannot create %1").arg(info.absolutePath()) };
    }
    const QByteArray bytes = text.toUtf8();
    if (mode == FileWriteMode::truncate) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file, and commit() puts it in place; if a step fails,
        // the previous content stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            throw CacheFileError { QStringLiteral("cannot write %1: %2").arg(path, file.errorString()) };
        }
        return;
    }
    QFile file(path);
    // Appending works on the file itself, so a failure may leave part of the text behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        throw CacheFileError { QStringLiteral("cannot append to %1: %2").arg(path, file.errorString()) };
    }
}

QString qzFileRead(const QString &relativePath)
{
    QFile file(fullPath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Stateless makes a character cut off at the end an error instead of holding it back for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and runs on conversion to QString, so hasError() means something only after
    // this line.
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

void qzFileClear()
{
    const QString path = fullPath(QString::fromLatin1(kTestLogPath));
    if (QFileInfo::exists(path)) {
        QFile::remove(path);
    }
}

void qzFileWriteTest(const QString &text)
{
    try {
        qzFileWrite(
            QLatin1Char('\n') + text + QLatin1Char('\n'), QString::fromLatin1(kTestLogPath), FileWriteMode::append);
    } catch (const CacheFileError &) {
    }
}
