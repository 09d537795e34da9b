#include "common/widgets/refresh/easy_refresh.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Makes the App module importable from the library's resources and tells the tests where to put
// their screenshots.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Referencing the engine's type keeps the App library (and its QML types) loaded.
        Q_UNUSED(EasyRefresh::staticMetaObject.className());
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        if (dir.isEmpty()) {
            dir = QDir::temp().filePath(QStringLiteral("lumo-screenshots"));
        }
        QDir().mkpath(dir);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(widgets_refresh, Setup)
#include "tst_refresh_quick.moc"
