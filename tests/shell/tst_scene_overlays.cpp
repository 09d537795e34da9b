// Dialogues and sheets in the client's main window (its frame above every overlay), against the
// sample back end: what they take of the user's input.
#include "common/track/track_enums.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/navigation/route_names.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/create_subject/create_subject_entry.h"
#include "feature/create_subject/create_subject_util.h"
#include "model/topic/topic_bean_data.h"
#include "sample_sign_in.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "scene_start.h"
#include "shell/router/route_arguments.h"
#include "shell/service_wiring.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"
#include "source_folder.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <nlohmann/json.hpp>

// The modal dialogues and sheets whose content scrolls in the desktop window, each opened as the
// client opens it.
enum class Overlay {
    longImage, // the topic page's 生成长图 sheet: the picture's preview
    longImageUnderToast, // the same while a toast shows over it (the save's)
    classifySheet, // the topic form's category sheet: its list of categories
    platformSheet, // the sources page's platform sheet: its grid of platforms
    textDialogue, // a dialogue with a text taller than its box (a refusal the back end words)
    upgradeDialogue, // the upgrade dialogue's release notes
};
Q_DECLARE_METATYPE(Overlay)

namespace {

using nlohmann::ordered_json;

QQuickItem *flickableAbove(QQuickItem *item)
{
    while (item && !item->inherits("QQuickFlickable")) {
        item = item->parentItem();
    }
    return item;
}

// A vertical flickable's scroll position measured from its top.
qreal scrolled(const QQuickItem *view)
{
    return view->property("contentY").toReal() - view->property("originY").toReal();
}

bool atRest(const QQuickItem *view)
{
    return !view->property("moving").toBool() && !view->property("flicking").toBool();
}

// `list` repeated up to `count` entries, each with its own id under `idKey`.
ordered_json padded(ordered_json list, size_t count, const char *idKey, bool numeric)
{
    const ordered_json first = list;
    for (size_t i = 0; list.size() < count; ++i) {
        ordered_json entry = first[i % first.size()];
        const size_t id = 900 + i;
        entry[idKey] = numeric ? ordered_json(id) : ordered_json(std::to_string(id));
        entry.erase("children");
        list.push_back(entry);
    }
    return list;
}

} // namespace

