/*
 * Works the share sheet and the long-image page with mouse, wheel, trackpad and key events, then
 * reads back item properties, callbacks, toasts, requests, the clipboard and saved files. init()
 * starts a fresh fake server, points the hosts at its address and only then builds the scene;
 * cleanup() takes them down in reverse. The download folder lasts for the whole run and is emptied
 * before each row. Showing, loading and closing go through the event loop, so tests poll before
 * they read and let the loop spin before they claim that nothing more happened.
 */
#include "common/device/push_client_id.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/network_state/network_utils.h"
#include "common/platform/platform_services.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/share/long_image_page_state.h"
#include "feature/share/share_api.h"
#include "feature/share/share_hooks.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/share/share_widget_state.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "nav_fixture.h"
#include "one_folder.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

namespace {

// Gives the first visible item of that name, or null when there is none or it is hidden. Tests
// therefore use a null result to mean "closed", and look items up again after a page has changed.
QQuickItem *findIn(QQuickWindow *window, const QString &name)
{
    const QList<QQuickItem *> items = TestSupport::visibleItems(window->contentItem(), name);
    return items.isEmpty() ? nullptr : items.first();
}

void tap(QQuickWindow *window, QQuickItem *item)
{
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // goes on with its next line.
    QVERIFY(item);
    // Clicks the item's centre, mapped to the scene because its own x and y are relative to its
    // parent.
    QTest::mouseClick(
        window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Every scroll position of the flickables under `root`, in scene order.
QList<QPointF> scrollPositions(QQuickItem *root)
{
    // Two results can be compared only while the same flickables exist, since entries are matched
    // by position in the list. List and grid views count as well, because they derive from
    // Flickable.
    QList<QPointF> out;
    for (QQuickItem *item : TestSupport::sceneItems(root)) {
        if (item->inherits("QQuickFlickable")) {
            out << QPointF(item->property("contentX").toReal(), item->property("contentY").toReal());
        }
    }
    return out;
}

// "moving" covers a drag as well as the flick after it, so true means positions have stopped
// changing. With no flickable under the root the answer is true.
bool flickablesAtRest(QQuickItem *root)
{
    for (QQuickItem *item : TestSupport::sceneItems(root)) {
        if (item->inherits("QQuickFlickable") && item->property("moving").toBool()) {
            return false;
        }
    }
    return true;
}

} // namespace

// The share sheet and the long image in a real window against the fake back end serving the
// sample fixtures: the desktop items, copy link, favourites, cancel, and the long image opened
// from the topic page, saved twice as PNG files. Screenshots land in <build>/.../share-shots/.
class TestShareScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Made from the server's address once it is listening, and dropped before the server is
    // deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_scene;
    // Shared by all tests of the run; init() removes the files that an earlier row left.
    QTemporaryDir m_downloads;
    // Registered as a platform service by raw pointer, so it is kept as long as the test object
    // itself.
    std::unique_ptr<TestSupport::OneFolder> m_folders;
    // Counted by the hook that init() sets.
    int m_ratings = 0;
    // One entry for each complaint request; an empty id is kept as an absent value.
    QList<std::optional<qint64>> m_complaints;

    // Usable only between init() and cleanup(), while the scene exists.
    QQuickWindow *window() const { return m_scene->window(); }

    // Request for a content item with report and favourite both available: isCollection holds a
    // value, false, and is not left absent. The callback keeps the pointer it is given, so the
    // list must outlive the sheet.
    ShareSetupArgs feedArgs(QList<QPair<QString, std::optional<bool>>> *results)
    {
        ShareSetupArgs args;
        args.title = QStringLiteral("巷子里的烘焙坊");
        args.content = QStringLiteral("一天只烘三锅豆子");
        args.url = QStringLiteral("https://m.lumozol.example/p?id=3");
        args.page = TrackPage::contentDetail;
        args.shareType = TrackParShareType::feed;
        args.showReport = true;
        args.feedId = 3;
        args.isCollection = false;
        args.callback = [results](const QString &channel, std::optional<bool> r) { results->append({ channel, r }); };
        return args;
    }

    // Reads the labels from the sheet's model rather than from drawn text. With no sheet the list
    // is empty, which makes the caller's comparison fail cleanly.
    QStringList sheetLabels()
    {
        QQuickItem *widget = findIn(window(), QStringLiteral("shareWidget"));
        if (!widget) {
            return {};
        }
        QStringList labels;
        for (const QVariant &item : widget->property("items").toList()) {
            labels << item.toMap().value(QStringLiteral("label")).toString();
        }
        return labels;
    }

    void shoot(const QString &name)
    {
        // Images load in the background; grabbing earlier could save a picture with holes in it.
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(window()->contentItem()), 10000);
        // Leaves time for the last frames and short animations to be drawn.
        QTest::qWait(200);
        const QImage shot = window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::shotDir(QStringLiteral("share-shots")) + QLatin1Char('/') + name + ".png"));
    }

