// Pages of the root stack in the client's main window, against the sample back end: a page that
// goes back slides out while the page under it slides in, so that every frame on the way shows
// the one or the other, never the bare window, however the page goes back.
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "sample_sign_in.h"
#include "scene_harness.h"
#include "scene_start.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <algorithm>

namespace {

// How much of the stack's width its pages in the window cover now, as pixels left bare: the
// stack's visible children, each over the span it takes.
int bareWidth(const QQuickItem *stack)
{
    QList<std::pair<qreal, qreal>> spans;
    for (const QQuickItem *page : stack->childItems()) {
        if (page->isVisible() && page->opacity() > 0 && page->window() == stack->window()) {
            spans.append({ std::max(page->x(), 0.0), std::min(page->x() + page->width(), stack->width()) });
        }
    }
    std::sort(spans.begin(), spans.end());
    qreal covered = 0;
    qreal reached = 0;
    for (const auto &[from, to] : spans) {
        if (to > reached) {
            covered += to - std::max(from, reached);
            reached = to;
        }
    }
    return int(stack->width() - covered);
}

} // namespace

class TestScenePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        ServiceWiring::installLoginSheet();
    }

    void init()
    {
        QZToastUtils::resetForTest();
        m_server = std::make_unique<SceneBackend>(SceneBackend::Sample);
        QVERIFY(m_server->startTrusted());
    }

    void cleanup()
    {
        QZToastUtils::resetForTest();
        m_server.reset();
    }

    // Escape, the page's back arrow, and 确认注销 on the account cancellation page (the me tab
    // comes back from under the settings and the cancellation page) each take the window back to
    // the page under them with every frame covered.
    void goingBackLeavesNoBareFrame_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("back arrow") << QStringLiteral("arrow");
        QTest::newRow("确认注销") << QStringLiteral("unregister");
    }
    void goingBackLeavesNoBareFrame()
    {
        QFETCH(QString, how);
        const bool unregister = how == QLatin1String("unregister");
        if (unregister) {
            QVERIFY(sampleSignIn(QStringLiteral("13812345678")));
        }
        SceneHarness scene(QSize(1366, 768));
        QQuickItem *stack = scene.rootStack();
        QVERIFY(stack);
        // The me tab, its settings row, and there the cancellation row, tapped.
        Navigation::instance().openMeTab();
        const auto tapAndSettle = [&scene](const QString &name) {
            QQuickItem *item = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (item = scene.find(name)); }, 10000), qPrintable(name));
            scene.tap(item);
            scene.settle();
        };
        tapAndSettle(QStringLiteral("meItem_setting"));
        QTRY_COMPARE(scene.navigator()->depth(), 2);
        if (unregister) {
            tapAndSettle(QStringLiteral("meItem_unregister"));
            QTRY_COMPARE(scene.navigator()->depth(), 3);
            tapAndSettle(QStringLiteral("unregisterButton"));
            QVERIFY(scene.waitForOpenPopup());
        }
        if (QTest::currentTestFailed()) {
            return;
        }

        // Slow enough that every build, a sanitized one under load too, draws frames on the way.
        stack->setProperty("slideDuration", 3000);
        int frames = 0;
        int bareFrames = 0;
        int mostBare = 0;
        const QMetaObject::Connection sampling = connect(
            scene.window(), &QQuickWindow::afterAnimating, this,
            [&] {
                const int bare = bareWidth(stack);
                ++frames;
                bareFrames += bare > 1;
                mostBare = std::max(mostBare, bare);
            },
            Qt::DirectConnection);
        if (how == QLatin1String("escape")) {
            scene.key(Qt::Key_Escape);
        } else if (how == QLatin1String("arrow")) {
            scene.tap(scene.find(QStringLiteral("appBarBack")));
        } else {
            scene.tap(scene.find(QStringLiteral("dialogueMainButton")));
            QTRY_VERIFY_WITH_TIMEOUT(UserModel::get().isTokenEmpty(), 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(scene.navigator()->depth(), 1, 10000);
        scene.settle();
        scene.nextFrame();
        disconnect(sampling);
        QVERIFY2(frames > 5, qPrintable(QStringLiteral("%1 frames").arg(frames)));
        QVERIFY2(bareFrames == 0,
            qPrintable(QStringLiteral("%1 of %2 frames left up to %3 px of the window bare")
                           .arg(bareFrames)
                           .arg(frames)
                           .arg(mostBare)));
        QCOMPARE(bareWidth(stack), 0);
    }
};

QTEST_MAIN(TestScenePages)
#include "tst_scene_pages.moc"
