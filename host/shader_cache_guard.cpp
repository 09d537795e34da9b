#include "shader_cache_guard.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace {

QString nearestExisting(const QString &folder)
{
    QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath()) {
            break;
        }
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

namespace ShaderCacheGuard {

QString driverCacheFolder()
{
    // Mesa's documented order: its own variable (and the older name), then the XDG cache folder,
    // then the home folder's .cache.
    for (const char *name : { "MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR" }) {
        if (const QString dir = qEnvironmentVariable(name); !dir.isEmpty()) {
            return dir;
        }
    }
    if (const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME"); !xdg.isEmpty()) {
        return xdg + QStringLiteral("/mesa_shader_cache");
    }
    return QDir::homePath() + QStringLiteral("/.cache/mesa_shader_cache");
}

bool usable(const QString &folder)
{
    const QString existing = nearestExisting(folder);
    const QStorageInfo storage(existing);
    if (!storage.isValid() || storage.isReadOnly() || storage.bytesAvailable() < kMinFreeBytes) {
        return false;
    }
    // Permissions and quotas are settled by trying: a file that cannot be made here could not be
    // made by the driver either.
    QTemporaryFile probe(existing + QStringLiteral("/.lumo-cache-probe-XXXXXX"));
    return probe.open() && probe.write("x", 1) == 1 && probe.flush();
}

void apply()
{
    const bool driverChosen = qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")
        || qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE");
    if (!driverChosen) {
        const QString folder = driverCacheFolder();
        if (!usable(folder)) {
            qCInfo(lcApp).noquote() << "the GL driver's shader cache is off:" << folder
                                    << "cannot be written or is (nearly) full";
            // Both names: Mesa before 21 read only the older one.
            qputenv("MESA_SHADER_CACHE_DISABLE", "true");
            qputenv("MESA_GLSL_CACHE_DISABLE", "true");
        }
    }
    if (!qEnvironmentVariableIsSet("QT_DISABLE_SHADER_DISK_CACHE")) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (folder.isEmpty() || !usable(folder)) {
            qCInfo(lcApp).noquote() << "Qt's shader cache is off:" << folder << "cannot be written or is (nearly) full";
            QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
        }
    }
}

} // namespace ShaderCacheGuard