private Q_SLOTS:
    // Runs once, for what stays the same in all tests: the stored settings, the login sheet and
    // the folder service.
    void initTestCase()
    {
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        // What start-up does: the login sheet answers Navigation's asks.
        ServiceWiring::installLoginSheet();
        // Creating the temporary folder can fail, and the save tests would then have nowhere to
        // write.
        QVERIFY(m_downloads.isValid());
        m_folders = std::make_unique<TestSupport::OneFolder>(m_downloads.path());
        // From here on saved pictures go to the temporary folder, where the tests look for them,
        // and not to the user's own.
        PlatformServices::registerService(PlatformServiceKey::standardFolders, m_folders.get());
    }

    void init()
    {
        loginForTest(false);
        PushClientId::set(QStringLiteral("cid42"));
        // Makes the outcome independent of the network of the machine that runs the tests.
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        // Several tests compare the last toast, some with an empty text, so one left by an earlier
        // test must not remain.
        QZToastUtils::resetForTest();
        AppScreenMedia::setTheme(Brightness::light);
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        // The server has to listen before its address is read on the next line.
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        // The client's window at its narrowest.
        m_scene = std::make_unique<SceneHarness>(QSize(500, 860));
        m_ratings = 0;
        m_complaints.clear();
        // Only counts, so that a test can tell whether an action asked for a rating.
        ShareHooks::shareBackRating = [this] { ++m_ratings; };
        // Navigation outlives each test and init() runs for each row. Without this the connections
        // would pile up, and one report would be appended once for each init() so far.
        QObject::disconnect(&Navigation::instance(), &Navigation::complaintRequested, this, nullptr);
        QObject::connect(&Navigation::instance(), &Navigation::complaintRequested, this, [this](const QString &id) {
            // The signal carries text: "3" becomes 3 and an empty id becomes an absent value.
            m_complaints.append(id.isEmpty() ? std::nullopt : std::optional<qint64>(id.toLongLong()));
        });
        // longImageFromTopicPage() compares the whole folder listing, so a file from an earlier
        // test would break it.
        for (const QString &file : QDir(m_downloads.path()).entryList(QDir::Files)) {
            QFile::remove(m_downloads.filePath(file));
        }
    }

    // Puts back the hooks, the clocks, the random source and the theme, all of which are global.
    // Some of those functions capture locals of a test, and a failed check may have skipped the
    // rest of that test.
    void cleanup()
    {
        ShareHooks::reset();
        LongImagePageState::setClockForTest({});
        LongImagePageState::setRandomForTest({});
        ShareWidgetState::setClockForTest({});
        // The order matters: items in the scene may still be waiting for replies, so the scene
        // goes before the hosts and the server last.
        m_scene.reset();
        m_hosts.reset();
        delete m_server;
        m_server = nullptr;
        AppScreenMedia::setTheme(Brightness::light);
    }

    // The desktop sheet of a content item offers exactly copy, report and favourite; copying
    // puts the link with its sub-channel on the clipboard, toasts, closes and counts no rating.
    void copyLinkOnDesktop()
    {
        // Declared before the sheet opens, because the sheet's callback writes into it.
        QList<QPair<QString, std::optional<bool>>> results;
        ShareSdkUtils::shareSetup(window()->contentItem(), feedArgs(&results));
        // The sheet comes up through the event loop, so it has to be waited for.
        QTRY_VERIFY(findIn(window(), QStringLiteral("shareWidget")));
        QCOMPARE(sheetLabels(), (QStringList { "复制链接", "举报", "收藏" }));
        shoot(QStringLiteral("sheet-light"));
        // The same open sheet is photographed again, which shows that it follows a theme change
        // without being reopened.
        AppScreenMedia::setTheme(Brightness::dark);
        shoot(QStringLiteral("sheet-dark"));
        AppScreenMedia::setTheme(Brightness::light);

        // A cell's object name ends in the number of its SharePlatform value, so the tests find it
        // whatever its place in the row.
        tap(window(), findIn(window(), QStringLiteral("shareItem_%1").arg(int(SharePlatform::copyLink))));
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results[0].first, QStringLiteral("copylink"));
        QCOMPARE(results[0].second, std::optional<bool>(true));
        // The link already had "?id=3", so the parameters join with "&"; no uid follows because
        // init() logged out.
        QCOMPARE(QGuiApplication::clipboard()->text(),
            QStringLiteral("https://m.lumozol.example/p?id=3&sf_my=copylink&cid=cid42"));
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("复制成功"));
        QTRY_VERIFY(!findIn(window(), QStringLiteral("shareWidget")));
        // Gives a second, unwanted callback time to arrive before the count is checked again.
        TestSupport::spin();
        QCOMPARE(results.size(), 1); // a close with a result reports nothing more
        QCOMPARE(m_ratings, 0);
    }

    // Cancel, a tap outside and Escape each report ("", absent) once.
    void closeWithoutChoice_data()
    {
        // Names the way of closing; the test picks its input event by this text.
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel row") << "cancel";
        QTest::newRow("outside") << "outside";
        QTest::newRow("escape") << "escape";
    }

    void closeWithoutChoice()
    {
        QFETCH(QString, how);
        QList<QPair<QString, std::optional<bool>>> results;
        ShareSdkUtils::shareSetup(window()->contentItem(), feedArgs(&results));
        QTRY_VERIFY(findIn(window(), QStringLiteral("shareWidget")));
        if (how == QLatin1String("cancel")) {
            tap(window(), findIn(window(), QStringLiteral("shareCancel")));
        } else if (how == QLatin1String("outside")) {
            // A point near the top of the 500 x 860 window, well above the sheet at its foot.
            QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(200, 40));
        } else {
            // Goes to the window, so the sheet has to pick the key up without being clicked first.
            QTest::keyClick(window(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!findIn(window(), QStringLiteral("shareWidget")));
        // Closing could report more than once, so the loop runs a little longer before the calls
        // are counted.
        TestSupport::spin();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].first, QString());
        // Absent, not false: leaving without a choice is no failed share.
        QVERIFY(!results[0].second);
    }

    // Favourite and report: removing a favourite calls the delete endpoint, announces the new
    // state, toasts and counts a rating; a logged-out favourite and a report close the sheet
    // and tell the caller nothing.
    void localActions_data()
    {
        // The last two columns are counts: how many times the caller's callback runs and how many
        // ratings are asked for. An empty toast text means that none may appear.
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("results");
        QTest::addColumn<int>("ratings");
        QTest::newRow("remove favourite") << int(SharePlatform::collection) << true << "移除收藏成功" << 1 << 1;
        QTest::newRow("favourite logged out") << int(SharePlatform::collection) << false << "" << 0 << 0;
        QTest::newRow("report") << int(SharePlatform::complain) << true << "" << 0 << 0;
    }

    void localActions()
    {
        QFETCH(int, platform);
        QFETCH(bool, loggedIn);
        QFETCH(QString, toast);
        QFETCH(int, results);
        QFETCH(int, ratings);
        // Overrides the logged-out state from init(), and must do so before the sheet is opened.
        loginForTest(loggedIn);
        QList<CollectionEvent> events;
        // The listener writes into the local list, so it is cancelled at the end of the test.
        auto listener
            = EventBusUtil::listen<CollectionEvent>(this, [&events](const CollectionEvent &e) { events.append(e); });
        // Set before the tap, so that the delete request finds a success reply waiting.
        m_server->route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/"),
            FakeBackend::Reply::envelope("{}"));
        QList<QPair<QString, std::optional<bool>>> got;
        ShareSetupArgs args = feedArgs(&got);
        // The item starts as a favourite, so the tap removes it and must not add it.
        args.isCollection = true;
        ShareSdkUtils::shareSetup(window()->contentItem(), args);
        QTRY_VERIFY(findIn(window(), QStringLiteral("shareWidget")));
        tap(window(), findIn(window(), QStringLiteral("shareItem_%1").arg(platform)));
        QTRY_VERIFY(!findIn(window(), QStringLiteral("shareWidget")));
        // Two of the rows expect nothing to happen; the wait gives a late callback, toast or
        // rating the chance to show up.
        TestSupport::spin(200);
        QCOMPARE(got.size(), results);
        QCOMPARE(QZToastUtils::instance()->msg(), toast);
        QCOMPARE(m_ratings, ratings);
        if (SharePlatform(platform) == SharePlatform::complain) {
            // The report asks for a complaint about the feed in feedArgs(), number 3.
            QCOMPARE(m_complaints, (QList<std::optional<qint64>> { qint64(3) }));
        } else if (loggedIn) {
            // Exactly one request: a single tap must not send the removal twice.
            QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/")).size(), 1);
            QTRY_COMPARE(events.size(), 1);
            QCOMPARE(events[0].feedId, qint64(3));
            // The event carries the new state, no longer a favourite, for other screens to follow.
            QVERIFY(!events[0].isCollection);
        } else {
            // A favourite needs a login, so the login view comes up in place of a request, and no
            // event is sent.
            QTRY_VERIFY(findIn(window(), QStringLiteral("loginView")));
            QVERIFY(events.isEmpty());
        }
        listener.cancel();
    }

    // The topic page's long-image button fetches the fixture once (a second tap while it loads does
    // nothing) and opens the page; the picture shows ten entries, the hint and the QR code; two saves
    // capture once and write two PNG files named by their own times.
    void longImageFromTopicPage()
    {
        // Opens the topic that the sample fixtures know, with an empty title, so the title has to
        // come from the reply.
        Navigation::instance().openSubject(
            QVariant::fromValue(TopicBeanData(1001, QString())), false, true, int(TrackPage::discovery));
        m_scene->settle();
        QQuickItem *page = findIn(window(), QStringLiteral("subjectDetailPage"));
        QVERIFY(page);
        // The state belongs to the page, so the pointer is good only while the topic page stays
        // open.
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        // Both conditions are needed: the detail may be there while the page is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(state->vm()->topicDetail() && !state->vm()->isLoading(), 10000);
        QQuickItem *button = findIn(window(), QStringLiteral("subjectLongImageButton"));
        QVERIFY(button);
        QVERIFY(!findIn(window(), QStringLiteral("subjectShareButton")));
        // Watching starts before the taps, or a quick finish could be missed.
        QSignalSpy finished(state, &SubjectDetailPageState::picShareFinished);
        tap(window(), button);
        tap(window(), button);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished[0][0].toBool());
        // The server's own count shows that the second tap sent nothing, which the single signal
        // alone would not prove.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo")).size(), 1);

        QTRY_VERIFY(findIn(window(), QStringLiteral("longImagePicture")));
        QCOMPARE(TestSupport::visibleItems(window()->contentItem(), QStringLiteral("longImageEntry")).size(), 10);
        QVERIFY(findIn(window(), QStringLiteral("longImageHint")));
        // The long image uses the same sheet widget, here with saving as its one item.
        QCOMPARE(sheetLabels(), QStringList { "保存图片" });
        QQuickItem *qr = findIn(window(), QStringLiteral("longImageQr"));
        QVERIFY(qr);
        // 1 is Image.Ready. The code has to be loaded before the picture is captured, or it would
        // be missing from it.
        QTRY_COMPARE_WITH_TIMEOUT(qr->property("status").toInt(), 1, 10000);
        shoot(QStringLiteral("long-image-light"));
        AppScreenMedia::setTheme(Brightness::dark);
        shoot(QStringLiteral("long-image-dark"));

        // A fixed time in milliseconds, since the saved files are named by it.
        qint64 now = 1765700000000;
        LongImagePageState::setClockForTest([&now] { return now; });
        // The sheet's tap rule has a clock of its own; giving both the same variable lets one
        // change move them together.
        ShareWidgetState::setClockForTest([&now] { return now; });
        auto *pageState
            = findIn(window(), QStringLiteral("longImagePage"))->property("pageState").value<LongImagePageState *>();
        QVERIFY(pageState);
        // A change of the image path marks a fresh capture, so counting it tells whether the
        // second save made one.
        QSignalSpy captured(pageState, &LongImagePageState::imagePathChanged);
        QSignalSpy saved(pageState, &LongImagePageState::saveFinished);
        QQuickItem *save = findIn(window(), QStringLiteral("shareItem_%1").arg(int(SharePlatform::buildImage)));
        tap(window(), save);
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
        QCOMPARE(QZToastUtils::instance()->msg(), QStringLiteral("保存成功,存放在下载目录"));
        // More than the 1000 ms that the tap rule asks for, so the second tap counts. It also
        // gives the second file its own name, ending in 1500.
        now += 1500;
        tap(window(), save);
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 10000);
        // Two saves but one capture: the second save reuses the picture that the first one made.
        QCOMPARE(captured.size(), 1);
        const QStringList files = QDir(m_downloads.path()).entryList(QDir::Files, QDir::Name);
        // The whole folder is compared, sorted by name, so a stray or leftover file would fail
        // here too.
        QCOMPARE(files, (QStringList { "1765700000000.png", "1765700001500.png" }));
        for (const QString &file : files) {
            QImageReader reader(m_downloads.filePath(file));
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage image = reader.read();
            QVERIFY(!image.isNull());
            // The picture must be taller than wide, as a strip of ten entries is; a capture of a
            // mere part could fail this.
            QVERIFY(image.height() > image.width());
        }
        QFile::copy(m_downloads.filePath(files[0]),
            TestSupport::shotDir(QStringLiteral("share-shots")) + QStringLiteral("/long-image-saved.png"));
        // The sheet stays open: "取消" closes the whole page.
        QVERIFY(findIn(window(), QStringLiteral("longImagePage")));
        tap(window(), findIn(window(), QStringLiteral("shareCancel")));
        QTRY_VERIFY(!findIn(window(), QStringLiteral("longImagePage")));
    }

    // The long image's preview scrolls by the wheel, a mouse's notches or a trackpad's steps, down
    // to the QR code at the picture's foot; wheel steps and a drag past its end move nothing of the
    // topic page under the sheet, neither while the sheet is up nor once it has closed.
    void longImagePreviewScrollsAlone_data()
    {
        // Both rows run the same steps; only the kind of wheel event differs.
        QTest::addColumn<bool>("trackpad");
        QTest::newRow("mouse wheel") << false;
        QTest::newRow("trackpad") << true;
    }
    void longImagePreviewScrollsAlone()
    {
        // The choice is used by step() below and for the begin and end of the trackpad gesture.
        QFETCH(bool, trackpad);
        // The client's window at its smallest.
        m_scene->resize(QSize(500, 700));
        Navigation::instance().openSubject(
            QVariant::fromValue(TopicBeanData(1001, QString())), false, true, int(TrackPage::discovery));
        m_scene->settle();
        QQuickItem *page = findIn(window(), QStringLiteral("subjectDetailPage"));
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(state->vm()->topicDetail() && !state->vm()->isLoading(), 10000);
        // The starting positions mean something only once the page has stopped moving by itself.
        QTRY_VERIFY_WITH_TIMEOUT(flickablesAtRest(page), 5000);
        // The positions to hold: each later stage compares the topic page with this list.
        const QList<QPointF> under = scrollPositions(page);
        // With an empty list the comparisons below would pass without testing anything.
        QVERIFY(!under.isEmpty());

        tap(window(), findIn(window(), QStringLiteral("subjectLongImageButton")));
        QQuickItem *preview = nullptr;
        // The lookup is assigned inside the condition, so each poll tries again and the last
        // result stays in the variable.
        QTRY_VERIFY_WITH_TIMEOUT((preview = findIn(window(), QStringLiteral("longImagePreview"))), 10000);
        QQuickItem *qr = findIn(window(), QStringLiteral("longImageQr"));
        QVERIFY(qr);
        QTRY_COMPARE_WITH_TIMEOUT(qr->property("status").toInt(), 1, 10000);
        // The content has to be well taller than the view, by more than 200, or there would be
        // nothing to scroll before the end is reached.
        QTRY_VERIFY(preview->property("contentHeight").toReal() > preview->height() + 200);
        // Measured in scene coordinates at each call, so it can be compared with the QR code
        // inside the scrolled content.
        const auto previewRect
            = [preview] { return preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height())); };
        // True only when the whole code is in view; a code half cut off does not count.
        const auto qrShown
            = [&] { return previewRect().contains(qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()))); };
        // The code starts out of view, otherwise the scrolling below would prove nothing.
        QVERIFY(!qrShown());
        QCOMPARE(preview->property("contentY").toReal(), 0.0);

        // One fixed point for wheel and drag alike. It is over the preview, with the topic page
        // lying underneath.
        const QPointF over = previewRect().center();
        const auto step = [&](int sign) {
            if (trackpad) {
                // A trackpad sends small pixel steps, here 40 at a time.
                m_scene->trackpadStep(over, QPointF(0, sign * 40));
            } else {
                // A mouse sends angles in eighths of a degree: 120 is one notch of 15 degrees. A
                // negative sign scrolls down in both cases.
                m_scene->wheel(over, QPoint(0, sign * 120));
            }
        };
        if (trackpad) {
            // Trackpad steps belong to one gesture, so they have to lie between this begin and the
            // matching end.
            m_scene->trackpadBegin(over);
        }
        // Down to the QR code, then on past the end.
        for (int i = 0; i < 80 && !qrShown(); ++i) {
            step(-1);
            // A short pause lets the view take up each step before qrShown() measures again; the
            // cap of 80 steps keeps a stuck preview from looping forever.
            QTest::qWait(20);
        }
        // Scrolling may still be running when the loop ends. On failure the message tells how far
        // the preview got.
        QTRY_VERIFY2_WITH_TIMEOUT(qrShown(),
            qPrintable(QStringLiteral("preview at %1 of %2")
                           .arg(preview->property("contentY").toReal())
                           .arg(preview->property("contentHeight").toReal())),
            5000);
        // These steps find the preview at its end. This is where a wheel event it did not take
        // would pass on to the page below.
        for (int i = 0; i < 10; ++i) {
            step(-1);
        }
        if (trackpad) {
            m_scene->trackpadEnd(over);
        }
        // Waits for the whole window, not just the preview, because a leaked step would show as
        // movement in the topic page.
        QTRY_VERIFY_WITH_TIMEOUT(flickablesAtRest(window()->contentItem()), 5000);
        QVERIFY(qrShown());
        // Compared as exact positions: even a shift by a single step counts as a leak.
        QCOMPARE(scrollPositions(page), under);

        // A drag up past the preview's end, then drags down until one runs past its top.
        const auto drag = [&](int dy) {
            // A positive distance pulls the content down, towards the preview's top; a negative
            // one pushes it up.
            m_scene->drag(over, over + QPointF(0, dy));
            QTRY_VERIFY_WITH_TIMEOUT(flickablesAtRest(window()->contentItem()), 5000);
        };
        drag(-200);
        QCOMPARE(scrollPositions(page), under);
        // Pulls back 200 at a time until the top is reached, ten times at most.
        for (int i = 0; i < 10 && preview->property("contentY").toReal() > 0; ++i) {
            drag(200);
        }
        // One more pull from the very top, where the drag has nothing left to move in the preview.
        drag(200);
        QCOMPARE(preview->property("contentY").toReal(), 0.0);
        QCOMPARE(scrollPositions(page), under);

        tap(window(), findIn(window(), QStringLiteral("shareCancel")));
        QTRY_VERIFY(!findIn(window(), QStringLiteral("longImagePage")));
        QTRY_VERIFY_WITH_TIMEOUT(flickablesAtRest(page), 5000);
        // Checked again after closing, since a movement held back while the sheet was up could be
        // let out now.
        QCOMPARE(scrollPositions(page), under);
    }

    // The saved picture has the picture's own size whatever the window: a narrow and a wide window
    // save the same size, its own width at the window's pixel ratio and as high as its content,
    // with the timeline card across it. The page sits below the title bar and fills the rest.
    void longImageSizeIndependentOfWindow()
    {
        // Fetches the data directly, so the page can be opened twice without going through the
        // topic page.
        const std::optional<std::shared_ptr<PicShareInfo>> info
            = TestSupport::awaitFor(getShareInfo(QStringLiteral("1001")), 10000);
        // Both levels can be empty: the awaited result and the pointer inside it.
        QVERIFY(info && *info);
        // The pages' area under the title bar.
        const qreal top = m_scene->pageArea()->mapToScene(QPointF(0, 0)).y();
        // With no title bar above, the position checks below would hold even for a page that
        // covered it.
        QVERIFY(top > 0);
        // The picture's file is named by this clock, and the cache keeps a name it already has: a
        // fixed start would hand this run the picture an earlier run saved.
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Each reading is one millisecond later than the last, so the two saves cannot share a
        // file name.
        LongImagePageState::setClockForTest([&now] { return now++; });

        QList<QSize> saved;
        for (const QSize size : { QSize(500, 860), QSize(1400, 940) }) {
            m_scene->resize(size);
            // Opens the page straight from the data; the new size is already set, so the page is
            // laid out for it from the start.
            QVERIFY(LongImagePageState::open(window()->contentItem(), **info));
            QQuickItem *page = nullptr;
            QTRY_VERIFY((page = findIn(window(), QStringLiteral("longImagePage"))));
            // Polled, because the page may still be moving into place when it is first found.
            QTRY_COMPARE(page->mapToScene(QPointF(0, 0)).y(), top);
            // What is left under the title bar: the window's height less its top offset.
            QCOMPARE(page->height(), size.height() - top);
            QCOMPARE(page->width(), qreal(size.width()));
            QQuickItem *sheet = findIn(window(), QStringLiteral("longImageSheet"));
            QVERIFY(sheet);
            // The sheet's lower edge has to meet the window's lower edge at either size.
            QCOMPARE(sheet->mapToScene(QPointF(0, sheet->height())).y(), qreal(size.height()));

            QQuickItem *picture = findIn(window(), QStringLiteral("longImagePicture"));
            QVERIFY(picture);
            // The width is a constant and does not depend on the window, which is what makes the
            // two saves comparable.
            QCOMPARE(picture->width(), qreal(LongImagePageState::kPictureWidth));
            QQuickItem *card = findIn(window(), QStringLiteral("longImageCard"));
            QVERIFY(card);
            // The save below captures the picture as it stands, so the QR code has to be loaded by
            // then.
            QTRY_COMPARE_WITH_TIMEOUT(
                findIn(window(), QStringLiteral("longImageQr"))->property("status").toInt(), 1, 10000);
            shoot(QStringLiteral("long-image-%1x%2").arg(size.width()).arg(size.height()));

            auto *pageState = page->property("pageState").value<LongImagePageState *>();
            QSignalSpy done(pageState, &LongImagePageState::saveFinished);
            tap(window(), findIn(window(), QStringLiteral("shareItem_%1").arg(int(SharePlatform::buildImage))));
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
            // The signal's first argument is the path of the saved file, and the checks read the
            // file itself.
            const QImage image(done[0][0].toString());
            QVERIFY(!image.isNull());
            const qreal dpr = window()->effectiveDevicePixelRatio();
            // Rounded up to whole pixels: a height of 1000.4 at ratio 2 is 2000.8 and so gives
            // 2001.
            QCOMPARE(image.size(), QSize(qCeil(picture->width() * dpr), qCeil(picture->height() * dpr)));
            // Filled: the white card reaches 20 from the right edge (below its top row of text), and
            // the purple background shows right beside it.
            const QPointF inCard = card->mapToItem(picture, QPointF(card->width() - 8, 12));
            // The point is in the picture's units and the image in device pixels, hence the
            // factor. It lies 8 in from the card's right edge and 12 below its top.
            const QColor cardColour = image.pixelColor((inCard * dpr).toPoint());
            // Nearly white rather than exactly white, which leaves room for slight tints.
            QVERIFY2(cardColour.lightness() > 240, qPrintable(cardColour.name()));
            // The half unit on top of 20 allows for rounding in the layout.
            QVERIFY(card->mapToItem(picture, QPointF(card->width(), 0)).x() >= picture->width() - 20.5);
            saved << image.size();
            const QString copy = TestSupport::shotDir(QStringLiteral("share-shots"))
                + QStringLiteral("/long-image-saved-%1.png").arg(size.width());
            // QFile::copy() does not overwrite, so a copy from an earlier run has to go first.
            QFile::remove(copy);
            QFile::copy(done[0][0].toString(), copy);

            // The page must be gone before the next round, or findIn() could return the old one.
            tap(window(), findIn(window(), QStringLiteral("shareCancel")));
            QTRY_VERIFY(!findIn(window(), QStringLiteral("longImagePage")));
        }
        // The aim of the test: 500 x 860 and 1400 x 940 give the same image size.
        QCOMPARE(saved[0], saved[1]);
    }

    // No decoration covers text: for every count of entries that shows a decoration, with the
    // offsets at both ends of their draw, and for titles of every length, each shown decoration
    // (the card's and the header's drawing) lies clear of every text drawn in the picture (the
    // saved picture is a capture of it), of the logo and of the timeline's dots, and each finds a
    // place where there is room. Drawn, the picture under every text is plain background: with the
    // texts hidden, no edge of a drawing runs through where they were.
    void longImageDecorationsCoverNoText_data()
    {
        // "highest" picks the end of the draw for the offsets. A null title keeps the one from the
        // fixture, and headShown tells whether the header still has room for its drawing.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("highest");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("headShown");
        // The fixture's title, "神舟二十号载人飞行", which the header's drawing ran through.
        for (const int n : { 1, 3, 5, 6, 10 }) {
            // By the slot rule these counts show 1, 1, 2, 3 and 4 decorations, so each number from
            // one to four occurs.
            QTest::addRow("%d entries, lowest offsets", n) << n << false << QString() << true;
            QTest::addRow("%d entries, highest offsets", n) << n << true << QString() << true;
        }
        QTest::addRow("short title") << 3 << false << QStringLiteral("两会") << true;
        // Empty but not null, so it does replace the fixture's title; a null string would leave
        // that in place.
        QTest::addRow("no title") << 1 << false << QStringLiteral("") << true;
        // A title across the whole header leaves the drawing no room: it is left out.
        QTest::addRow("long title") << 10 << true
                                    << QStringLiteral("神舟二十号载人飞行乘组在轨半年的每一个关键节点与返回") << false;
    }
    void longImageDecorationsCoverNoText()
    {
        QFETCH(int, entries);
        QFETCH(bool, highest);
        QFETCH(QString, title);
        QFETCH(bool, headShown);
        const std::optional<std::shared_ptr<PicShareInfo>> info
            = TestSupport::awaitFor(getShareInfo(QStringLiteral("1001")), 10000);
        // Ten feeds are needed for the largest row. With fewer, the resize below would add blank
        // ones instead of cutting.
        QVERIFY(info && *info && (*info)->feeds && int((*info)->feeds->size()) >= 10);
        // The row's changes are made to a copy of the fetched data.
        PicShareInfo trimmed = **info;
        trimmed.feeds->resize(size_t(entries));
        // Tests for null and not for empty, so that the "no title" row can set an empty one.
        if (!title.isNull()) {
            trimmed.topic->title = title;
        }
        // Answers each draw with one end of its range, 0 or bound - 1. It must be set before the
        // page is opened, as the offsets are drawn for the page.
        LongImagePageState::setRandomForTest([highest](int bound) { return highest ? bound - 1 : 0; });
        QVERIFY(LongImagePageState::open(window()->contentItem(), trimmed));
        QQuickItem *picture = nullptr;
        QTRY_VERIFY((picture = findIn(window(), QStringLiteral("longImagePicture"))));
        // Waits until the entries exist, since the decorations are placed around them.
        QTRY_COMPARE(TestSupport::visibleItems(picture, QStringLiteral("longImageEntry")).size(), entries);

        // Areas to keep clear, in the picture's coordinates: texts, dots and the logo. textItems
        // holds the texts alone, because they get hidden later.
        QList<QRectF> texts;
        QList<QQuickItem *> textItems;
        // A std::function, because the lambda calls itself for the children.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            // A hidden item hides its children as well, so the whole branch is skipped.
            if (!item->isVisible()) {
                return;
            }
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                // Uses the size of the drawn text and not of the item, which may be wider than its
                // words and would forbid free space.
                texts << item->mapRectToItem(picture,
                    QRectF(0, 0, item->property("contentWidth").toReal(), item->property("contentHeight").toReal()));
                textItems << item;
            } else if (item->objectName() == QLatin1String("longImageEntry")) {
                // The dot: the entry's first child.
                QQuickItem *dot = item->childItems().value(0);
                texts << dot->mapRectToItem(picture, QRectF(0, 0, dot->width(), dot->height()));
            } else if (item->inherits("QQuickImage")
                && item->property("source").toUrl().fileName() == QLatin1String("img_app_normal.svg")) {
                // The logo, its name drawn in it.
                texts << item->mapRectToItem(
                    picture, QRectF(0, 0, item->property("paintedWidth").toReal(), item->height()));
            }
            // Goes on below matched items too: an entry gives its dot here and its texts through
            // its children.
            for (QQuickItem *child : item->childItems()) {
                collect(child);
            }
        };
        // The header's drawing plus the slots that the rule shows: ten entries give 4 + 1 = 5, or
        // 4 when the title leaves no room.
        int expected = headShown ? 1 : 0;
        for (int i = 0; i < 4; ++i) {
            expected += LongImagePageState::decorationShown(i, entries) ? 1 : 0;
        }
        const QStringList names { QStringLiteral("longImageDecoration0"), QStringLiteral("longImageDecoration1"),
            QStringLiteral("longImageDecoration2"), QStringLiteral("longImageDecoration3"),
            QStringLiteral("longImageHeadDecoration") };
        // What is drawn once the picture has settled (the saved picture is a capture of it).
        QList<QRectF> decorations;
        QString covered;
        // Collects everything anew at each call, because layout can still move items between
        // polls. It passes when the expected number is drawn and none touches a text or leaves the
        // picture.
        const auto check = [&] {
            texts.clear();
            textItems.clear();
            decorations.clear();
            covered.clear();
            collect(picture);
            for (const QString &name : names) {
                const QList<QQuickItem *> found = TestSupport::visibleItems(picture, name);
                if (!found.isEmpty()) {
                    decorations << found.first()->mapRectToItem(
                        picture, QRectF(0, 0, found.first()->width(), found.first()->height()));
                }
            }
            const QRectF whole(0, 0, picture->width(), picture->height());
            for (const QRectF &decoration : std::as_const(decorations)) {
                for (const QRectF &text : std::as_const(texts)) {
                    // Reaching outside the picture counts as a failure as well, since the capture
                    // would cut the drawing off.
                    if (decoration.intersects(text) || !whole.contains(decoration)) {
                        // Kept as text so that a failure names the two areas; a later hit replaces
                        // an earlier one.
                        covered = QStringLiteral("decoration at %1,%2 covers %3,%4 %5x%6 or leaves %7x%8")
                                      .arg(decoration.x())
                                      .arg(decoration.y())
                                      .arg(text.x())
                                      .arg(text.y())
                                      .arg(text.width())
                                      .arg(text.height())
                                      .arg(whole.width())
                                      .arg(whole.height());
                    }
                }
            }
            // The count matters too: a decoration that was simply left out would otherwise pass as
            // clear of the text.
            return decorations.size() == expected && covered.isEmpty();
        };
        // Only waits for the layout to settle. The verdict comes from the last check() below,
        // which has a message for a failure.
        QTest::qWaitFor(check, 5000);
        // Drawn without its texts: where each text was, only plain background (gradients and
        // soft tints, no edge steeper than a drawing's antialiased rim would leave).
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(picture), 10000);
        QTest::qWait(200);
        // Collected again after the wait, so that the areas belong to the picture about to be
        // grabbed.
        texts.clear();
        textItems.clear();
        collect(picture);
        for (QQuickItem *text : std::as_const(textItems)) {
            // Opacity and not visibility: a transparent item keeps its place, so the layout and
            // the decorations stay as they were.
            text->setOpacity(0);
        }
        // The grab is delivered later; the shared pointer keeps the result alive until its ready
        // signal has come.
        QSharedPointer<QQuickItemGrabResult> grab = picture->grabToImage();
        QVERIFY(grab);
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 10000);
        const QImage bare = grab->image().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!bare.isNull());
        // Pixels per unit, taken from the image itself, so it holds at any device pixel ratio.
        const qreal ratio = bare.width() / picture->width();
        // The largest difference in one colour channel: from (200, 180, 255) to (190, 120, 250)
        // the differences are 10, 60 and 5, so the step is 60.
        const auto step = [](QRgb a, QRgb b) {
            return std::max(
                { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
        };
        // Runs over the texts only; dots and the logo were left visible and have edges of their
        // own.
        for (qsizetype t = 0; t < textItems.size(); ++t) {
            QQuickItem *item = textItems[t];
            const QRectF area = item->mapRectToItem(picture,
                QRectF(0, 0, item->property("contentWidth").toReal(), item->property("contentHeight").toReal()));
            // Grown to whole pixels, then cut to the image so that no pixel outside it is read.
            const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & bare.rect();
            int steepest = 0;
            QPoint at;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    const QRgb here = bare.pixel(x, y);
                    // Compares each pixel with its right and lower neighbour, which covers each
                    // adjacent pair once. At the last column or row the value is 0, so an edge
                    // just outside the text does not count.
                    const int d = std::max(x < pixels.right() ? step(here, bare.pixel(x + 1, y)) : 0,
                        y < pixels.bottom() ? step(here, bare.pixel(x, y + 1)) : 0);
                    if (d > steepest) {
                        steepest = d;
                        // The place of the steepest edge is kept for the message.
                        at = QPoint(x, y);
                    }
                }
            }
            // The limit lies above the slow change of a gradient or tint and below the jump at a
            // drawing's rim.
            QVERIFY2(steepest < 48,
                qPrintable(QStringLiteral("under \"%1\": an edge of %2 at %3,%4")
                               .arg(item->property("text").toString().left(20))
                               .arg(steepest)
                               .arg(at.x() / ratio)
                               .arg(at.y() / ratio)));
        }
        for (QQuickItem *text : std::as_const(textItems)) {
            // The texts have to be back before the last check and the screenshot.
            text->setOpacity(1);
        }

        // This is the check that decides; on failure it gives the number found, the number
        // expected and the last overlap.
        QVERIFY2(check(),
            qPrintable(QStringLiteral("%1 of %2 decorations; %3").arg(decorations.size()).arg(expected).arg(covered)));
        // Guards against an empty pass: if the texts had not been found, nothing could overlap
        // them. With ten entries there must be more than 20 areas.
        QVERIFY(texts.size() > 2 * entries);
        // Ten entries show all four slots, so this is the count worth a picture.
        if (entries == 10) {
            shoot(
                highest ? QStringLiteral("long-image-decorations-high") : QStringLiteral("long-image-decorations-low"));
        }

        tap(window(), findIn(window(), QStringLiteral("shareCancel")));
        QTRY_VERIFY(!findIn(window(), QStringLiteral("longImagePage")));
    }

    // A failed fetch toasts the failure's text; an empty reply the network text; neither opens.
    void longImageFailures_data()
    {
        // "status" is the HTTP status of the reply, apart from the status inside the body. An
        // empty toast text here means that any message will do, as long as there is one.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        // The reply itself reports success and lacks only the data.
        QTest::newRow("no data") << QByteArray(R"({"status":200,"message":"成功"})") << 200
                                 << "网络开小差了，刷新试试～";
        // HTTP succeeds with 200 and the failure is in the body, so a check of the transport alone
        // would miss it.
        QTest::newRow("status 500") << QByteArray(R"({"status":500,"message":"服务繁忙"})") << 200 << "";
    }

    void longImageFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, toast);
        // Takes the place of the fixture's reply for this address; init() starts a new server, so
        // it ends with the row.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/incidentTopic/v1/picShareInfo"),
            FakeBackend::Reply::json(body, status));
        // The state is used without its page: the window's content item is enough for it to open
        // from.
        SubjectDetailPageState state;
        state.setTopic(TopicBeanData(1001, QString()));
        // The signal comes on failure as well, so the test can wait for it and then check that its
        // flag is false.
        QSignalSpy finished(&state, &SubjectDetailPageState::picShareFinished);
        state.buildPicShare(window()->contentItem());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!finished[0][0].toBool());
        // The loading flag has to be cleared on failure too, or later taps on the button would be
        // ignored as repeats.
        QVERIFY(!state.isLoadingPicShare());
        // Checked for both rows: a failure must not pass without a message.
        QVERIFY(!QZToastUtils::instance()->msg().isEmpty());
        if (!toast.isEmpty()) {
            QCOMPARE(QZToastUtils::instance()->msg(), toast);
        }
        // Comes after the finished signal, when a page would have been asked for.
        QVERIFY(!findIn(window(), QStringLiteral("longImagePage")));
    }
};

// Supplies the main function with its event loop; the moc output for the class is included after
// it.
QTEST_MAIN(TestShareScreens)
#include "tst_share_screens.moc"
