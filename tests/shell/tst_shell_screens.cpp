// The root object rendered offscreen: title bar, side bar with its animated icons, light and dark,
// and the Windows title-bar buttons. PNGs go to build/screenshots/tst_shell_screens/shell/.
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "fake_backend.h"
#include "feature/discover/discover_tab_bar_type.h"
#include "feature/recommend/custom_layout_state.h"
#include "feature/recommend/qz_recommend_page_state.h"
#include "model/live/live_topic.h"
#include "platform_services_impl.h"
#include "scene_items.h"
#include "shell/link/link_events.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/upgrade_dialog/version_update_dialogue.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QtTest>
#include <memory>
#include <nlohmann/json.hpp>

class TestShellScreens : public QObject
{
    Q_OBJECT

    QString outDir() const { return TestSupport::shotDir(QStringLiteral("shell")); }

    // The root object in `view` at 900x700, shown.
    static bool showRoot(QQuickView &view)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(900, 700);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/App/shell/MyApp.qml")));
        if (view.status() != QQuickView::Ready) {
            qWarning() << view.errors();
            return false;
        }
        view.show();
        return true;
    }

    QImage render(const QString &name)
    {
        QQuickView view;
        if (!showRoot(view)) {
            return {};
        }
        QTest::qWait(1500); // the selected icon's animation runs its course
        QImage image = view.grabWindow();
        image.save(outDir() + QStringLiteral("/") + name + QStringLiteral(".png"));
        if (!view.rootObject()->findChild<QObject *>(QStringLiteral("mainTabPage"))) {
            return {};
        }
        return image;
    }

    // The QML plugin of Qt Quick Controls, which only an import of the module loads.
    static bool controlsLoaded()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqtquickcontrols2plugin.so");
    }

    // A sheet of a plain view over the root object.
    static QPointer<QZRouteResult> openSheet(QQuickView &view)
    {
        auto *component = new QQmlComponent(view.engine(), view.rootObject());
        component->setData("import QtQuick\nRectangle { width: 300; height: 240; color: \"#DDEEFF\" }", QUrl());
        return HalfScreen::showHalfScreenView(component, view.rootObject());
    }

    // The compulsory upgrade dialogue over the root object; it never closes by itself.
    static void openCompulsoryUpgrade(QQuickView &view)
    {
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        auto runner = [](QObject *context) -> QCoro::Task<void> {
            // Named, not temporaries of the co_await: GCC 12 destroys those twice.
            const UpgradeDialogData data { QStringLiteral("9.9.9"), QStringLiteral("修复若干问题"), true };
            const std::function<void(int)> answer;
            co_await VersionUpdateDialogue::show(context, data, answer);
        };
        runner(view.rootObject());
    }

    static void click(QQuickView &view, const QString &name, Qt::MouseButton button = Qt::LeftButton)
    {
        // The title bar sits in the window's content item, above the root object's overlays.
        const auto items = TestSupport::visibleItems(view.contentItem(), name);
        QVERIFY2(items.size() == 1, qPrintable(name));
        QQuickItem *item = items.first();
        QTest::mouseClick(
            &view, button, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // The window shows the main tab page without the navigator's stack (nor Qt Quick Controls);
    // the first use of the navigator builds it, with that page as its first item.
    void navigatorStackComesWithItsFirstUse()
    {
        QQuickView view;
        QVERIFY(showRoot(view));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *root = view.rootObject();
        auto *page = root->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("rootStack")));
        QVERIFY(!controlsLoaded());

        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        QVERIFY(navigator);
        auto *stack = root->findChild<QQuickItem *>(QStringLiteral("rootStack"));
        QVERIFY(stack);
        QCOMPARE(navigator->stackView(), stack);
        QCOMPARE(navigator->indexOfItem(page), 0);
        QCOMPARE(stack->property("depth").toInt(), 1);
        QVERIFY(page->isVisible());
        QCOMPARE(page->size(), QSizeF(900, 700 - (page->mapToItem(root, QPointF(0, 0)).y())));
        // Asked again, the same navigator.
        QCOMPARE(QZNavigatorObserver::getInstance().navigator(), navigator);
    }

    // A tab's page is built from its file when the tab is first chosen, and registers its state
    // with the tab page then; the discover tab starts on the inner tab asked for.
    void tabPagesComeWithTheirTab()
    {
        QQuickView view;
        QVERIFY(showRoot(view));
        auto *page = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        QVERIFY(page);
        auto *tabState = qvariant_cast<QObject *>(page->property("state"));
        QVERIFY(tabState);
        QTRY_VERIFY(tabState->property("currentIndex").toInt() >= 0);
        const int first = tabState->property("currentIndex").toInt();
        QVERIFY(first != 1);
        const char *states[] = { "subscribeState", "discoverState", "todayState" };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(qvariant_cast<QObject *>(tabState->property(states[i])) != nullptr, i == first);
        }
        QVERIFY(TestSupport::visibleItems(page, QStringLiteral("discoverTabBarPage")).isEmpty());

        EventBusUtil::fire(ToDiscoverEvent { DiscoverTabBarType::event });
        QTRY_COMPARE(tabState->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(qvariant_cast<QObject *>(tabState->property("discoverState")));
        const auto discover = TestSupport::visibleItems(page, QStringLiteral("discoverTabBarPage"));
        QCOMPARE(discover.size(), 1);
        QCOMPARE(discover.first()->property("initialIndex").toInt(), 1);
        // The page first shown stays built.
        QVERIFY(qvariant_cast<QObject *>(tabState->property(states[first])));
    }

    // The today tab's arrow keys go on working after a page pushed over the tabs was popped, with
    // no other tab shown in between.
    void todayKeysAfterAReturn()
    {
        FakeBackend server;
        server.serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(server.start());
        TestSupport::ScopedHosts hosts(server.baseUrl());
        QQuickView view;
        QVERIFY(showRoot(view));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *page = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        auto *tabState = qvariant_cast<QObject *>(page->property("state"));
        QVERIFY(QMetaObject::invokeMethod(tabState, "_clickTab", Q_ARG(int, 2)));
        QTRY_VERIFY(qvariant_cast<QObject *>(tabState->property("todayState")));
        auto *today = qobject_cast<QZRecommendPageState *>(qvariant_cast<QObject *>(tabState->property("todayState")));
        QVERIFY(today);
        RecommendVM *vm = today->vm();
        QTRY_COMPARE_WITH_TIMEOUT(vm->loadingType(), RecommendVM::end, 10000);
        QObject *todayPage = today->parent();
        QVERIFY(todayPage);
        CustomLayoutState *stack = nullptr;
        QTRY_VERIFY((stack = todayPage->findChild<CustomLayoutState *>()));
        const auto down = [&](int expected) {
            QTest::keyClick(&view, Qt::Key_Down);
            QTRY_VERIFY(!stack->locked());
            QTRY_COMPARE(vm->currentIndex(), expected);
        };
        down(1);

        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        QVERIFY(navigator->pushNamed(QStringLiteral("aboutPage")));
        QTRY_COMPARE(navigator->depth(), 2);
        QTRY_VERIFY(!page->isVisible());
        TestSupport::spin(600); // the push's transition
        navigator->pop();
        QTRY_COMPARE(navigator->depth(), 1);
        QTRY_VERIFY(page->isVisible());
        TestSupport::spin(600); // the pop's transition
        down(2);
    }

    // A login teaches the new user's subscriptions to the topics already shown, also while the
    // subscribe tab (whose topic bar loads them) was never built.
    void loginTeachesSubscriptionsWithoutTheSubscribeTab()
    {
        FakeBackend server;
        server.serveFixtures(SourceFolder::sampleFixtures());
        server.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/subscribed/v1/list"),
            FakeBackend::Reply::envelope(
                R"({"has_more":false,"subscribed_count":1,"data":[{"id":424242,"title":"订阅的主题"}]})"));
        QVERIFY(server.start());
        TestSupport::ScopedHosts hosts(server.baseUrl());
        TopicBeanData shown;
        shown.id = 424242;
        shown.title = QStringLiteral("订阅的主题");
        shown.setSubscribeCount(9);
        shown.setIsSubscribed(false);
        const QSharedPointer<LiveTopic> live = LiveRecords::get().shareTopic(shown);
        QQuickView view;
        QVERIFY(showRoot(view));
        auto *page = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        auto *tabState = qvariant_cast<QObject *>(page->property("state"));
        QTRY_VERIFY(tabState->property("currentIndex").toInt() >= 0);
        QVERIFY(!qvariant_cast<QObject *>(tabState->property("subscribeState")));

        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_VERIFY(live->isSubscribed());
        QCOMPARE(live->subscribeCount(), 9);
        QVERIFY(!qvariant_cast<QObject *>(tabState->property("subscribeState")));

        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_VERIFY(!live->isSubscribed());
        QCOMPARE(live->subscribeCount(), 9);
    }

    // However many topics the user subscribes to, a login teaches each of them to a list loaded
    // before it: 鱼塘 → 主题, loaded logged out, shows all 20 of the user's as 已订阅 and the others
    // not. The back end here answers at most 8 of them a request, as a back end may cap a page.
    void loginTeachesEverySubscriptionToAListLoadedBefore()
    {
        const auto topics = [](qint64 first, qint64 last, bool subscribed) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (qint64 id = first; id <= last; ++id) {
                list.push_back({ { "id", id }, { "title", QStringLiteral("主题%1").arg(id).toStdString() },
                    { "kind", 2 }, { "subscribeCount", 100 }, { "isSubscribed", subscribed } });
            }
            return list;
        };
        FakeBackend server;
        server.serveFixtures(SourceFolder::sampleFixtures());
        server.route(
            QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/topics/"), [topics](const FakeBackend::Received &) {
                const nlohmann::ordered_json data { { "has_more", false }, { "data", topics(5001, 5024, false) } };
                return FakeBackend::Reply::envelope(QByteArray::fromStdString(data.dump()));
            });
        server.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/subscribed/v1/list"),
            [topics](const FakeBackend::Received &request) {
                const nlohmann::ordered_json all = topics(5001, 5020, true);
                const int from = request.queryValue(QStringLiteral("offset")).toInt();
                const int limit = std::min(8, request.queryValue(QStringLiteral("limit")).toInt());
                nlohmann::ordered_json page = nlohmann::ordered_json::array();
                for (int i = from; i < int(all.size()) && int(page.size()) < limit; ++i) {
                    page.push_back(all[std::size_t(i)]);
                }
                const nlohmann::ordered_json data { { "hasMore", from + int(page.size()) < int(all.size()) },
                    { "subscribedCount", all.size() }, { "data", page } };
                return FakeBackend::Reply::envelope(QByteArray::fromStdString(data.dump()));
            });
        QVERIFY(server.start());
        TestSupport::ScopedHosts hosts(server.baseUrl());
        QQuickView view;
        QVERIFY(showRoot(view));
        view.resize(900, 2600);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *page = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        EventBusUtil::fire(ToDiscoverEvent { DiscoverTabBarType::topics });
        QQuickItem *tab = nullptr;
        QTRY_VERIFY((tab = TestSupport::visibleItems(page, QStringLiteral("discoverTopicsTab")).value(0)));
        // What each visible row shows: the subscribe button's state by topic id.
        const auto shown = [tab] {
            QHash<qint64, bool> rows;
            for (QQuickItem *cell : TestSupport::visibleItems(tab, QStringLiteral("discoverTopicCell"))) {
                QQuickItem *button = TestSupport::visibleItems(cell, QStringLiteral("discoverTopicSubscribe")).value(0);
                rows.insert(cell->property("topic").value<TopicBeanData>().id.value_or(0),
                    button && button->property("didEdit").toBool());
            }
            return rows;
        };
        QTRY_VERIFY(shown().contains(5001));
        QVERIFY(!shown().value(5001));

        const auto logOut = [] {
            UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
            EventBusUtil::fire(LoginEvent { 0 });
        };
        auto loggedOutAfter = qScopeGuard(logOut);
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-many");
        UserModel::get().saveUserData(user);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_VERIFY(shown().value(5001));
        // Every row: the window is tall enough to show them all.
        const auto wrong = [&shown] {
            const QHash<qint64, bool> rows = shown();
            QList<qint64> out;
            for (qint64 id = 5001; id <= 5024; ++id) {
                if (!rows.contains(id) || rows.value(id) != (id <= 5020)) {
                    out << id;
                }
            }
            return out;
        };
        QTRY_COMPARE(wrong(), QList<qint64>());
        TestSupport::spin(300); // nothing later takes a flag back
        QCOMPARE(wrong(), QList<qint64>());
        loggedOutAfter.dismiss();
        logOut();
        QTRY_VERIFY(!LiveRecords::get().topic(5020)->isSubscribed());
    }

    void mainWindow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("bar");
        QTest::newRow("light") << false << QStringLiteral("#ffffff");
        QTest::newRow("dark") << true << QStringLiteral("#0b0b0d");
    }
    void mainWindow()
    {
        QFETCH(bool, dark);
        QFETCH(QString, bar);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QImage image = render(QStringLiteral("main-%1").arg(dark ? "dark" : "light"));
        QVERIFY(!image.isNull());
        // The side bar's background below the title bar, and its divider one pixel from its edge.
        QCOMPARE(image.pixelColor(20, 40).name(), bar);
        QCOMPARE(image.pixelColor(49, 300).name(), dark ? QStringLiteral("#212126") : QStringLiteral("#f2f6f9"));
        // The selected tab's title is purple. (Its icon's playback does not advance offscreen, so
        // the icon shows its first frame here.)
        int firstRow = -1, lastRow = -1;
        const int top = 28 + (image.height() - 28) / 4 * 2;
        for (int y = top; y < top + (image.height() - 28) / 4; ++y) {
            for (int x = 0; x < 49; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 0x70 && c.red() < 0xA0 && c.green() < 0x80 && c.blue() > 0xE0) {
                    firstRow = firstRow < 0 ? y : firstRow;
                    lastRow = y;
                    break;
                }
            }
        }
        QVERIFY2(firstRow > 0 && lastRow - firstRow < 20,
            qPrintable(QStringLiteral("purple rows %1..%2").arg(firstRow).arg(lastRow)));
    }

    void windowsTitleBar()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Windows);
        AppScreenMedia::setTheme(Brightness::light);
        const QImage image = render(QStringLiteral("title-windows"));
        HostPlatform::resetForTest();
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(image.width() - 5, 5).name(), QStringLiteral("#ffffff"));
    }

    // The title bar is above every dialogue and sheet: its buttons act at the first click while the
    // compulsory upgrade (which refuses every way out of its own) or a sheet is open, and closing
    // ends the window as it would without them.
    void titleBarWorksOverOverlays_data()
    {
        QTest::addColumn<bool>("compulsoryUpgrade");
        QTest::newRow("compulsory upgrade") << true;
        QTest::newRow("sheet") << false;
    }
    void titleBarWorksOverOverlays()
    {
        QFETCH(bool, compulsoryUpgrade);
        AppScreenMedia::setTheme(Brightness::light);
        QQuickView view;
        HostWindowFrame frame(&view);
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        QVERIFY(showRoot(view));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QPointer<QZRouteResult> sheet;
        if (compulsoryUpgrade) {
            openCompulsoryUpgrade(view);
            QTRY_VERIFY(view.contentItem()->findChild<QQuickItem *>(QStringLiteral("upgradeNow")));
        } else {
            sheet = openSheet(view);
            QTRY_VERIFY(view.contentItem()->findChild<QQuickItem *>(QStringLiteral("sheetViewBox")));
        }
        QTest::qWait(100);
        view.grabWindow().save(
            outDir() + QStringLiteral("/title-over-%1.png").arg(compulsoryUpgrade ? "upgrade" : "sheet"));

        click(view, QStringLiteral("systemButton_minimize"));
        QTRY_VERIFY(view.windowStates() & Qt::WindowMinimized);
        // The overlay stays: the click was the title bar's alone.
        if (compulsoryUpgrade) {
            QVERIFY(VersionUpdateDialogue::instance()->current());
        } else {
            QVERIFY(sheet && !sheet->done());
        }
        view.showNormal();
        QTRY_VERIFY(!(view.windowStates() & Qt::WindowMinimized));

        click(view, QStringLiteral("systemButton_close"));
        QTRY_VERIFY(!view.isVisible());
        PlatformServices::clearForTest();
        NetworkUtils::setSourceForTest(nullptr);
    }

    // Escape and the mouse's back button close the top overlay, else go back one page, also one
    // still sliding in. On a tab's root there is nothing to go back to: the key and the button are
    // left to the page itself (a probe over the page receives them), and only then.
    void backKeyAndButton_data()
    {
        QTest::addColumn<bool>("pushPage");
        QTest::addColumn<bool>("withSheet");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("depthAfter");
        QTest::addColumn<bool>("whilePushing");
        QTest::newRow("pushed page, Escape") << true << false << false << 1 << false;
        QTest::newRow("pushed page, back button") << true << false << true << 1 << false;
        QTest::newRow("page sliding in, Escape") << true << false << false << 1 << true;
        QTest::newRow("page sliding in, back button") << true << false << true << 1 << true;
        QTest::newRow("tab root, Escape") << false << false << false << 1 << false;
        QTest::newRow("tab root, back button") << false << false << true << 1 << false;
        QTest::newRow("sheet over a page, Escape") << true << true << false << 2 << false;
        QTest::newRow("sheet over a page, back button") << true << true << true << 2 << false;
    }
    void backKeyAndButton()
    {
        QFETCH(bool, pushPage);
        QFETCH(bool, withSheet);
        QFETCH(bool, mouse);
        QFETCH(int, depthAfter);
        QFETCH(bool, whilePushing);
        QQuickView view;
        QVERIFY(showRoot(view));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        QVERIFY(navigator);
        if (pushPage) {
            QVERIFY(navigator->pushNamed(QStringLiteral("aboutPage")));
            if (whilePushing) {
                QVERIFY(navigator->stackView()->property("busy").toBool());
            } else {
                QTRY_VERIFY(!navigator->stackView()->property("busy").toBool());
            }
        }
        const int depthBefore = navigator->depth();
        QQmlComponent probeComponent(view.engine());
        probeComponent.setData(R"(import QtQuick
            Item {
                anchors.fill: parent
                z: 1000
                property int escapes: 0
                property int backs: 0
                Keys.onEscapePressed: escapes++
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.BackButton; onPressed: parent.backs++ }
            })",
            QUrl());
        std::unique_ptr<QQuickItem> probe(qobject_cast<QQuickItem *>(probeComponent.create()));
        QVERIFY2(probe, qPrintable(probeComponent.errorString()));
        probe->setParentItem(view.contentItem());
        probe->forceActiveFocus();
        QPointer<QZRouteResult> sheet;
        if (withSheet) {
            sheet = openSheet(view);
            QTRY_VERIFY(view.contentItem()->findChild<QQuickItem *>(QStringLiteral("sheetViewBox")));
        }
        if (mouse) {
            QTest::mouseClick(&view, Qt::BackButton, {}, QPoint(view.width() / 2, view.height() / 2));
        } else {
            QTest::keyClick(&view, Qt::Key_Escape);
        }
        QTRY_COMPARE(navigator->depth(), depthAfter);
        QTRY_VERIFY(!navigator->stackView()->property("busy").toBool());
        QCOMPARE(navigator->depth(), depthAfter);
        const bool leftToThePage = !pushPage && !withSheet;
        QCOMPARE(probe->property(mouse ? "backs" : "escapes").toInt(), leftToThePage ? 1 : 0);
        probe.reset();
        if (withSheet) {
            QTRY_VERIFY(!sheet || sheet->done());
            QCOMPARE(navigator->depth(), depthBefore);
        }
        navigator->popToRoot();
        QTRY_VERIFY(!navigator->stackView()->property("busy").toBool());
    }
};

QTEST_MAIN(TestShellScreens)
#include "tst_shell_screens.moc"
