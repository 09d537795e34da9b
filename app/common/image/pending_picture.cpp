/*
 * Keeps a picture's bytes in a file or in memory; an empty path marks the memory form, and
 * reading, opening and removal branch on it.
 */
#include "common/image/pending_picture.h"

#include <QFile>

std::shared_ptr<const PendingPicture> PendingPicture::inFile(const QString &path)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<PendingPicture> picture(new PendingPicture);
    picture->m_path = path;
    return picture;
}

std::shared_ptr<const PendingPicture> PendingPicture::inMemory(const QByteArray &bytes)
{
    std::shared_ptr<PendingPicture> picture(new PendingPicture);
    picture->m_bytes = bytes;
    return picture;
}

PendingPicture::~PendingPicture()
{
    if (!m_path.isEmpty()) {
        QFile::remove(m_path); // nothing when it became an entry: it has another name now
    }
}

std::optional<QByteArray> PendingPicture::read() const
{
    // Tested before open(), whose null would make bytes in memory look like a lost file.
    if (m_path.isEmpty()) {
        return m_bytes;
    }
    const std::unique_ptr<QFile> file = open();
    if (!file) {
        return std::nullopt;
    }
    return file->readAll();
}

std::unique_ptr<QFile> PendingPicture::open() const
{
    if (m_path.isEmpty()) {
        return nullptr;
    }
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    // Destroying the returned QFile closes it.
    return file;
}
