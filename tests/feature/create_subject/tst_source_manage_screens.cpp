// The content sources page and its two sheets in the client's window: pushed by route name on the real
// navigator against the fake back end with the sample back end's source routes. A source added
// through both sheets is created, shown in its check and followed after the poll; a failed source
// deletes at once, others ask first. Screenshots in both themes land in
// <build>/tests/feature/create_subject/source-shots/ for review, with the created-topics list.
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/create_subject/create_list_view_model.h"
#include "feature/create_subject/create_subject_util.h"
#include "feature/create_subject/source_manage_vm.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/route_arguments.h"
#include "source_folder.h"
#include "source_routes.h"
#include "test_support.h"
#include "track_records.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

// Drives the real pages through the window as a user would: a test pushes a route, finds items by
// name, taps or types, then compares what is visible and what the fake back end received. init()
// gives each test row a fresh server, session and host setting, and cleanup() undoes them together
// with the theme and the clipboard, which are shared by the whole process. Answers arrive through
// the event loop, so steps that depend on one wait with the QTRY macros, while checks that nothing
// happens first let the loop run for a fixed time. The screenshots are only saved, not compared
// with reference images.
class TestSourceManageScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL, so it is created after the server has started and reset
    // before the server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("source-shots")); }

    // Looks through every top-level Qt Quick window, so an item is found whichever window it is
    // shown in; windows of other kinds are skipped by the cast.
    static QList<QQuickItem *> allVisible(const QString &name)
    {
        QList<QQuickItem *> out;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                out << TestSupport::visibleItems(quick->contentItem(), name);
            }
        }
        return out;
    }
    // Gives a null pointer when nothing visible has the name, which is what the absence checks
    // rely on. A caller that uses the item must already have waited for it.
    static QQuickItem *findAnywhere(const QString &name) { return allVisible(name).value(0); }

    // Clicks the item's centre, converted to window coordinates: an unscaled 40 by 20 item placed
    // at (100, 50) is clicked at (120, 60). The item must not be null and must be in a window.
    static void tap(QQuickItem *item)
    {
        QTest::mouseClick(item->window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // An absent item reads as an empty string, so a QTRY comparison can keep calling this before
    // the item has appeared.
    static QString textOf(const QString &name)
    {
        QQuickItem *item = findAnywhere(name);
        return item ? item->property("text").toString() : QString();
    }

    // Collects the texts anew on each call, so a retried check sees what a poll's answer has
    // changed on the cards.
    static QStringList cardTexts()
    {
        QStringList out;
        for (QQuickItem *item : allVisible(QStringLiteral("sourceManageContent"))) {
            out << item->property("text").toString();
        }
        return out;
    }

    void shoot(QQuickWindow *window, const QString &name)
    {
        // Gives running animations 300 ms, then waits up to 10 seconds for the images, so that the
        // picture does not catch a half-loaded page.
        TestSupport::spin(300);
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(window->contentItem()), 10000);
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The created-topics list of the sample back end in the client's narrowest window, its five cards
    // shown.
    void openCreatedTopics(SceneHarness &nav)
    {
        QVERIFY(nav.navigator()->pushNamed(QStringLiteral("CreateSubjectListPage")));
        nav.settle();
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("createSubjectCard")).size(), 5, 10000);
    }

