#include "common/theme/app_screen_media.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/focus_detector/app_lifecycle.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The exposure events the components sent, for the QML tests.
class ViewLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList contents READ contents NOTIFY changed)
    Q_PROPERTY(QList<int> views READ views NOTIFY changed)

public:
    QStringList contents() const { return m_contents; }
    QList<int> views() const { return m_views; }
    Q_INVOKABLE void clear()
    {
        m_contents.clear();
        m_views.clear();
        Q_EMIT changed();
    }
    void record(TrackView view, const QString &content)
    {
        m_contents << content;
        m_views << int(view);
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QStringList m_contents;
    QList<int> m_views;
};

class WidgetsMoreSetup : public QObject
{
    Q_OBJECT
    ViewLog log;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        AppScreenMedia::instance();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("viewLog"), &log);
        ExposureViewSink::setForTest(
            [this](TrackView view, QString content, TrackManager::ViewArgs) { log.record(view, content); });
    }
    void cleanupTestCase() { ExposureViewSink::setForTest({}); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_exposure_quick, WidgetsMoreSetup)
#include "tst_exposure_quick.moc"
