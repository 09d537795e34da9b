/*
 * Saves one web picture into the Downloads folder. downloadImg starts the coroutine save, which
 * asks for the photo permission, marks the object busy, lets updateImageData fill m_gifFile or
 * m_bytes when the one it needs is empty, and writes the copy. setUrl empties both, and the cached
 * file is deleted there or in the destructor. Both coroutines hold a QPointer to the object and
 * test it after waiting, since the object may be destroyed meanwhile.
 */
#include "feature/web/preview_img_page_state.h"

#include "common/download/download_manager.h"
#include "common/download/image_saver.h"
#include "common/permission/permission_manager.h"
#include "common/utils/log.h"
#include "common/utils/time_util.h"
#include "common/widgets/qz_dialogue/permission_dialogue.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

PreviewImgPageState::PreviewImgPageState(QObject *parent)
    : QObject(parent)
{
}

PreviewImgPageState::~PreviewImgPageState()
{
    if (m_gifFile) {
        QFile::remove(*m_gifFile);
    }
}

void PreviewImgPageState::setUrl(const QString &url)
{
    if (m_url == url) {
        return;
    }
    m_url = url;
    // A new picture is fetched again at its next save.
    if (m_gifFile) {
        QFile::remove(*m_gifFile);
    }
    m_gifFile.reset();
    m_bytes.reset();
    Q_EMIT urlChanged();
}

bool PreviewImgPageState::isGif(const QString &url)
{
    return url.toLower().contains(QLatin1String("gif"));
}

QCoro::Task<void> PreviewImgPageState::updateImageData()
{
    QPointer<PreviewImgPageState> self(this);
    // The address is copied because setUrl may change m_url during the fetch; bytes that arrive
    // for the earlier address are then dropped below.
    const QString url = m_url;
    ++m_fetches;
    const QByteArray bytes = co_await ImageSaver::fetchImage(url);
    if (!self || self->m_url != url || bytes.isEmpty()) {
        co_return;
    }
    if (!isGif(url)) {
        self->m_bytes = bytes;
        co_return;
    }
    // The animated picture is kept as the file it was, frames and all.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/preview");
    if (!QDir().mkpath(dir)) {
        co_return;
    }
    const QString name = DownloadManager::sanitizeFileName(ImageSaver::fileNameFor(url));
    const QString path = dir + QLatin1Char('/') + QString::number(TimeUtil::currentTimeStamp()) + name;
    QFile file(path);
    // A short write counts as a failure: the partial file goes and m_gifFile stays empty, so the
    // next save fetches again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        file.remove();
        co_return;
    }
    // Closing writes out what is still buffered, before save opens the file by its path.
    file.close();
    self->m_gifFile = path;
}

void PreviewImgPageState::downloadImg(QObject *context)
{
    save(QPointer<QObject>(context));
}

QCoro::Task<void> PreviewImgPageState::save(QPointer<QObject> context)
{
    QPointer<PreviewImgPageState> self(this);
    const bool granted = co_await qzIsGrantedPhotos();
    if (!self) {
        co_return;
    }
    if (!granted) {
        qzShowPermissionDialogue(context.data(), this, PermissionKind::photos, QStringLiteral("放弃保存"));
        Q_EMIT saveFinished(QString());
        co_return;
    }
    // Tested after the permission wait, with no wait before m_busy is set: of two calls that
    // waited together, only the first goes on.
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    Q_EMIT busyChanged();
    QZLoading::showLoading(context.data(), QZLoading::Number, kLoadingMs);
    const QString url = m_url;
    QString path;
    if (isGif(url)) {
        if (!m_gifFile) {
            co_await updateImageData();
        }
        if (self && self->m_gifFile) {
            QFile file(*self->m_gifFile);
            if (file.open(QIODevice::ReadOnly)) {
                path = ImageSaver::writeToDownloads(ImageSaver::fileNameFor(url), file.readAll());
            }
        }
    } else {
        if (!m_bytes) {
            co_await updateImageData();
        }
        if (self && self->m_bytes) {
            path = ImageSaver::writeToDownloads(ImageSaver::fileNameFor(url), *self->m_bytes);
        }
    }
    if (!self) {
        co_return;
    }
    // An empty path alone cannot tell a failed fetch from a failed write, so the cache is asked.
    const bool fetched = isGif(url) ? m_gifFile.has_value() : m_bytes.has_value();
    // A failed fetch ends without a message; a failed write says so.
    if (fetched) {
        QZToastUtils::showToast(
            context.data(), path.isEmpty() ? QStringLiteral("保存失败") : QStringLiteral("保存成功"));
    }
    // Cleared before saveFinished, so a listener that starts another save from that signal is not
    // turned away as busy.
    m_busy = false;
    Q_EMIT busyChanged();
    Q_EMIT saveFinished(path);
}