private Q_SLOTS:
    // Runs once before all tests and waits for the preferences to be ready, since the pages are
    // only built afterwards.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        // The session model is replaced before the login, so the login applies to the fresh model
        // and its in-memory store.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        loginForTest(true);
        // Fixes the connectivity answer to Wi-Fi, so the result does not depend on the network of
        // the machine running the tests.
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        // This object is a singleton that outlives a test, so it is reset to keep one row's state
        // out of the next.
        CreateSubjectUtil::get().resetForTest();
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        installSourceRoutes(*m_server, SourceFolder::sampleFixtures());
        // Fixtures and routes are in place before the server starts, and the base URL is read only
        // after the start has succeeded.
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // Qt Test calls this after a failed test too, so a row that stops halfway leaves neither the
    // dark theme nor a copied link behind. A leftover link could otherwise be offered by the link
    // sheet in a later row.
    void cleanup()
    {
        AppScreenMedia::setTheme(Brightness::light);
        QGuiApplication::clipboard()->clear();
        m_hosts.reset();
        delete m_server;
    }

    // createdTopics_data() reuses these rows, so renaming the "dark" column means changing the
    // QFETCH in both tests.
    void addAndDeleteSources_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One continuous scenario whose stages build on each other: three cards at first, four after
    // the add, three again after the failed source is deleted. A stage moved or removed changes
    // the counts expected by those after it.
    void addAndDeleteSources()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Set before the window is created, so the page is built in the theme that the screenshot
        // names carry.
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SceneHarness nav(QSize(500, 800));

        AddSourceTip tip;
        SourceManagerPageArgument argument;
        argument.topicId = 10021;
        // The page gets the address of this local object and reports through it: sourceAdded is
        // read from it once the link has been added.
        argument.tip = &tip;
        QVERIFY(nav.navigator()->pushNamed(QStringLiteral("sourceManagerPageRouter"), QVariant::fromValue(argument)));
        nav.settle();
        QQuickItem *page = findAnywhere(QStringLiteral("sourceManagePage"));
        QVERIFY(page);
        // The view model is found in the page's own object tree, which lets the test shorten the
        // wait between polls to 100 ms and reach the end of a check quickly.
        auto *vm = page->findChild<SourceManageVM *>();
        QVERIFY(vm);
        vm->setPollInterval(100);

        // The fixture's three sources: followed, in its check (followed after a poll), failed.
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("sourceManageCard")).size(), 3, 10000);
        QVERIFY(findAnywhere(QStringLiteral("sourceManageAdd")));
        QCOMPARE(
            findAnywhere(QStringLiteral("sourceManageCount"))->property("text").toString(), QStringLiteral("（3/5）"));
        QVERIFY(cardTexts().contains(QStringLiteral("链接检测中...")));
        QVERIFY(cardTexts().contains(QStringLiteral("账号已注销，无法继续追踪")));
        shoot(nav.window(), QStringLiteral("sources-checking-") + theme);
        // The name replaces the checking text only once a poll's answer has reached the card, so
        // this wait covers the whole poll loop.
        QTRY_VERIFY_WITH_TIMEOUT(cardTexts().contains(QStringLiteral("视频号·新增账号")), 10000);
        QVERIFY(!findAnywhere(QStringLiteral("sourceManageLoading")));
        shoot(nav.window(), QStringLiteral("sources-") + theme);

        // Add: the platform sheet, then the link sheet with the clipboard's link offered.
        QGuiApplication::clipboard()->setText(QStringLiteral("分享一个博主 https://weibo.example/u/2046 快来看看"));
        tap(findAnywhere(QStringLiteral("sourceManageAdd")));
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("addPlatformTile")).size(), 6, 10000);
        shoot(nav.window(), QStringLiteral("platforms-") + theme);
        // The first tile belongs to the platform whose mapping id is "3", which the create request
        // is checked for further down.
        tap(allVisible(QStringLiteral("addPlatformTile")).value(0));
        QQuickItem *bubble = nullptr;
        // The assignment inside the condition keeps the item found by the last try, so the tap
        // below needs no second search.
        QTRY_VERIFY((bubble = findAnywhere(QStringLiteral("addContentLinkBubble"))));
        QCOMPARE(findAnywhere(QStringLiteral("addContentLinkRecommend"))->property("text").toString(),
            QStringLiteral("https://weibo.example/u/2046"));
        QVERIFY(findAnywhere(QStringLiteral("addContentLinkTips"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral("复制链接")));
        shoot(nav.window(), QStringLiteral("link-") + theme);
        // Tapping the bubble copies the link into the field and empties the clipboard; both are
        // checked straight away, without waiting for an answer from the back end.
        tap(bubble);
        QCOMPARE(findAnywhere(QStringLiteral("addContentLinkInput"))->property("text").toString(),
            QStringLiteral("https://weibo.example/u/2046"));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        tap(findAnywhere(QStringLiteral("addContentLinkConfirm")));
        // Confirming sends a request, and only its success closes the link sheet and then the
        // platform sheet under it, hence the longer wait for the first.
        QTRY_VERIFY_WITH_TIMEOUT(!findAnywhere(QStringLiteral("addContentLinkDialog")), 10000);
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addPlatformDialog")));
        const auto created = m_server->requestsTo(QStringLiteral("/tarvo/source/v1/create"));
        QCOMPARE(created.size(), 1);
        QVERIFY(created[0].body.contains("\"platform_list_id_mapping\":\"3\""));
        QVERIFY(created[0].body.contains("\"profile_url\":\"https://weibo.example/u/2046\""));
        QVERIFY(tip.sourceAdded);
        // Two separate waits: the fourth card appears with the answer to the create request, but
        // its account name arrives only with a later poll.
        QTRY_COMPARE(allVisible(QStringLiteral("sourceManageCard")).size(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(cardTexts().contains(QStringLiteral("微博·新增账号")), 10000);

        // The same link again: the sheet stays open with the duplicate message.
        tap(findAnywhere(QStringLiteral("sourceManageAdd")));
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("addPlatformTile")).size(), 6, 10000);
        tap(allVisible(QStringLiteral("addPlatformTile")).value(0));
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findAnywhere(QStringLiteral("addContentLinkInput"))));
        // The clipboard is empty by now, so there is no link to take over and the text is set
        // directly. Typing with real key events is tested in linkSheetKeys().
        input->setProperty("text", QStringLiteral("https://weibo.example/u/2046"));
        tap(findAnywhere(QStringLiteral("addContentLinkConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(
            textOf(QStringLiteral("addContentLinkError")), QStringLiteral("已添加过相同的链接,请重新添加~"), 10000);
        shoot(nav.window(), QStringLiteral("link-duplicate-") + theme);
        // A refused link leaves both sheets open. Cancelling closes only the upper one, so the
        // platform sheet has to be dismissed separately before the cards can be tapped again.
        tap(findAnywhere(QStringLiteral("addContentLinkCancel")));
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addContentLinkDialog")));
        QVERIFY(findAnywhere(QStringLiteral("addPlatformDialog")));
        QTest::mouseClick(nav.window(), Qt::LeftButton, {}, QPoint(195, 40)); // on the dimmed page above
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addPlatformDialog")));

        // The failed source goes at once; a followed one asks first.
        const int before = m_server->requestsTo(QStringLiteral("/tarvo/source/v1/delete")).size();
        QList<QQuickItem *> cards = allVisible(QStringLiteral("sourceManageCard"));
        QQuickItem *failed = nullptr;
        // The failed source is recognised by its status 2 rather than by its position, so the
        // order of the cards does not matter here.
        for (QQuickItem *card : cards) {
            if (card->property("source").value<SourceManageCardView>().status == 2) {
                failed = card;
            }
        }
        QVERIFY(failed);
        tap(TestSupport::visibleItems(failed, QStringLiteral("sourceManageDelete")).value(0));
        // The card disappears and exactly one request is sent without any confirmation being
        // tapped.
        QTRY_COMPARE(allVisible(QStringLiteral("sourceManageCard")).size(), 3);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/source/v1/delete")).size(), before + 1);
        tap(TestSupport::visibleItems(
            allVisible(QStringLiteral("sourceManageCard")).value(0), QStringLiteral("sourceManageDelete"))
                .value(0));
        // Nothing can be waited for when no request is expected, so 400 ms pass to let a wrongly
        // sent one arrive. The count must stay at the one deletion made before, with the
        // confirmation still open for the screenshot.
        TestSupport::spin(400);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/source/v1/delete")).size(), before + 1);
        shoot(nav.window(), QStringLiteral("delete-confirm-") + theme);
    }

    // Ids above 2^53 cross the page as text: the list asks for the topic and a failed source's
    // delete sends both ids exactly.
    void deleteSendsExactIds()
    {
        // 2^53 is 9007199254740992, and above it a double cannot hold odd integers. Passed through
        // a JavaScript number, this id would become 9007199254740992 and the topic id
        // 9007199254740995 would become 9007199254740996, so both odd values reveal any rounding.
        const QByteArray sourceId("9007199254740993");
        // Takes the place of the sample list with a single source. Its status 2 means failed, so
        // the tap on delete sends the request without asking first.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/source/v1/list"),
            FakeBackend::Reply::envelope("{\"sources\":[{\"status\":2,\"source_x_id\":" + sourceId
                + ",\"icon\":\"\",\"name\":\"long\",\"err_msg\":\"gone\",\"platform_name\":\"weibo\","
                  "\"url\":\"https://weibo.example/long\"}]}"));
        SceneHarness nav(QSize(500, 800));
        AddSourceTip tip;
        SourceManagerPageArgument argument;
        argument.topicId = 9007199254740995LL;
        argument.tip = &tip;
        QVERIFY(nav.navigator()->pushNamed(QStringLiteral("sourceManagerPageRouter"), QVariant::fromValue(argument)));
        nav.settle();
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("sourceManageCard")).size(), 1, 10000);
        QCOMPARE(
            m_server->requestsTo(QStringLiteral("/tarvo/source/v1/list")).last().queryValue(QStringLiteral("topic_id")),
            QStringLiteral("9007199254740995"));

        tap(TestSupport::visibleItems(
            allVisible(QStringLiteral("sourceManageCard")).value(0), QStringLiteral("sourceManageDelete"))
                .value(0));
        const QString deletePath = QStringLiteral("/tarvo/source/v1/delete");
        QTRY_COMPARE(m_server->requestsTo(deletePath).size(), 1);
        const QByteArray body = m_server->requestsTo(deletePath)[0].body;
        // The body is passed as the failure message, so a rounded id can be read directly from the
        // test output.
        QVERIFY2(body.contains("\"topic_id\":9007199254740995"), body.constData());
        QVERIFY2(body.contains("\"source_x_id\":" + sourceId), body.constData());
    }

    // Qt reports Return and the keypad's Enter as different key codes, so a handler for one does
    // not cover the other and each gets its own row.
    void linkSheetKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("link");
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringLiteral("https://weibo.example/u/4096");
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << QStringLiteral("https://weibo.example/u/8192");
    }
    // The link sheet over the platform sheet: Enter in the field does what "确定" does, and only
    // while "确定" can be tapped; Escape does what "取消" does, so it closes the link sheet alone and
    // not while a link is being added.
    void linkSheetKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, link);
        SceneHarness nav(QSize(500, 800));
        AddSourceTip tip;
        SourceManagerPageArgument argument;
        argument.topicId = 10021;
        argument.tip = &tip;
        QVERIFY(nav.navigator()->pushNamed(QStringLiteral("sourceManagerPageRouter"), QVariant::fromValue(argument)));
        nav.settle();
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("sourceManageCard")).size(), 3, 10000);
        const QString createPath = QStringLiteral("/tarvo/source/v1/create");
        bool release = false;
        // Holds back the answer to the create request until release becomes true, which keeps the
        // link in the state of being added for as long as the Escape check needs. Other requests
        // are answered as usual.
        m_server->setReplyFilter([&](const FakeBackend::Received &r, FakeBackend::Reply &reply) {
            if (r.path == createPath) {
                reply.heldUntil = [&release] { return release; };
            }
        });
        // Returns the input field, or null if the sheet or its focus does not come in time. Focus
        // matters because key events are sent to the window and reach whichever item has it.
        // qWaitFor is used since the QTRY macros return without a value and do not fit a lambda
        // that returns one.
        const auto openLinkSheet = [&]() -> QQuickItem * {
            tap(allVisible(QStringLiteral("addPlatformTile")).value(0));
            QQuickItem *input = nullptr;
            if (!QTest::qWaitFor([&] { return (input = findAnywhere(QStringLiteral("addContentLinkInput"))); })) {
                return nullptr;
            }
            return QTest::qWaitFor([&] { return input->hasActiveFocus(); }) ? input : nullptr;
        };
        tap(findAnywhere(QStringLiteral("sourceManageAdd")));
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("addPlatformTile")).size(), 6, 10000);
        QVERIFY(openLinkSheet());

        // An empty field: "确定" is grey, and Enter adds nothing and shows no error either.
        QTest::keyClick(nav.window(), Qt::Key(key));
        // Leaves time for a wrongly sent request or an error text to show up before their absence
        // is checked.
        TestSupport::spin(150);
        QVERIFY(findAnywhere(QStringLiteral("addContentLinkDialog")));
        QVERIFY(!findAnywhere(QStringLiteral("addContentLinkError")));
        QCOMPARE(m_server->requestsTo(createPath).size(), 0);

        // Escape: the link sheet goes as with "取消", the platform sheet under it stays.
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addContentLinkDialog")));
        QVERIFY(findAnywhere(QStringLiteral("addPlatformDialog")));

        // Typed and confirmed with Enter: the link is added; Escape meanwhile changes nothing.
        QQuickItem *input = openLinkSheet();
        QVERIFY(input);
        // Each character is sent as its own key event, which works because the links are plain
        // ASCII. The comparison after the loop proves that none was lost before Enter is pressed.
        for (const QChar c : link) {
            QTest::keyClick(nav.window(), c.toLatin1());
        }
        QCOMPARE(input->property("text").toString(), link);
        QTest::keyClick(nav.window(), Qt::Key(key));
        // The server has received the request but is holding the answer, so from here until
        // release is set the link is still being added.
        QTRY_COMPARE(m_server->requestsTo(createPath).size(), 1);
        QVERIFY(m_server->requestsTo(createPath)[0].body.contains("\"profile_url\":\"" + link.toUtf8() + "\""));
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        TestSupport::spin(150);
        QVERIFY(findAnywhere(QStringLiteral("addContentLinkDialog")));
        QVERIFY(findAnywhere(QStringLiteral("addPlatformDialog")));
        // Lets the held answer go out; only now may the two sheets close.
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(!findAnywhere(QStringLiteral("addContentLinkDialog")), 10000);
        QTRY_VERIFY(!findAnywhere(QStringLiteral("addPlatformDialog")));
        QVERIFY(tip.sourceAdded);
        QTRY_COMPARE(allVisible(QStringLiteral("sourceManageCard")).size(), 4);
        // Still one request over the whole test: neither Enter in the empty field nor Escape
        // during the add has sent another.
        QCOMPARE(m_server->requestsTo(createPath).size(), 1);
        // The filter refers to local variables of this function, so it is removed before they go
        // out of scope.
        m_server->setReplyFilter({});
    }

    // The created-topics list from the sample back end, in both themes, with its status lines.
    void createdTopics_data() { addAndDeleteSources_data(); }
    void createdTopics()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SceneHarness nav(QSize(500, 800));
        openCreatedTopics(nav);
        // A failed check inside openCreatedTopics() returns only from that helper, so the test has
        // to ask for the failure and stop itself; otherwise it would go on with cards that are not
        // there.
        if (QTest::currentTestFailed()) {
            return;
        }
        QStringList labels;
        for (QQuickItem *item : allVisible(QStringLiteral("createSubjectStatus"))) {
            labels << item->property("text").toString();
        }
        // The labels are compared in the order in which the items are found, one for each of the
        // five cards, so a changed order fails as well as a changed text.
        QCOMPARE(
            labels, QStringList({ "审核中", "·3条内容更新", "审核失败请修改", "微博账号内容获取失败", "主题已下线" }));
        QCOMPARE(allVisible(QStringLiteral("createSubjectNote")).size(), 1);
        QCOMPARE(allVisible(QStringLiteral("createSubjectOfflineCover")).size(), 1);
        shoot(nav.window(), QStringLiteral("created-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));

        QVERIFY(nav.navigator()->pushNamed(QStringLiteral("SubjectApplyListPage")));
        nav.settle();
        // Only visible items are counted, so two cards also means that the five of the list
        // underneath are no longer shown. That takes until the page change is over, hence the
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(allVisible(QStringLiteral("createSubjectCard")).size(), 2, 10000);
        // Applications never get the offline cover.
        QCOMPARE(allVisible(QStringLiteral("createSubjectOfflineCover")).size(), 0);
        shoot(nav.window(), QStringLiteral("applies-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

    // The created-topics card names its analytics page and click in QML: a tap on the card reports
    // the administration click (48) on the created-topics page (24); through its "more" sheet, the
    // sheet's page (32) and the click on that page. The manager page then reports its view (46).
    void createdTopicCardReportsItsPage_data()
    {
        // Each expected event is a line of text, either "page" with a number or "click" with its
        // number and the page it happened on. The sheet row has one more, because opening the
        // sheet counts as a page of its own.
        QTest::addColumn<bool>("viaSheet");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("card") << false << QStringList { "click 48 on 24", "page 46" };
        QTest::newRow("more sheet") << true << QStringList { "page 32", "click 48 on 32", "page 46" };
    }

    void createdTopicCardReportsItsPage()
    {
        QFETCH(bool, viaSheet);
        QFETCH(QStringList, events);
        SceneHarness nav(QSize(500, 800));
        openCreatedTopics(nav);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Drops what opening the list has sent, so only events reported from the tap onwards can
        // satisfy the checks.
        m_server->clearRequests();

        QQuickItem *card = allVisible(QStringLiteral("createSubjectCard")).first();
        if (viaSheet) {
            tap(TestSupport::visibleItems(card, QStringLiteral("createSubjectMore")).value(0));
            QQuickItem *manage = nullptr;
            QTRY_VERIFY((manage = findAnywhere(QStringLiteral("sheetItem0"))));
            // The sheet moves its items as it lays out: tap once the item's place has held.
            QPointF last(-1, -1);
            int still = 0;
            // The item's place must equal the previous one in four tries running, and a move sets
            // the count back to 0. Heights of 700, 640, 600, 600, 600, 600, 600 give 0, 0, 0, 1,
            // 2, 3, 4, so the seventh try passes. The last place and the count live outside the
            // lambda because each try calls it anew.
            QTRY_VERIFY([&] {
                const QPointF now = manage->mapToScene(QPointF(0, 0));
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 4;
            }());
            tap(manage);
        } else {
            QTest::mouseClick(nav.window(), Qt::LeftButton, {}, card->mapToScene(QPointF(60, 30)).toPoint());
        }
        QTRY_COMPARE(nav.navigator()->topRoute()->name, QStringLiteral("SubjectManagerPage"));
        // Each record is uploaded on its own, so they may arrive in any order.
        for (const QString &event : events) {
            // Only presence is checked, so further events do not fail the test. The message lists
            // the events that did arrive, which shows a wrong page number at once.
            QTRY_VERIFY2(TestSupport::analyticsEvents(*m_server).contains(event),
                qPrintable(event + QStringLiteral(" not among: ")
                    + TestSupport::analyticsEvents(*m_server).join(QStringLiteral(", "))));
        }
    }
};

// Provides a main() with its own application object, so these tests run as a separate program. The
// moc include after it is needed because the Q_OBJECT class is defined in a source file rather
// than a header.
QTEST_MAIN(TestSourceManageScreens)
#include "tst_source_manage_screens.moc"
