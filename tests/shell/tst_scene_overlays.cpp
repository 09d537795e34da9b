// Dialogues and sheets in the client's main window (its frame above every overlay): what they
// take of the user's input.
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/route_names.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "scene_harness.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

class TestSceneOverlays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // The window the harness builds is the client's: the frame lies above the overlay layer, a
    // pushed page sits in the page area under the title bar, a sheet opens over it and Escape
    // closes the sheet before it goes back a page.
    void windowIsTheClients()
    {
        SceneHarness scene(QSize(1000, 760));
        QVERIFY(scene.frame());
        QVERIFY(scene.titleBar());
        QCOMPARE(scene.window()->size(), QSize(1000, 760));
        QVERIFY(scene.push(QString::fromLatin1(RouteNames::settingPage)));
        QQuickItem *page = scene.topPage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("settingPage"));
        QVERIFY(scene.sceneRect(page).top() >= scene.sceneRect(scene.titleBar()).bottom());

        QPointer<QZRouteResult> sheet
            = scene.openSheet("import QtQuick\nRectangle { objectName: \"probe\"; width: 300; height: 240 }");
        QVERIFY(sheet);
        QTRY_COMPARE(scene.openPopups().size(), 1);
        QQuickItem *overlay = scene.openPopups().first()->parentItem();
        QVERIFY(scene.frame()->z() > overlay->z());
        QVERIFY(scene.find(QStringLiteral("probe")));

        scene.key(Qt::Key_Escape);
        QVERIFY(scene.waitForNoPopups());
        QCOMPARE(scene.navigator()->depth(), 2);
        scene.key(Qt::Key_Escape);
        scene.settle();
        QCOMPARE(scene.navigator()->depth(), 1);
    }
};

QTEST_MAIN(TestSceneOverlays)
#include "tst_scene_overlays.moc"
