#include "common/theme/app_screen_media.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

// Renders the gallery of the small components offscreen in the light and the dark theme and
// writes PNGs into the build folder ("widgets-more-gallery/") for review. The tap feedback is
// shown pressed by tapping both TapBacks just before the grab.
class TestWidgetsMoreGallery : public QObject
{
    Q_OBJECT

private slots:
    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void gallery()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QString outDir = QDir::currentPath() + QStringLiteral("/widgets-more-gallery");
        QDir().mkpath(outDir);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        for (const char *name : { "bg", "op" }) {
            QQuickItem *tap = root->findChild<QQuickItem *>(QLatin1String(name));
            if (tap) {
                const QPointF centre = tap->mapToScene(QPointF(tap->width() / 2, tap->height() / 2));
                QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
            }
        }
        QTest::qWait(60);
        const QImage image = view.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(outDir + QStringLiteral("/small-components-%1.png").arg(dark ? "dark" : "light")));
    }
};

QTEST_MAIN(TestWidgetsMoreGallery)
#include "tst_widgets_more_gallery.moc"
