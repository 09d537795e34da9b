#include "feature/create_subject/create_topic_image_picker.h"

#include "common/permission/permission_manager.h"
#include "common/platform/platform_services.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_dialogue/permission_dialogue.h"
#include "feature/create_subject/upload_image_repository.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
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
    // The upload removes the capture it sends; an earlier one may still be on its way, so none is
    // removed here (start-up sweeps what a run left behind).
    const QString dir = UploadImageRepository::cameraDirPath();
    QDir().mkpath(dir);
    const QString stem = dir + QStringLiteral("/IMG_%1").arg(QDateTime::currentMSecsSinceEpoch());
    QString path = stem + QStringLiteral(".jpg");
    for (int n = 1; QFileInfo::exists(path); ++n) {
        path = stem + QStringLiteral("_%1.jpg").arg(n);
    }
    return path;
}

QStringList CreateTopicImagePicker::nameFilters() const
{
    // The dialogs show the filter as it is written (Qt Quick's own dialog ignores
    // HideNameFilterDetails) and match it case-sensitively, so each ending is listed once in
    // lower and once in upper case: cameras name their files "IMG_0001.JPG".
    static const char *const extensions[] = { "jpg", "jpeg", "png", "webp", "heic" };
    QStringList lower;
    QStringList upper;
    for (const char *extension : extensions) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(extension);
        lower << pattern;
        upper << pattern.toUpper();
    }
    return { QStringLiteral("图片 (%1)").arg((lower + upper).join(QLatin1Char(' '))) };
}

QCoro::QmlTask CreateTopicImagePicker::askAccess(QObject *page, bool camera)
{
    return accessGranted(QPointer<QObject>(page), camera);
}

QCoro::Task<bool> CreateTopicImagePicker::accessGranted(QPointer<QObject> page, bool camera)
{
    bool granted = false;
    try {
        granted = camera ? co_await qzIsGrantedCamera() : co_await qzIsGrantedPhotos();
    } catch (...) {
        // The permission service failed: nothing is opened, and there is nothing to tell the user.
        qCWarning(lcApp) << "create topic: the permission check failed";
        co_return false;
    }
    if (!page) {
        co_return false;
    }
    if (granted) {
        co_return true;
    }
    qzShowPermissionDialogue(
        GlobalScreenUtils::context(), page.data(), camera ? PermissionKind::camera : PermissionKind::photos);
    co_return false;
}
