#include "common/image/network_image_loader.h"
#include "common/platform/platform_services.h"
#include "common/theme/app_screen_media.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/photo_gallery/photo_view_gallery_screen_state.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/web/browser_widget_state.h" // js_bridge.h holds it by pointer
#include "feature/web/js_bridge.h"
#include "hostile_payloads.h"
#include "model/feed/feed_bean_data.h"
#include "nav_fixture.h"
#include "one_folder.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <nlohmann/json.hpp>

// The desktop title bar's height, above the pages.
constexpr int kTitleBar = 28;

// The picture viewer as a feed cell opens it in the client's window: pushed by the router on the
// real route table, its pictures served by the fake back end from the sample fixtures.
class TestPhotoGalleryScreen : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_nav;
    QTemporaryDir m_downloads;
    std::unique_ptr<TestSupport::OneFolder> m_folders;

    QString picture(const QString &name) const { return m_server->baseUrl() + "/static/subject/" + name; }

    QQuickItem *screen() const { return m_nav->navigator()->pageOf(QStringLiteral("PhotoViewGalleryScreenFadeRoute")); }
    PhotoViewGalleryScreenState *state() const
    {
        return qvariant_cast<PhotoViewGalleryScreenState *>(screen()->property("galleryState"));
    }
    // Network pictures stay hidden until they are ready, so `visibleOnly` is off for them.
    QQuickItem *find(const QString &name, bool visibleOnly = true) const
    {
        for (QQuickItem *item : TestSupport::sceneItems(screen())) {
            if (item->objectName() == name && (item->isVisible() || !visibleOnly)) {
                return item;
            }
        }
        return nullptr;
    }
    void open(int index)
    {
        const QVariantList images {
            QVariantMap { { "url", picture("feed_crew.jpg") }, { "width", 800 }, { "height", 600 } },
            QVariantMap { { "url", picture("feed_latte.jpg") }, { "width", 800 }, { "height", 600 } },
            QVariantMap { { "url", picture("feed_roast.jpg?size=large") }, { "width", 800 }, { "height", 600 } },
            // 300 x 1000: taller in proportion than the 900 x 700 window, so it opens as a long picture.
            QVariantMap {
                { "url", m_server->baseUrl() + "/static/home/longread.jpg" }, { "width", 300 }, { "height", 1000 } },
        };
        Navigation::instance().openGallery(images, index);
        opened();
    }
    void opened()
    {
        m_nav->settle();
        QVERIFY(screen());
        QTRY_VERIFY(screen()->hasActiveFocus());
    }
    // The current page's picture once it is loaded and faded in; null when it never is.
    QQuickItem *shownPhoto()
    {
        const QString name = QStringLiteral("galleryPhoto_%1").arg(state()->currentIndex());
        QQuickItem *photo = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                photo = find(name, false);
                return photo && photo->property("status").toInt() == 1 && screen()->opacity() == 1.0;
            },
            10000);
        return shown ? photo : nullptr;
    }
    QPoint centre() const
    {
        return screen()->mapToScene(QPointF(screen()->width() / 2, screen()->height() / 2)).toPoint();
    }
    void wheel(int angleY) { m_nav->wheel(QPointF(300, 300), QPoint(0, angleY)); }
    // Sideways: a mouse's notch (`pixels` 0) or a trackpad's step.
    void sideways(int angle, int pixels)
    {
        m_nav->wheel(
            QPointF(300, 300), QPoint(angle, 0), QPoint(pixels, 0), pixels ? Qt::ScrollUpdate : Qt::NoScrollPhase);
    }
    void expectPage(int index)
    {
        QTRY_COMPARE(state()->currentIndex(), index);
        QQuickItem *pager = find(QStringLiteral("galleryPager"));
        QTRY_COMPARE(pager->property("contentX").toReal(), index * pager->width());
        QCOMPARE(find(QStringLiteral("galleryPageLabel"))->property("text").toString(),
            QStringLiteral("%1/4").arg(index + 1));
    }
    // The page (the zoomable item) that holds a picture.
    static QQuickItem *pageOf(QQuickItem *photo)
    {
        QQuickItem *page = photo ? photo->parentItem() : nullptr;
        while (page && !page->property("flickable").isValid()) {
            page = page->parentItem();
        }
        return page;
    }
    // One click through the window system, stamped `afterMs` after the previous release as a
    // real mouse's are (QTest's clicks are stamped a double-click time apart, so that they never
    // make one), and held for 30 ms.
    void stampedClick(QPoint at, int afterMs)
    {
        QWindow *window = m_nav->window();
        const QPointF global = window->mapToGlobal(QPointF(at));
        QTest::lastMouseTimestamp += afterMs;
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
            QTest::lastMouseTimestamp);
        QTest::lastMouseTimestamp += 30;
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
            QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
    }
    // Where a point of the window lies on the picture, as a fraction of its size.
    static QPointF spotOf(QQuickItem *photo, QPoint at)
    {
        const QPointF local = photo->mapFromScene(QPointF(at));
        return { local.x() / photo->width(), local.y() / photo->height() };
    }
    void grab(const QString &name)
    {
        const QString photo = QStringLiteral("galleryPhoto_%1").arg(state()->currentIndex());
        QTRY_VERIFY_WITH_TIMEOUT(find(photo, false) && find(photo, false)->property("status").toInt() == 1, 10000);
        QTRY_COMPARE(screen()->opacity(), 1.0); // the fade-in
        const QImage image = m_nav->window()->grabWindow();
        QVERIFY(image.save(TestSupport::shotDir(QStringLiteral("gallery-shots")) + '/' + name + ".png"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_downloads.isValid());
        QDir(m_downloads.path()).removeRecursively();
        m_folders = std::make_unique<TestSupport::OneFolder>(m_downloads.path() + "/Downloads");
        PlatformServices::registerService(PlatformServiceKey::standardFolders, m_folders.get());
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        // The viewer 900 x 700 under the window's title bar.
        m_nav = std::make_unique<SceneHarness>(QSize(900, 700 + kTitleBar));
    }

    void cleanup()
    {
        QZToastUtils::resetForTest(); // a toast must not outlive its window
        loginForTest(false);
        m_nav.reset();
        m_hosts.reset();
        delete m_server;
        PlatformServices::registerService(PlatformServiceKey::standardFolders, nullptr);
        m_folders.reset();
        AppScreenMedia::setTheme(Brightness::light);
    }

    void keysAndWheelPage()
    {
        open(1);
        expectPage(1);
        grab(QStringLiteral("gallery-2of4"));

        QTest::keyClick(m_nav->window(), Qt::Key_Right);
        expectPage(2);
        QTest::keyClick(m_nav->window(), Qt::Key_Right);
        expectPage(3);
        QTest::keyClick(m_nav->window(), Qt::Key_Right); // the last page: nothing
        expectPage(3);
        wheel(120); // scrolled up: back one page
        expectPage(2);
        wheel(-120);
        expectPage(3);
        wheel(120);
        expectPage(2);
        QTest::keyClick(m_nav->window(), Qt::Key_Left);
        QTest::keyClick(m_nav->window(), Qt::Key_Left);
        expectPage(0);
        wheel(120); // the first page: nothing
        expectPage(0);
        grab(QStringLiteral("gallery-1of4"));
    }

    // A sideways wheel turns the pictures a page at a time: a notch, or a trackpad's third of a page.
    void sidewaysWheelPages()
    {
        open(1);
        expectPage(1);
        sideways(-120, 0);
        expectPage(2);
        QTest::qWait(400);
        const int step = int(find(QStringLiteral("galleryPager"))->width() / 15) + 1;
        for (int i = 0; i < 5; ++i) {
            sideways(step, step);
            QTest::qWait(16);
        }
        expectPage(1);
        QTest::qWait(400);
        expectPage(1);
    }

    // The button saves the current picture under its own name, never over an earlier file.
    void saveButtonWritesToDownloads()
    {
        open(2);
        QQuickItem *button = find(QStringLiteral("galleryDownloadButton"));
        QVERIFY(button);
        QSignalSpy saved(state(), &PhotoViewGalleryScreenState::saveFinished);
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            QTRY_COMPARE_WITH_TIMEOUT(saved.size(), i + 1, 10000);
        }
        const QString dir = m_downloads.path() + "/Downloads";
        QCOMPARE(saved.at(0).at(0).toString(), dir + "/feed_roast.jpg");
        QCOMPARE(saved.at(1).at(0).toString(), dir + "/feed_roast (1).jpg");
        QFile first(dir + "/feed_roast.jpg");
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY(first.readAll().startsWith("\xFF\xD8")); // the JPEG itself
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("保存成功在下载目录"));
        QVERIFY(screen()); // saving does not close the viewer
    }

    // A tap on the picture closes the viewer; so does a drag of 100 down, not one of 60.
    void tapAndDragClose()
    {
        open(0);
        QQuickItem *photo = nullptr;
        QTRY_VERIFY((photo = find(QStringLiteral("galleryPhoto_0"), false)));
        const QPoint centre = screen()->mapToScene(QPointF(screen()->width() / 2, screen()->height() / 2)).toPoint();

        QTest::mousePress(m_nav->window(), Qt::LeftButton, {}, centre);
        for (int dy = 6; dy <= 60; dy += 6) {
            QTest::mouseMove(m_nav->window(), centre + QPoint(0, dy));
        }
        QTRY_VERIFY(state()->dragOffset() > 20);
        QTest::mouseRelease(m_nav->window(), Qt::LeftButton, {}, centre + QPoint(0, 60));
        QTRY_COMPARE(state()->dragOffset(), 0.0);
        QTest::qWait(600); // past the double-tap interval: the drag was no tap
        QVERIFY(screen());

        QTest::mousePress(m_nav->window(), Qt::LeftButton, {}, centre);
        for (int dy = 10; dy <= 140; dy += 10) {
            QTest::mouseMove(m_nav->window(), centre + QPoint(0, dy));
        }
        QTRY_VERIFY(state()->closeFlag());
        QTest::mouseRelease(m_nav->window(), Qt::LeftButton, {}, centre + QPoint(0, 140));
        QTRY_VERIFY(!screen());

        open(0);
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
    }

    // A double click, at any spacing within the desktop's double-click time, zooms in keeping the
    // spot of the picture under the pointer where it is; a second one zooms out. Neither closes
    // the viewer; a single click does, once the double-click time has passed without a second.
    void doubleClickZooms_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("spacingMs");
        QTest::newRow("picture, 50 ms") << 0 << 50;
        QTest::newRow("picture, 100 ms") << 0 << 100;
        QTest::newRow("picture, 150 ms") << 0 << 150;
        QTest::newRow("long picture, 100 ms") << 3 << 100;
    }

    void doubleClickZooms()
    {
        QFETCH(int, index);
        QFETCH(int, spacingMs);
        const int doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QVERIFY(spacingMs < doubleClickMs);
        open(index);
        // Guarded: a viewer that closes takes them along.
        QPointer<QQuickItem> photo = shownPhoto();
        QPointer<QQuickItem> page = pageOf(photo);
        QVERIFY(page);
        const QSizeF fitted = photo->size();
        // Off the centre, on the picture: its top left quarter.
        const QPoint at = screen()->mapToScene(QPointF(screen()->width() / 3, screen()->height() / 3)).toPoint();
        const QPointF spot = spotOf(photo, at);
        QVERIFY(spot.x() > 0.1 && spot.x() < 0.9 && spot.y() > 0 && spot.y() < 0.9);

        stampedClick(at, 1000);
        stampedClick(at, spacingMs);
        QTRY_VERIFY(!page || page->property("zoomedIn").toBool());
        QVERIFY2(page && screen(), "the double click closed the viewer");
        QCOMPARE(photo->width(), fitted.width() * 2.5);
        QVERIFY(state()->isZoomed(index));
        const QPointF spotZoomed = spotOf(photo, at);
        QVERIFY2(qAbs(spotZoomed.x() - spot.x()) * photo->width() < 1.5
                && qAbs(spotZoomed.y() - spot.y()) * photo->height() < 1.5,
            qPrintable(QStringLiteral("spot %1,%2 moved to %3,%4")
                           .arg(spot.x())
                           .arg(spot.y())
                           .arg(spotZoomed.x())
                           .arg(spotZoomed.y())));
        QTest::qWait(doubleClickMs + 300); // past the double-click time: no click is left to close
        QVERIFY(screen());

        stampedClick(at, 1000);
        stampedClick(at, spacingMs);
        QTRY_VERIFY(!page || !page->property("zoomedIn").toBool());
        QVERIFY2(page && screen(), "the double click closed the viewer");
        QCOMPARE(photo->size(), fitted);
        QVERIFY(!state()->isZoomed(index));
        QTest::qWait(doubleClickMs + 300);
        QVERIFY(screen());

        QElapsedTimer sinceClick;
        sinceClick.start();
        stampedClick(at, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
        // A timer may fire a little early (coarse timers are allowed 5 %).
        QVERIFY2(sinceClick.elapsed() >= doubleClickMs * 9 / 10, qPrintable(QString::number(sinceClick.elapsed())));
    }

    // Every picture has a way out: Escape, and a click on it, the long picture (whose page
    // scrolls) included. A click on the black above a fitted picture closes too.
    void waysOut_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("longPicture");
        QTest::addColumn<QString>("how");
        QTest::newRow("picture, escape") << 0 << false << "escape";
        QTest::newRow("picture, click") << 0 << false << "click";
        QTest::newRow("picture, click above it") << 0 << false << "beside";
        QTest::newRow("long picture, escape") << 3 << true << "escape";
        QTest::newRow("long picture, click") << 3 << true << "click";
    }

    void waysOut()
    {
        QFETCH(int, index);
        QFETCH(bool, longPicture);
        QFETCH(QString, how);
        if (how == QLatin1String("beside")) {
            m_nav->resize(QSize(900, 1000 + kTitleBar)); // black bands above and below the 4:3 picture
        }
        open(index);
        QQuickItem *photo = shownPhoto();
        QVERIFY(photo);
        QCOMPARE(state()->isLongImage(index), longPicture);
        if (longPicture) {
            // It fills the width and runs past the bottom: the page scrolls.
            QCOMPARE(photo->width(), screen()->width());
            QVERIFY(photo->height() > screen()->height());
        }
        if (how == QLatin1String("escape")) {
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
        } else if (how == QLatin1String("beside")) {
            QVERIFY(photo->height() < screen()->height() - 200);
            QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, screen()->mapToScene(QPointF(450, 40)).toPoint());
        } else {
            QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
    }

    // The viewer's route fades: closing it (a tap, Escape) fades the viewer out through every
    // step over the page under it, which stays where it is (it neither slides in nor leaves a bare
    // window); opening fades it in the same way, the page under it drawn in every frame.
    void closingFadesOut_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("tap") << false;
        QTest::newRow("escape") << true;
    }
    void closingFadesOut()
    {
        QFETCH(bool, escape);
        QQuickItem *stack = m_nav->rootStack();
        QVERIFY(stack);
        // Slow enough that every build, a sanitized one under load too, draws frames on the way.
        const QVariant fade = stack->property("fadeDuration");
        stack->setProperty("fadeDuration", 1500);
        const auto restoreFade = qScopeGuard([stack, fade] { stack->setProperty("fadeDuration", fade); });
        QPointer<QQuickItem> under = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(under);
        QPointer<QQuickItem> viewer;
        QList<qreal> opacities;
        QList<qreal> underX;
        int underHidden = 0;
        const auto sample = [&] {
            if (viewer) {
                opacities << viewer->opacity();
                underX << (under && under->isVisible() ? under->x() : 0.0);
                if (viewer->opacity() < 1.0 && !(under && under->isVisible())) {
                    ++underHidden;
                }
            }
        };
        const QMetaObject::Connection frames
            = connect(m_nav->window(), &QQuickWindow::afterAnimating, this, sample, Qt::DirectConnection);
        Navigation::instance().openGallery(
            { QVariantMap { { "url", picture("feed_crew.jpg") }, { "width", 800 }, { "height", 600 } } }, 0);
        QTRY_VERIFY((viewer = screen()));
        QTRY_VERIFY(shownPhoto());
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
        const auto between = [](const QList<qreal> &values) {
            return std::count_if(values.begin(), values.end(), [](qreal v) { return v > 0.1 && v < 0.9; });
        };
        QVERIFY2(between(opacities) >= 2, qPrintable(QStringLiteral("opening: %1 frames").arg(opacities.size())));
        QVERIFY2(underHidden == 0,
            qPrintable(QStringLiteral("opening: the page under it hidden in %1 of %2 frames")
                           .arg(underHidden)
                           .arg(opacities.size())));
        QCOMPARE(viewer->x(), 0.0);
        opacities.clear();
        underX.clear();

        if (escape) {
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
        disconnect(frames);
        QVERIFY(under);
        QString seen;
        for (const qreal v : std::as_const(opacities)) {
            seen += QString::number(v, 'f', 2) + QLatin1Char(' ');
        }
        QVERIFY2(between(opacities) >= 2, qPrintable(QStringLiteral("closing opacities: ") + seen));
        for (const qreal x : std::as_const(underX)) {
            QCOMPARE(x, 0.0);
        }
        QCOMPARE(under->x(), 0.0);
        QVERIFY(under->isVisible());
        QCOMPARE(under->opacity(), 1.0);
    }

    // Opened and closed five times, 120 ms apart: each close (Escape, a tap, whose close waits for
    // a second click) closes the viewer it is for, also while that one still fades in or lies under
    // the next; none is left, and the page under them is as it was.
    void closeAtAnyMoment_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("tap") << false;
    }
    void closeAtAnyMoment()
    {
        QFETCH(bool, escape);
        QQuickItem *stack = m_nav->rootStack();
        QVERIFY(stack);
        QPointer<QQuickItem> under = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(under);
        const int depth = m_nav->navigator()->depth();
        QList<QPointer<QQuickItem>> viewers;
        for (int i = 0; i < 5; ++i) {
            Navigation::instance().openGallery(
                { QVariantMap { { "url", picture("feed_crew.jpg") }, { "width", 800 }, { "height", 600 } } }, 0);
            QVERIFY(screen());
            QVERIFY(screen()->opacity() < 1.0); // still fading in
            viewers << screen();
            QTest::qWait(120);
            if (escape) {
                QTest::keyClick(m_nav->window(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre());
            }
            QTest::qWait(120);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->navigator()->depth(), depth, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(viewers.cbegin(), viewers.cend(), [](const auto &v) { return v; }), 5000);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QVERIFY(under);
        QCOMPARE(stack->property("currentItem").value<QQuickItem *>(), under.data());
        QVERIFY(under->isVisible());
        QCOMPARE(under->opacity(), 1.0);
        QCOMPARE(under->x(), 0.0);
        // And the viewer opens and closes as ever after them.
        open(0);
        QTest::keyClick(m_nav->window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
    }

    // A picture far larger than the screen (7000 x 7000) is decoded at the size it is shown, and
    // zoomed in (to 2.5, decoded for 4), at the zoom reached as far as a quarter of the bound on
    // decoded pictures allows (1811 x 1811 of the start-up's 50 MiB); both are counted while they
    // are shown.
    void largePictureDecodedAtTheSizeShown()
    {
        const QString url = m_server->baseUrl() + "/static/big/square.png";
        m_server->setRejectBadSignature(false); // pictures are fetched unsigned
        m_server->route("GET", "/static/big/square.png",
            FakeBackend::Reply {
                200, HostilePayloads::blackPng(QSize(7000, 7000)), { { "Content-Type", "image/png" } }, 0, false });
        Navigation::instance().openGallery(
            { QVariantMap { { "url", url }, { "width", 7000 }, { "height", 7000 } } }, 0);
        opened();
        QQuickItem *photo = shownPhoto();
        QVERIFY(photo);
        // Fitted into the window, in device pixels.
        const qreal dpr = m_nav->window()->effectiveDevicePixelRatio();
        const QSize shown(qCeil(photo->width() * dpr), qCeil(photo->height() * dpr));
        QCOMPARE(QSize(qRound(photo->implicitWidth() * dpr), qRound(photo->implicitHeight() * dpr)), shown);

        QQuickItem *page = pageOf(photo);
        QVERIFY(page);
        page->setProperty("zoom", 2.5);
        QQuickItem *zoomed = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((zoomed = find(QStringLiteral("galleryZoomedPhoto_0"))), 20000);
        QCOMPARE(
            QSize(qRound(zoomed->implicitWidth() * dpr), qRound(zoomed->implicitHeight() * dpr)), QSize(1811, 1811));
        QCOMPARE(zoomed->size(), photo->size());
        auto *loader = NetworkImageLoader::instance();
        QVERIFY(loader->cachedBytes() >= (qint64(shown.width()) * shown.height() + 1811 * 1811) * 4);
        QVERIFY(loader->cachedBytes() <= loader->maximumSizeBytes());
    }

    // A picture that cannot be shown gets the placeholder the lists show, not a black page: one
    // over the download limit (refused each time), and one known to be refused at every size
    // (not asked for any more).
    void pictureThatCannotBeShownGetsThePlaceholder_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("over the download limit")
            << HostilePayloads::blackPng(QSize(40, 30)) + QByteArray(200 * 1024, '\0') << false << qint64(128 * 1024);
        QTest::newRow("refused at every size")
            << HostilePayloads::blackPng(QSize(9000, 9000)) << true << ImageLimits::kMaxDownloadBytes;
    }
    void pictureThatCannotBeShownGetsThePlaceholder()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, remembered);
        QFETCH(qint64, maxBytes);
        auto *loader = NetworkImageLoader::instance();
        ImageLimits limits;
        limits.maxDownloadBytes = maxBytes;
        loader->setLimits(limits);
        const auto restore = qScopeGuard([loader] { loader->setLimits(ImageLimits {}); });
        const QString url = m_server->baseUrl() + "/static/big/refused.png";
        m_server->setRejectBadSignature(false);
        m_server->route("GET", "/static/big/refused.png", FakeBackend::Reply { 200, body, {}, 0, false });
        for (int view = 0; view < 2; ++view) {
            Navigation::instance().openGallery(
                { QVariantMap { { "url", url }, { "width", 800 }, { "height", 600 } } }, 0);
            opened();
            QQuickItem *cover = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((cover = find(QStringLiteral("galleryPlaceholder_0"))), 10000);
            QTRY_COMPARE(screen()->opacity(), 1.0);
            // In the picture's box, fitted in the page.
            QCOMPARE(qRound(cover->width() / cover->height() * 3), 4);
            QVERIFY(!find(QStringLiteral("galleryLoading_0")));
            QCOMPARE(loader->isRefused(url), remembered);
            const QImage image = m_nav->window()->grabWindow();
            const QPoint middle = cover->mapToScene(QPointF(cover->width() / 2, cover->height() / 2)).toPoint();
            QCOMPARE(image.pixelColor(middle * image.devicePixelRatio()), QColor(0xf2, 0xf3, 0xf4));
            QVERIFY(image.save(TestSupport::shotDir(QStringLiteral("gallery-shots"))
                + QStringLiteral("/refused-%1-%2.png")
                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'))
                      .arg(view)));
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
            QTRY_VERIFY(!screen());
        }
        // The oversized one was asked for at each view, the one refused at every size once.
        QCOMPARE(m_server->requestsTo("/static/big/refused.png").size(), remembered ? 1 : 2);
    }

    // A drag that scrolls a long picture is no click: the viewer stays, the picture has moved
    // and the pages have not; a click after it still closes.
    void dragOnLongPictureScrollsIt()
    {
        open(3);
        QVERIFY(shownPhoto());
        QQuickItem *page = pageOf(shownPhoto());
        QVERIFY(page);
        auto *flick = page->property("flickable").value<QQuickItem *>();
        QVERIFY(flick);
        QCOMPARE(flick->property("contentY").toReal(), 0.0);
        const QPoint from = centre() + QPoint(0, 150);
        QTest::mousePress(m_nav->window(), Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 300; dy += 10) {
            QTest::mouseMove(m_nav->window(), from - QPoint(0, dy));
        }
        QTest::mouseRelease(m_nav->window(), Qt::LeftButton, {}, from - QPoint(0, 300));
        QTest::qWait(600); // past the double-tap interval
        QVERIFY(screen());
        QVERIFY(flick->property("contentY").toReal() > 100);
        QCOMPARE(state()->dragOffset(), 0.0);
        QTRY_VERIFY(!flick->property("moving").toBool());
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre());
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
    }

    // A feed card hands the viewer its pictures' own sizes, so a long picture opens as one (the
    // display sizes' clamped ratio would not). A logged-out user reaches the viewer through a
    // web page's picture preview; the page's index is kept and Escape leaves.
    void openedFromFeedCardAndWebPage()
    {
        loginForTest(false);
        QFile fixture(SourceFolder::sampleFixtures() + "/GET/tarvo/aggr/user/userFeed/v1/list.json");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray text = fixture.readAll();
        text.replace("{base}", m_server->baseUrl().toUtf8());
        std::optional<FeedBeanData> longFeed;
        const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text.toStdString());
        for (const auto &item : list["data"]["data"]) {
            if (item.value("id", 0) == 700103) {
                longFeed.emplace();
                feedBeanDataFromJson(*longFeed, item);
            }
        }
        QVERIFY(longFeed);

        // Taller than the display sizes' clamped ratio (at most 4:3), less tall than the picture.
        m_nav->window()->resize(450, 900);
        m_nav->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav->window()));
        QQmlComponent component(qmlEngine(m_nav->rootStack()));
        component.setData("import App.feature\nHomeSubscribeFeedCell { width: 420 }\n", QUrl());
        std::unique_ptr<QQuickItem> cell(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(cell, qPrintable(component.errorString()));
        cell->setProperty("feed", QVariant::fromValue(*longFeed));
        cell->setParentItem(m_nav->window()->contentItem());
        cell->setZ(1); // over the pages; only keys reach the viewer below it
        QQuickItem *single = nullptr;
        QTRY_VERIFY((single = TestSupport::visibleItems(cell.get(), QStringLiteral("singlePicture")).value(0)));
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
            single->mapToScene(QPointF(single->width() / 2, single->height() / 2)).toPoint());
        opened();
        QCOMPARE(state()->count(), 1);
        QVERIFY(state()->isLongImage(0));
        QTest::keyClick(m_nav->window(), Qt::Key_Escape);
        QTRY_VERIFY(!screen());
        cell.reset();

        QZJsBridge bridge;
        bridge.registerNativeActions();
        bridge.handlerJsRequest(QStringLiteral(R"({"handler":"previewImagesPage","params":{"imgs":[)"
                                               R"({"url":"%1","width":800,"height":600},)"
                                               R"({"url":"%2","width":300,"height":1000}],"i":1}})")
                                    .arg(picture("feed_crew.jpg"), m_server->baseUrl() + "/static/home/longread.jpg"));
        opened();
        QCOMPARE(state()->currentIndex(), 1);
        QVERIFY(state()->isLongImage(1));
        QVERIFY(shownPhoto());
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, centre());
        QTRY_VERIFY_WITH_TIMEOUT(!screen(), 3000);
    }
};

QTEST_MAIN(TestPhotoGalleryScreen)
#include "tst_photo_gallery_screen.moc"
