#include "common/network_state/network_utils.h"
#include "common/theme/app_screen_media.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"
#include "state_tests.h"
#include "test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

namespace {

QQuickItem *findNamed(QObject *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

// What one shown dialogue answered and whether its show() has returned. The running show() holds it
// too: it outlives the test function that started it whenever that function returns first (a failed
// check returns at once), and must not write into that function's gone stack.
struct Shown {
    QList<int> answers;
    bool closed = false;
};

std::shared_ptr<Shown> showDialogue(QObject *context, UpgradeDialogData data)
{
    auto shown = std::make_shared<Shown>();
    auto run = [](QObject *ctx, UpgradeDialogData d, std::shared_ptr<Shown> state) -> QCoro::Task<void> {
        // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
        std::function<void(int)> answer = [state](int a) { state->answers.append(a); };
        co_await VersionUpdateDialogue::show(ctx, d, answer);
        state->closed = true;
    };
    // Runs on by itself until the dialogue closes.
    QCoro::Task<void> task = run(context, std::move(data), shown);
    return shown;
}

} // namespace

class TestUpgradeDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<SceneHarness> scene;
    QQuickWindow *window = nullptr;

    // The client's window at the given size.
    QQuickWindow *makeWindow(int width = 1400, int height = 900)
    {
        scene = std::make_unique<SceneHarness>(QSize(width, height));
        return scene->window();
    }

private Q_SLOTS:
    // A dialogue still open (a failed check ended its test early) goes with its window.
    void cleanup()
    {
        scene.reset();
        window = nullptr;
        NetworkUtils::setSourceForTest(nullptr);
        QTRY_VERIFY(!VersionUpdateDialogue::instance()->current());
    }

