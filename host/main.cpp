#include "common/config/app_version.h"
#include "feature/web/pc_browser_widget.h"
#include "main_window.h"

#include <QGuiApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

int main(int argc, char *argv[])
{
    // The app's own link scheme must be known to the browser engine before it starts, and the
    // engine must be prepared before the application object exists.
    PcWebWindowSupport::disableRemoteDebugging(argc, argv);
    PcWebWindowSupport::registerUrlSchemes();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lumo_pc"));
    QGuiApplication::setOrganizationName(QStringLiteral("lumozol"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(AppVersion::name));
    // The program ends when its last window closes: the main window, or the last web-view window.
    QGuiApplication::setQuitOnLastWindowClosed(true);

    MainWindow window;
    window.awakeFromNib();
    return app.exec();
}
