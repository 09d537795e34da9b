#include "common/theme/app_screen_media.h"
#include "common/utils/global_screen_utils.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "source_folder.h"

#include "gallery_harness.h"

#include <QQuickItem>
#include <QtTest>

// Renders the developer gallery of the shared widgets offscreen, in the light and the dark
// theme, with the overlays (dialogue, toast, loading, list sheet) on top, and writes PNGs into
// the build folder ("widgets-gallery/") for review.
class TestWidgetsGallery : public QObject
{
    Q_OBJECT

private slots:
    // A dialogue's result awaited in C++ comes back with the answer, and with no value when its
    // view goes unanswered with the window (it used to wait for ever).
    void awaitedRouteResult_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("view gone unanswered") << false;
    }
    void awaitedRouteResult()
    {
        QFETCH(bool, answered);
        auto *view = new QObject;
        auto *route = new QZRouteResult(view);
        std::optional<QVariant> got;
        auto waiting = [](QZRouteResult *r, std::optional<QVariant> *out) -> QCoro::Task<void> {
            *out = co_await awaitRouteResult(r);
        };
        auto task = waiting(route, &got);
        QVERIFY(!got);
        if (answered) {
            route->complete(true);
            QVERIFY(!got); // resumed from the event loop, not inside the signal
        }
        delete view;
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->isValid(), answered);
    }

    void gallery_data() { GalleryHarness::addThemeRows(); }
    void gallery()
    {
        QFETCH(bool, dark);
        const QString suffix = GalleryHarness::themeName(dark);
        GalleryHarness gallery(QStringLiteral("widgets-gallery"));
        QVERIFY(
            gallery.open(SourceFolder::path(QStringLiteral("tests/common/widgets/gallery/WidgetsGallery.qml")), dark));
        QQuickItem *root = gallery.root();
        QTest::qWait(600); // the number box fills to 100 %
        QVERIFY(gallery.save(QStringLiteral("components-%1.png").arg(suffix)));
        const QImage plain = gallery.lastShot();
        QVERIFY(GalleryHarness::backgroundMatchesTheme(plain, dark));

        // A dialogue with a title and two buttons, a toast above it.
        auto *main = new DialogueAction(QStringLiteral("同意并继续"), {}, root);
        auto *cancel = new DialogueAction(QStringLiteral("不同意"), {}, root);
        QZDialogueOptions options;
        options.cancel = cancel;
        options.title = QStringLiteral("温馨提示");
        options.contentText = QStringLiteral(
            "请阅读并同意用户协议与隐私政策后继续使用。这段文字来自服务器，以纯文本显示：<b>不加粗</b>");
        QPointer<QZRouteResult> dialogue = QZDialogue::qzShowDialogue(main, root, options);
        QZToastUtils::showToast(root, QStringLiteral("已添加到内容源"), QZToastType::success);
        QTest::qWait(450);
        QVERIFY(gallery.save(QStringLiteral("dialogue-toast-%1.png").arg(suffix)));
        QVERIFY(dialogue);
        QVERIFY(QZToastUtils::instance()->showing());
        // The dialogue's scrim dims the whole page (where the white panel sits on white, nothing shows).
        QVERIFY(GalleryHarness::changedSamples(plain, gallery.lastShot()) > 60);
        dialogue->dismissed();

        // A caller without a page of its own (a view model after an await) toasts in the window.
        const QPointer<QObject> previous = GlobalScreenUtils::context();
        GlobalScreenUtils::setContext(root);
        QZToastUtils::showToast(nullptr, QStringLiteral("登录成功"));
        QVERIFY(QZToastUtils::instance()->showing());
        GlobalScreenUtils::setContext(previous);

        // The loading overlay and a list sheet.
        QList<HalfScreenItem *> items { new HalfScreenItem(QStringLiteral("置顶"), root),
            new HalfScreenItem(QStringLiteral("删除"), root), new HalfScreenItem(QStringLiteral("举报"), root) };
        items[1]->subText = QStringLiteral("删除后不可恢复");
        items[1]->color = QColor(0xFFFF4D4F);
        items[0]->showLine = true;
        items[1]->showLine = true;
        HalfScreenListOptions sheetOptions;
        sheetOptions.title = QStringLiteral("选择操作");
        QPointer<QZRouteResult> sheet = HalfScreen::showHalfScreenList(root, items, {}, sheetOptions);
        QZLoading::showLoading(root);
        QTest::qWait(300);
        QVERIFY(gallery.save(QStringLiteral("sheet-loading-%1.png").arg(suffix)));
        QVERIFY(sheet);
        QVERIFY(GalleryHarness::changedSamples(plain, gallery.lastShot()) > 40);
        QZLoading::dismissLoading();
        QVERIFY(sheet);
        sheet->dismissed();
        QZToastUtils::resetForTest();
    }
};

QTEST_MAIN(TestWidgetsGallery)
#include "tst_widgets_gallery.moc"
