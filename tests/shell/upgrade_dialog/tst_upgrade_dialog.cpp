#include "common/network_state/network_utils.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/global_screen_utils.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "scene_items.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"
#include "state_tests.h"
#include "test_support.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

QQuickItem *findNamed(QObject *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

} // namespace

class TestUpgradeDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<QQmlEngine> engine;
    QQuickWindow *window = nullptr;

    QQuickWindow *makeWindow()
    {
        // One engine for every window: the dialogue's singletons live in the first engine that uses them.
        if (!engine) {
            engine = std::make_unique<QQmlEngine>();
            engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        }
        QQmlComponent component(engine.get());
        component.setData(
            "import QtQuick\nWindow { width: 1400; height: 900; visible: true; color: \"#FFF2F3F4\" }", QUrl());
        auto *w = qobject_cast<QQuickWindow *>(component.create());
        GlobalScreenUtils::setScreenSizeForTest(1400, 900);
        return w;
    }

private Q_SLOTS:
    void optionalDialogueScreenshotAndAnswers()
    {
        window = makeWindow();
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::mobile; });
        QList<int> answers;
        UpgradeDialogData data { QStringLiteral("2.9.0"),
            QStringLiteral("1. 全新的发现页，主题与事件一目了然\n2. 优化了阅读体验和加载速度\n3. 修复了已知问题"),
            false };
        bool closed = false;
        auto runner = [](QObject *ctx, UpgradeDialogData d, QList<int> *out, bool *done) -> QCoro::Task<void> {
            std::function<void(int)> answer = [out](int a) { out->append(a); };
            co_await VersionUpdateDialogue::show(ctx, d, answer);
            *done = true;
        };
        auto task = runner(window->contentItem(), data, &answers, &closed);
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
        QTRY_VERIFY(closed);
        QCOMPARE(answers, QList<int>({ VersionUpdateContent::DoNotUpdate }));
        delete window;
        NetworkUtils::setSourceForTest(nullptr);
    }

    void compulsoryDialogueStays()
    {
        window = makeWindow();
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        QList<int> answers;
        bool closed = false;
        auto runner = [](QObject *ctx, QList<int> *out, bool *done) -> QCoro::Task<void> {
            UpgradeDialogData d { QString(), std::nullopt, true };
            std::function<void(int)> answer = [out](int a) { out->append(a); };
            co_await VersionUpdateDialogue::show(ctx, d, answer);
            *done = true;
        };
        auto task = runner(window->contentItem(), &answers, &closed);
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
        QTest::keyClick(window, Qt::Key_Escape);
        content->tapUpdate();
        content->tapUpdate();
        drain();
        QVERIFY(!closed);
        QCOMPARE(answers, QList<int>({ VersionUpdateContent::ForceUpdate, VersionUpdateContent::ForceUpdate }));
        // The dialogue goes with its window, unanswered: the caller is released.
        delete window;
        QTRY_VERIFY(closed);
        QVERIFY(!VersionUpdateDialogue::instance()->current());
        NetworkUtils::setSourceForTest(nullptr);
    }
};

QTEST_MAIN(TestUpgradeDialog)

#include "tst_upgrade_dialog.moc"
