#include "feature/create_subject/create_topic_image_picker.h"

#include "common/platform/platform_services.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

CreateTopicImagePicker *CreateTopicImagePicker::create(QQmlEngine *, QJSEngine *)
{
    return new CreateTopicImagePicker();
}

QUrl CreateTopicImagePicker::libraryFolder() const
{
    if (auto *library = PlatformServices::get<PhotoLibraryService>(PlatformServiceKey::photoLibrary)) {
        for (const QString &folder : library->libraryFolders()) {
            if (QDir(folder).exists()) {
                return QUrl::fromLocalFile(folder);
            }
        }
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists()) {
        return QUrl::fromLocalFile(pictures);
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

QString CreateTopicImagePicker::captureFilePath() const
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp/camera");
    // Earlier captures have been uploaded or abandoned by now; none is kept.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/IMG_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch());
}
