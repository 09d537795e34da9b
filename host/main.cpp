#include "main_window.h"

#include <QGuiApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

int main(int argc, char *argv[])
{
    // The browser engine must be prepared before the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lumo_pc"));
    QGuiApplication::setOrganizationName(QStringLiteral("lumozol"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMO_VERSION));
    // The program ends when its last window closes: the main window, or the last web-view window.
    QGuiApplication::setQuitOnLastWindowClosed(true);

    MainWindow window;
    window.awakeFromNib();
    return app.exec();
}