    void optionalDialogueScreenshotAndAnswers()
    {
        window = makeWindow();
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::mobile; });
        const auto shown = showDialogue(window->contentItem(),
            { QStringLiteral("2.9.0"),
                QStringLiteral("1. 全新的发现页，主题与事件一目了然\n2. 优化了阅读体验和加载速度\n3. 修复了已知问题"),
                false });
        QTRY_VERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeNow")));
        // The warning shows once the connection check (mobile data) has answered.
        QTRY_VERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeWifiWarning"))->isVisible());
        QVERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeNotNow"))->isVisible());
        QCOMPARE(findNamed(window->contentItem(), QStringLiteral("upgradeNow"))->width(), 108.0);
        QVERIFY(findNamed(window->contentItem(), QStringLiteral("normalDialogueClose"))->isVisible());
        const QImage shot = window->grabWindow();
        const QString path = TestSupport::shotDir(QStringLiteral("upgrade")) + QStringLiteral("/upgrade_dialog.png");
        QVERIFY(shot.save(path));
        qInfo().noquote() << "screenshot:" << path;

        VersionUpdateDialogue::instance()->current()->tapNotNow();
        QTRY_VERIFY(shown->closed);
        QCOMPARE(shown->answers, QList<int>({ VersionUpdateContent::DoNotUpdate }));
    }

    // The notes box is as high as the notes at the card's width, at most 140; longer notes scroll
    // inside it.
    void notesBoxAtTheShownWidth_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("short") << QStringLiteral("修复了已知问题") << false;
        const QString hundred = QStringLiteral("全新的发现页，主题与事件一目了然。").repeated(6).left(100);
        QCOMPARE(hundred.size(), 100);
        QTest::newRow("100 characters") << hundred << false;
        QStringList lines;
        for (int i = 1; i <= 12; ++i) {
            lines << QStringLiteral("%1. 优化了阅读体验和加载速度").arg(i);
        }
        QTest::newRow("long") << lines.join(QLatin1Char('\n')) << true;
    }

    void notesBoxAtTheShownWidth()
    {
        QFETCH(QString, notes);
        QFETCH(bool, scrolls);
        // The window at its smallest on a wider screen: the card is far narrower than the screen.
        window = makeWindow(500, 700);
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        const auto shown = showDialogue(window->contentItem(), { QStringLiteral("2.9.0"), notes, false });
        QTRY_VERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeNotes")));
        QQuickItem *box = findNamed(window->contentItem(), QStringLiteral("upgradeNotes"));
        QQuickItem *card = findNamed(window->contentItem(), QStringLiteral("normalDialogueCard"));
        QVERIFY(card);
        QQuickItem *text = nullptr;
        for (QQuickItem *item : TestSupport::sceneItems(box)) {
            if (item->inherits("QQuickText")) {
                text = item;
            }
        }
        QVERIFY(text);
        QTRY_VERIFY(card->width() > 0);
        drain();

        // Laid out where it is shown: the card's width, not the window's.
        QCOMPARE(box->width(), card->width());
        QCOMPARE(text->width(), card->width());
        QVERIFY(text->height() > 0);
        const auto contentHeight = [box] { return box->property("contentHeight").toReal(); };
        const auto contentY = [box] { return box->property("contentY").toReal(); };
        QCOMPARE(contentHeight(), text->height());
        if (!scrolls) {
            // The whole note shows at once: nothing to scroll.
            QCOMPARE(box->height(), text->height());
            QVERIFY(box->height() < 140);
        } else {
            QCOMPARE(box->height(), 140.0);
            QVERIFY(contentHeight() > 140);
            scene->wheelNotches(SceneHarness::centreOf(box), -1);
            QTRY_VERIFY(contentY() > 0);
        }
        const QImage shot = window->grabWindow();
        shot.save(TestSupport::shotDir(QStringLiteral("upgrade")) + QStringLiteral("/upgrade_notes_")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
            + QStringLiteral(".png"));

        VersionUpdateDialogue::instance()->current()->tapNotNow();
        QTRY_VERIFY(shown->closed);
    }

    // In a window too low for the dialogue (its card spans the window's width, the picture the
    // card's), the whole dialogue stays inside the window and its buttons still answer.
    void fitsALowWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("compulsory");
        QTest::newRow("1300x800, optional") << QSize(1300, 800) << false;
        QTest::newRow("1280x720, compulsory") << QSize(1280, 720) << true;
        QTest::newRow("1280x720, optional") << QSize(1280, 720) << false;
    }

    void fitsALowWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, compulsory);
        window = makeWindow(size.width(), size.height());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::mobile; });
        QStringList lines;
        for (int i = 1; i <= 12; ++i) {
            lines << QStringLiteral("%1. 优化了阅读体验和加载速度").arg(i);
        }
        const auto shown = showDialogue(
            window->contentItem(), { QStringLiteral("2.9.0"), lines.join(QLatin1Char('\n')), compulsory });
        QTRY_VERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeNow")));
        QQuickItem *card = findNamed(window->contentItem(), QStringLiteral("normalDialogueCard"));
        QQuickItem *close = findNamed(window->contentItem(), QStringLiteral("normalDialogueClose"));
        QVERIFY(card && close);
        QTRY_VERIFY(TestSupport::imagesSettled(window->contentItem()));
        drain();
        const QRectF inside(0, 0, window->width(), window->height());
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(item->boundingRect()); };
        QVERIFY2(inside.contains(sceneRect(card)), qPrintable(QDebug::toString(sceneRect(card))));
        QCOMPARE(close->isVisible(), !compulsory);
        if (!compulsory) {
            QVERIFY2(inside.contains(sceneRect(close)), qPrintable(QDebug::toString(sceneRect(close))));
        }
        window->grabWindow().save(TestSupport::shotDir(QStringLiteral("upgrade")) + QStringLiteral("/upgrade_low_")
            + QString::fromLatin1(QTest::currentDataTag())
                  .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"))
            + QStringLiteral(".png"));

        // A click lands on the button it shows over.
        scene->tap(findNamed(window->contentItem(), QStringLiteral("upgradeNow")));
        QTRY_COMPARE(shown->answers.size(), 1);
        QCOMPARE(shown->answers.first(),
            int(compulsory ? VersionUpdateContent::ForceUpdate : VersionUpdateContent::NormalUpdate));
        QTRY_COMPARE(shown->closed, !compulsory);
    }

    void compulsoryDialogueStays()
    {
        window = makeWindow();
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        const auto shown = showDialogue(window->contentItem(), { QString(), std::nullopt, true });
        QTRY_VERIFY(VersionUpdateDialogue::instance()->current());
        QTRY_VERIFY(findNamed(window->contentItem(), QStringLiteral("upgradeNow"))->isVisible());
        drain(); // the connection check has answered: the hidden parts stay hidden
        VersionUpdateContent *content = VersionUpdateDialogue::instance()->current();
        QVERIFY(!findNamed(window->contentItem(), QStringLiteral("upgradeNotNow"))->isVisible());
        QVERIFY(!findNamed(window->contentItem(), QStringLiteral("upgradeVersion"))->isVisible());
        QVERIFY(!findNamed(window->contentItem(), QStringLiteral("upgradeNotes"))->isVisible());
        QVERIFY(!findNamed(window->contentItem(), QStringLiteral("upgradeWifiWarning"))->isVisible());
        QVERIFY(!findNamed(window->contentItem(), QStringLiteral("normalDialogueClose"))->isVisible());
        const QImage shot = window->grabWindow();
        shot.save(TestSupport::shotDir(QStringLiteral("upgrade")) + QStringLiteral("/upgrade_dialog_compulsory.png"));
        QVERIFY(!content->back());
        scene->key(Qt::Key_Escape);
        content->tapUpdate();
        content->tapUpdate();
        drain();
        QVERIFY(!shown->closed);
        QCOMPARE(shown->answers, QList<int>({ VersionUpdateContent::ForceUpdate, VersionUpdateContent::ForceUpdate }));
        // The dialogue goes with its window, unanswered: the caller is released.
        scene.reset();
        window = nullptr;
        QTRY_VERIFY(shown->closed);
        QVERIFY(!VersionUpdateDialogue::instance()->current());
    }
};

QTEST_MAIN(TestUpgradeDialog)

#include "tst_upgrade_dialog.moc"
