#include "common/config/app_version.h"
#include "feature/web/web_engine_module.h"
#include "main_window.h"
#include "quit_signals.h"
#include "shader_cache_guard.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // The browser engine is loaded with the first web-view window, but what it needs of the
    // application must be settled before the application object exists.
    WebEngineModule::prepareApplication(argc, argv);
    // Before the GL driver is loaded with the first window.
    ShaderCacheGuard::apply();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lumo_pc"));
    QGuiApplication::setOrganizationName(QStringLiteral("lumozol"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(AppVersion::name));
    // The program ends when its last window closes: the main window, or the last web-view window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    QuitSignals::install();

    MainWindow window;
    window.awakeFromNib();
    return app.exec();
}
