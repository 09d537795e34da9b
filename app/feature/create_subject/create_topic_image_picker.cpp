#include "feature/create_subject/create_topic_image_picker.h"

#include "common/permission/permission_manager.h"
#include "common/platform/platform_services.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"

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

void CreateTopicImagePicker::whenGranted(QObject *page, bool camera, const QJSValue &onGranted)
{
    askThen(QPointer<QObject>(page), camera, onGranted);
}

QCoro::Task<void> CreateTopicImagePicker::askThen(QPointer<QObject> page, bool camera, QJSValue onGranted)
{
    bool granted = false;
    try {
        granted = camera ? co_await qzIsGrantedCamera() : co_await qzIsGrantedPhotos();
    } catch (...) {
        // The permission service failed: nothing is opened, and there is nothing to tell the user.
        qCWarning(lcApp) << "create topic: the permission check failed";
        co_return;
    }
    if (!page) {
        co_return;
    }
    if (granted) {
        if (onGranted.isCallable()) {
            onGranted.call();
        }
        co_return;
    }
    auto *open = new DialogueAction(
        QStringLiteral("去设置"), [] { qzOpenSetting(); }, page.data());
    QZDialogueOptions options;
    options.cancel = new DialogueAction(QStringLiteral("取消"), {}, page.data());
    options.contentText = camera ? QStringLiteral("请设置“允许Lumozol App访问相机”")
                                 : QStringLiteral("请设置“允许Lumozol App访问照片”");
    QZDialogue::qzShowDialogue(open, GlobalScreenUtils::context.data(), options);
}
