#include "common/widgets/video/media_module.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {
using CreatePlayer = VideoPlayerController *(*)(const QString &, QObject *);

// The library sits in lib/ beside the program's bin/, as App does (in the build tree and installed);
// failing that, wherever the dynamic loader finds it.
CreatePlayer resolve()
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/libAppMedia.so")));
    auto create = reinterpret_cast<CreatePlayer>(library.resolve("lumo_media_create_player"));
    if (!create) {
        library.setFileName(QStringLiteral("AppMedia"));
        create = reinterpret_cast<CreatePlayer>(library.resolve("lumo_media_create_player"));
    }
    if (!create) {
        qCCritical(lcApp) << "the media library cannot be loaded:" << library.errorString();
    }
    return create;
}
} // namespace

VideoPlayerController *MediaModule::createPlayer(const QString &url, QObject *parent)
{
    static const CreatePlayer create = resolve();
    return create ? create(url, parent) : nullptr;
}