class TestSceneOverlays : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;
    AddSourceTip m_tip;

    // Opens `overlay` in `scene` and returns what scrolls in it.
    QQuickItem *open(SceneHarness &scene, Overlay overlay)
    {
        switch (overlay) {
        case Overlay::longImage:
        case Overlay::longImageUnderToast: {
            if (!TestSupport::openTopicPage(scene.window(), 1001)) {
                return nullptr;
            }
            QQuickItem *button = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (button = scene.find(QStringLiteral("subjectLongImageButton"))); }, 10000)) {
                return nullptr;
            }
            scene.tap(button);
            QQuickItem *preview = nullptr;
            QTest::qWaitFor([&] { return (preview = scene.find(QStringLiteral("longImagePreview"))); }, 10000);
            return preview;
        }
        case Overlay::classifySheet: {
            if (!scene.push(QString::fromLatin1(RouteNames::createTopicHomePage), QVariantMap())) {
                return nullptr;
            }
            scene.tap(scene.find(QStringLiteral("createTopicCategoryText")));
            QQuickItem *list = nullptr;
            QTest::qWaitFor(
                [&] {
                    list = scene.find(QStringLiteral("classifyFirstList"));
                    return list && list->property("count").toInt() >= 20;
                },
                10000);
            return list;
        }
        case Overlay::platformSheet: {
            SourceManagerPageArgument argument;
            argument.topicId = 10021;
            argument.tip = &m_tip;
            if (!scene.push(QString::fromLatin1(RouteNames::sourceManagerPage), QVariant::fromValue(argument))) {
                return nullptr;
            }
            QQuickItem *add = nullptr;
            if (!QTest::qWaitFor([&] { return (add = scene.find(QStringLiteral("sourceManageAdd"))); }, 10000)) {
                return nullptr;
            }
            scene.tap(add);
            QQuickItem *grid = nullptr;
            QTest::qWaitFor(
                [&] {
                    grid = scene.find(QStringLiteral("addPlatformGrid"));
                    return grid && grid->property("interactive").toBool();
                },
                10000);
            return grid;
        }
        case Overlay::textDialogue: {
            QString text;
            for (int i = 1; i <= 30; ++i) {
                text += QStringLiteral("第%1条：你已创建的主题数量达到上限，请先整理已有的主题。\n").arg(i);
            }
            showCreateRefusal(scene.root(), text);
            QQuickItem *box = nullptr;
            QTest::qWaitFor(
                [&] { return (box = flickableAbove(scene.find(QStringLiteral("dialogueContentText")))); }, 5000);
            return box;
        }
        case Overlay::upgradeDialogue: {
            QString notes;
            for (int i = 1; i <= 30; ++i) {
                notes += QStringLiteral("%1. 修复了若干问题，提升了稳定性\n").arg(i);
            }
            auto run = [](QObject *context, UpgradeDialogData data) -> QCoro::Task<void> {
                // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
                const std::function<void(int)> answer;
                co_await VersionUpdateDialogue::show(context, data, answer);
            };
            run(scene.root(), UpgradeDialogData { QStringLiteral("9.9.9"), notes, false });
            QQuickItem *box = nullptr;
            QTest::qWaitFor([&] { return (box = scene.find(QStringLiteral("upgradeNotes"))); }, 5000);
            return box;
        }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        // What start-up does: the login sheet answers Navigation's asks.
        ServiceWiring::installLoginSheet();
    }

    void init()
    {
        CreateSubjectUtil::get().resetForTest();
        QZToastUtils::resetForTest();
        m_server = std::make_unique<SceneBackend>(SceneBackend::Sample);
        // A back end with more categories and platforms than a sheet shows at once.
        m_server->setReplyFilter([](const FakeBackend::Received &request, FakeBackend::Reply &reply) {
            const bool categories = request.path.endsWith(QLatin1String("/topic_apply/category/"));
            const bool platforms = request.path.endsWith(QLatin1String("/platform-list"));
            if ((!categories && !platforms) || reply.status != 200) {
                return;
            }
            ordered_json body = ordered_json::parse(reply.body.toStdString(), nullptr, false);
            if (categories && body.contains("data")) {
                body["data"] = padded(body["data"], 24, "id", true);
            } else if (platforms && body.contains("data")) {
                body["data"]["supported_list"]
                    = padded(body["data"]["supported_list"], 18, "platform_list_id_mapping", false);
            }
            reply.body = QByteArray::fromStdString(body.dump());
        });
        QVERIFY(m_server->startTrusted());
    }

    void cleanup() { m_server.reset(); }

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
        QVERIFY(scene.waitForOpenPopup());
        QCOMPARE(scene.openPopups().size(), 1);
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

    // With a sheet or a dialogue open, the title bar still moves the window and the resize edges
    // (the bottom one under the sheet) still resize it.
    void frameWorksOverOverlays_data()
    {
        QTest::addColumn<bool>("dialogue");
        QTest::newRow("sheet") << false;
        QTest::newRow("dialogue") << true;
    }
    void frameWorksOverOverlays()
    {
        QFETCH(bool, dialogue);
        SceneHarness scene(QSize(1000, 760));
        scene.window()->setPosition(100, 100);
        QTRY_COMPARE(scene.window()->position(), QPoint(100, 100));
        const QByteArray view = "import QtQuick\nRectangle { width: 300; height: 400; color: \"#DDEEFF\" }";
        QVERIFY(dialogue ? scene.openDialogue(view) : scene.openSheet(view));
        QVERIFY(scene.waitForOpenPopup());

        scene.dragOnScreen(scene.centreOf(scene.titleBar()), QPoint(60, 40));
        QTRY_COMPARE(scene.window()->position(), QPoint(160, 140));
        QQuickItem *corner = scene.find(QStringLiteral("resizeBottomRight"));
        QVERIFY(corner);
        scene.dragOnScreen(scene.centreOf(corner), QPoint(50, 30));
        QTRY_COMPARE(scene.window()->size(), QSize(1050, 790));
        QQuickItem *bottom = scene.find(QStringLiteral("resizeBottom"));
        QVERIFY(bottom);
        scene.dragOnScreen(scene.centreOf(bottom), QPoint(0, -40));
        QTRY_COMPARE(scene.window()->size(), QSize(1050, 750));
        QCOMPARE(scene.window()->position(), QPoint(160, 140));
        QCOMPARE(scene.openPopups().size(), 1);
    }

    // Every modal dialogue and sheet whose content scrolls takes the wheel, a mouse's notches and
    // a trackpad's steps, over that content: down and back up to its top.
    void modalContentTakesTheWheel_data()
    {
        QTest::addColumn<Overlay>("overlay");
        QTest::addColumn<bool>("trackpad");
        const QList<QPair<const char *, Overlay>> overlays {
            { "long image", Overlay::longImage },
            { "long image under a toast", Overlay::longImageUnderToast },
            { "category sheet", Overlay::classifySheet },
            { "platform sheet", Overlay::platformSheet },
            { "text dialogue", Overlay::textDialogue },
            { "upgrade dialogue", Overlay::upgradeDialogue },
        };
        for (const auto &[name, overlay] : overlays) {
            QTest::addRow("%s, mouse wheel", name) << overlay << false;
            QTest::addRow("%s, trackpad", name) << overlay << true;
        }
    }
    void modalContentTakesTheWheel()
    {
        QFETCH(Overlay, overlay);
        QFETCH(bool, trackpad);
        if (overlay == Overlay::platformSheet || overlay == Overlay::classifySheet) {
            QVERIFY(sampleSignIn(QStringLiteral("13812345678")));
        }
        SceneHarness scene(QSize(1366, 768));
        QQuickItem *view = open(scene, overlay);
        QVERIFY2(view, "the overlay did not open");
        QVERIFY(!scene.openPopups().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(view->property("contentHeight").toReal() > view->height() + 100, 10000);
        QTRY_VERIFY(atRest(view));
        QCOMPARE(scrolled(view), 0.0);
        // The middle of what shows of it in the window, once the overlay has its place (a picture
        // in it may still be loading).
        const auto shown = [&] { return scene.sceneRect(view).intersected(QRectF(QPointF(), scene.window()->size())); };
        QRectF last;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QRectF now = shown();
                const bool still = now == last && now.height() > 20;
                last = now;
                return still;
            }(),
            10000);
        const QPointF at = shown().center();
        if (overlay == Overlay::longImageUnderToast) {
            QZToastUtils::instance()->show(scene.root(), QStringLiteral("保存成功,存放在下载目录"));
            QTRY_VERIFY(scene.find(QStringLiteral("toastView")));
        }

        const auto roll = [&](int sign) {
            if (trackpad) {
                scene.trackpadScroll(at, QPointF(0, sign * 90), 6);
            } else {
                scene.wheelNotches(at, sign);
            }
        };
        roll(-1);
        QTRY_VERIFY2(scrolled(view) > 0, qPrintable(QStringLiteral("scrolled %1").arg(scrolled(view))));
        QTRY_VERIFY(atRest(view));
        for (int i = 0; i < 8 && scrolled(view) > 0; ++i) {
            roll(1);
            QTRY_VERIFY(atRest(view));
        }
        QCOMPARE(scrolled(view), 0.0);
        QVERIFY(!scene.openPopups().isEmpty());
    }
};

QTEST_MAIN(TestSceneOverlays)
#include "tst_scene_overlays.moc"
