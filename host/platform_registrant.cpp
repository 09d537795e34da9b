#include "platform_registrant.h"

#include "platform_services_impl.h"

#include <QWindow>

namespace PlatformRegistrant {

void registerServices(QWindow *mainWindow)
{
    // Owned by the main window: they live exactly as long as the application does.
    QObject *owner = mainWindow;
    using namespace PlatformServiceKey;
    const auto add = [](const char *key, QObject *service) {
        PlatformServices::registerService(QString::fromLatin1(key), service);
    };
    add(windowFrame, new HostWindowFrame(mainWindow, owner));
    add(networkState, new HostNetworkState(owner));
    add(webViewWindow, new HostWebViewWindows(owner));
    add(packageInfo, new HostPackageInfo(owner));
    add(standardFolders, new HostStandardFolders(owner));
    add(photoLibrary, new HostPhotoLibrary(owner));
    add(crashReporter, new HostCrashReporter(owner));
    add(preferences, new HostPreferences(owner));
    add(database, new HostDatabase(owner));
    add(urlLauncher, new HostUrlLauncher(owner));
    add(wakeLock, new HostWakeLock(owner));
}

} // namespace PlatformRegistrant
