#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

// A downloaded picture waiting for its decode. Its bytes wait in a file of the image cache folder
// under a temporary name (written as they arrived), so a queued decode holds no picture in
// memory; the decode reads them when its turn comes, and the file becomes the address's entry
// once the picture decodes. The last load done with it removes a file that did not become an
// entry. When no file can be written there, the bytes themselves wait.
class PendingPicture
{
public:
    static std::shared_ptr<const PendingPicture> inFile(const QString &path);
    static std::shared_ptr<const PendingPicture> inMemory(const QByteArray &bytes);
    ~PendingPicture();
    PendingPicture(const PendingPicture &) = delete;
    PendingPicture &operator=(const PendingPicture &) = delete;

    // The bytes, or none once the file is gone (another load of the same download made it the
    // address's entry, or the cache folder was emptied).
    std::optional<QByteArray> read() const;
    // The file open for reading, not yet read; none for bytes in memory and once it is gone.
    std::unique_ptr<QFile> open() const;
    // The bytes in memory (none for a file).
    const QByteArray &bytes() const { return m_bytes; }
    // The temporary file, or the empty text for bytes in memory.
    const QString &path() const { return m_path; }

private:
    PendingPicture() = default;

    QString m_path;
    QByteArray m_bytes;
};
