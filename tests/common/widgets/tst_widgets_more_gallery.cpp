#include "gallery_harness.h"
#include "source_folder.h"

#include <QQuickItem>
#include <QtTest>

// Renders the gallery of the small components offscreen in the light and the dark theme and
// writes PNGs into the build folder ("widgets-more-gallery/") for review. The tap feedback is
// shown pressed by tapping both TapBacks just before the grab.
class TestWidgetsMoreGallery : public QObject
{
    Q_OBJECT

private slots:
    void gallery_data() { GalleryHarness::addThemeRows(); }
    void gallery()
    {
        QFETCH(bool, dark);
        GalleryHarness gallery(QStringLiteral("widgets-more-gallery"));
        QVERIFY(gallery.open(SourceFolder::path(QStringLiteral("tests/common/widgets/gallery/MoreGallery.qml")), dark));
        QQuickView &view = gallery.view();
        QQuickItem *root = gallery.root();
        for (const char *name : { "bg", "op" }) {
            QQuickItem *tap = root->findChild<QQuickItem *>(QLatin1String(name));
            QVERIFY2(tap, name);
            const QPointF centre = tap->mapToScene(QPointF(tap->width() / 2, tap->height() / 2));
            QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
        }
        QVERIFY(gallery.save(QStringLiteral("small-components-%1.png").arg(GalleryHarness::themeName(dark)), 60));
        QVERIFY(GalleryHarness::backgroundMatchesTheme(gallery.lastShot(), dark));
    }
};

QTEST_MAIN(TestWidgetsMoreGallery)
#include "tst_widgets_more_gallery.moc"
