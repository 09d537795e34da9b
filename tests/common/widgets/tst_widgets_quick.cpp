#include "common/theme/app_screen_media.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Lets the test QML import the App module from its resources.
class WidgetsQuickSetup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Touching the library keeps it linked, so its QML module and resources are loaded.
        AppScreenMedia::instance();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_widgets_quick, WidgetsQuickSetup)
#include "tst_widgets_quick.moc"
