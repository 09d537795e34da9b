#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/focus_detector/app_lifecycle.h"
#include "common/widgets/subscribe/subscribe_btn_state.h"
#include "common/widgets/subscribe/subscribed_topics_loader.h"
#include "discover_routes.h"
#include "fake_backend.h"
#include "feature/discover/discover_all_page_state.h"
#include "feature/discover/discover_event_page_state.h"
#include "feature/discover/discover_page_state.h"
#include "feature/discover/discover_tab_bar_page_state.h"
#include "feature/discover/discover_tabbar_state.h"
#include "feature/discover/discover_template_data.h"
#include "feature/discover/discover_track.h"
#include "feature/discover/special_page_state.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

// Every warning of any category while it lives (QML's binding loops and script errors log under
// Qt's own categories, which the executable's guard does not watch); each is handed on as well.
class AnyWarnings
{
public:
    AnyWarnings()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(collect);
    }
    ~AnyWarnings() { qInstallMessageHandler(s_previous); }
    AnyWarnings(const AnyWarnings &) = delete;
    AnyWarnings &operator=(const AnyWarnings &) = delete;

    static QStringList lines() { return s_lines; }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg) {
            s_lines << message;
        }
        if (s_previous) {
            s_previous(type, context, message);
        }
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// One notch of a mouse wheel over `at` (positive: down the page).
void wheelNotch(QQuickWindow *window, QPointF at, int direction)
{
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, direction > 0 ? -120 : 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

// The discover tab in a real scene against the fake back end serving the sample fixtures: its
// screens in both themes (PNG files for review) and the behaviour the QML carries.
class TestDiscoverScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QList<QPair<TrackClick, TrackManager::ClickArgs>> m_clicks;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("discover-shots")); }

    // Every item under `root` in the scene (list delegates have no object parent to find them by).
    static QList<QQuickItem *> sceneItems(QQuickItem *root) { return TestSupport::sceneItems(root); }

    // The pager ends on `page` with that tab selected, and stays there once every timer of a wheel's
    // turn or a swipe's settle has run out.
    static void endsOnPage(QQuickItem *root, QQuickItem *pager, int page)
    {
        auto *state = root->findChild<DiscoverTabBarPageState *>();
        QVERIFY(state);
        const double width = pager->width();
        QTRY_COMPARE_WITH_TIMEOUT(pager->property("contentX").toDouble(), page * width, 3000);
        QTRY_COMPARE(state->selectIndex(), page);
        QTest::qWait(700);
        QCOMPARE(pager->property("contentX").toDouble(), page * width);
        QCOMPARE(state->selectIndex(), page);
        QCOMPARE(root->property("position").toDouble(), double(page));
    }

    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->inherits("QQuickImageBase") && item->isVisible()
                && item->property("status").toInt() == 2 /* Loading */) {
                return false;
            }
        }
        return true;
    }

    // The discover tab as the client shows it: chosen on the side bar of the client's window, its page
    // `size` (at least as wide as the window at its narrowest leaves it) under the title bar. Used as
    // the window it is in (`get()`) and, through `->`, as that page (`rootObject()`).
    struct DiscoverScene {
        std::unique_ptr<SceneHarness> scene;
        QQuickItem *page = nullptr;

        QQuickView *get() const { return scene ? scene->window() : nullptr; }
        const DiscoverScene *operator->() const { return this; }
        QQuickItem *rootObject() const { return page; }
        QImage grabWindow() const { return scene->grab(); }
        QPointF mapToGlobal(QPointF at) const { return scene->window()->mapToGlobal(at); }
        void reset() { scene.reset(); }
    };
    DiscoverScene showPage(QSize size)
    {
        // The side bar and the title bar take 50 and 28 of the window.
        const QSize window(qMax(500, size.width() + 50), size.height() + 28);
        DiscoverScene shown { std::make_unique<SceneHarness>(window) };
        shown.page = shown.scene->showTab(1);
        if (!shown.page) {
            qWarning("the discover tab did not open");
        }
        return shown;
    }

    // One page of the App module (`qml`: its type and properties) in a window of `size`.
    // `initial` is set before the component completes, as the navigator sets route arguments.
    std::unique_ptr<QQuickView> showSnippet(const QByteArray &qml, QSize size, const QVariantMap &initial = {})
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport App.common\nimport App.common.widgets\nimport App.feature\n" + qml,
            QUrl(QStringLiteral("file:///snippet.qml")));
        QObject *object = component.beginCreate(view->engine()->rootContext());
        for (auto it = initial.begin(); object && it != initial.end(); ++it) {
            object->setProperty(it.key().toUtf8().constData(), it.value());
        }
        if (object) {
            component.completeCreate();
        }
        auto *item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            qWarning() << component.errors();
            return view;
        }
        view->setContent(QUrl(), &component, item);
        view->resize(size);
        view->show();
        return view;
    }

    void grab(QQuickView *view, const QString &name, bool dark)
    {
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(view->rootObject()), 10000);
        QTest::qWait(100);
        const QImage image = view->grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/%1-%2.png").arg(name, dark ? "dark" : "light")));
    }

    static QZDiscoverPageState *columnsState(QQuickItem *root) { return root->findChild<QZDiscoverPageState *>(); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (auto *item = root->findChild<QQuickItem *>(name)) {
            return item;
        }
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == name) {
                return item;
            }
        }
        return nullptr;
    }

    static void tap(QQuickView *view, QQuickItem *item, QPointF at = QPointF(-1, -1))
    {
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    static void logInTestUser()
    {
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
    }

    // The login sheets asked for while it lives.
    using LoginRequests = LoginAsks;

private Q_SLOTS:
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        // The sample back end's lists that answer by their query: topics by category, collections.
        installDiscoverRoutes(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_clicks.clear();
        DiscoverTrack::setForTest({ [](TrackPage) {},
            [this](TrackClick click, TrackManager::ClickArgs args) {
                m_clicks.append({ click, args });
            } });
        ExposureViewSink::setForTest([](TrackView, QString, TrackManager::ViewArgs) {});
    }

    void cleanup()
    {
        // The user of this test goes, as a log-out would: the subscriptions accepted go with them.
        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin();
        DiscoverTrack::setForTest({});
        ExposureViewSink::setForTest({});
        AppScreenMedia::setTheme(Brightness::light);
        m_hosts.reset();
        delete m_server;
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Every template of the sample columns in one tall window.
    void screenshots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QZDiscoverPageState *state = columnsState(root);
        QVERIFY(state);
        QTRY_VERIFY(!state->isFirstLoading());
        QCOMPARE(state->viewModel()->columns()->count(), 5);
        for (int type = 1; type <= 5; ++type) {
            QTRY_VERIFY(find(root, QStringLiteral("discoverColumn_%1").arg(type)));
        }
        QVERIFY(find(root, QStringLiteral("discoverAllTopicsEntry")));
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        QTest::qWait(100);
        const QImage image = view->grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/discover-tab-%1.png").arg(dark ? "dark" : "light")));
    }

    // An answer whose columns can none be read (each has a value of the wrong kind, so each is
    // left out) shows the page's error view with "点击重试", not a blank page; a retry that meets
    // the same answer shows it again, and one that gets the columns shows them.
    void unreadableColumnsOfferARetry()
    {
        auto unreadable = std::make_shared<bool>(true);
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/channel/v1/discovery.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray good = fixture.readAll().replace("{base}", m_server->baseUrl().toUtf8());
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/channel/v1/discovery"),
            [unreadable, good](const FakeBackend::Received &) {
                return FakeBackend::Reply::json(*unreadable ? QByteArray(R"({"status": 200, "message": "success",
                    "data": {"columns": [{"id": 101, "tplType": 3, "hasMore": "yes", "tplData": []},
                                         {"id": 102, "tplType": 1, "hasMore": {"a": 1}, "tplData": []}]}})")
                                                            : good);
            });
        // Each unreadable column is left out with a line in the log.
        auto expectLeftOut = [] {
            for (int i = 0; i < 2; ++i) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list.*hasMore")));
            }
        };
        expectLeftOut();
        auto view = showPage(QSize(430, 900));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QZDiscoverPageState *state = columnsState(root);
        QVERIFY(state);
        QTRY_VERIFY(!state->isFirstLoading());
        // The page's own retry button, shown with the network-error view.
        auto retryButton = [&]() -> QQuickItem * {
            for (QQuickItem *button : TestSupport::visibleItems(root, QStringLiteral("blankButton"))) {
                if (button->property("text").toString() == QStringLiteral("点击重试")) {
                    return button;
                }
            }
            return nullptr;
        };
        auto retryShown = [&] { return retryButton() != nullptr; };
        auto asked = [&] {
            int n = 0;
            for (const FakeBackend::Received &r : m_server->requests()) {
                n += r.path == QLatin1String("/tarvo/aggr/channel/v1/discovery");
            }
            return n;
        };
        QTRY_VERIFY(retryShown());
        QCOMPARE(state->viewModel()->columns()->count(), 0);
        grab(view.get(), QStringLiteral("discover-unreadable-columns"), false);

        // The same answer again: the error view comes back with its button.
        const int before = asked();
        expectLeftOut();
        tap(view.get(), retryButton());
        QVERIFY(!retryShown());
        QTRY_COMPARE(asked(), before + 1);
        QTRY_VERIFY(retryShown());
        QCOMPARE(state->viewModel()->columns()->count(), 0);

        *unreadable = false;
        tap(view.get(), retryButton());
        QTRY_COMPARE(state->viewModel()->columns()->count(), 5);
        QTRY_VERIFY(!retryShown());
        QVERIFY(!state->viewModel()->loadFailed());
    }

    void templatesSixAndSeven_data() { screenshots_data(); }
    void templatesSixAndSeven()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(
            SourceFolder::path(QStringLiteral("tests/feature/discover/gallery/DiscoverGallery.qml"))));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(find(view.rootObject(), QStringLiteral("discoverTemplateSix")));
        QVERIFY(find(view.rootObject(), QStringLiteral("discoverTemplateSeven")));
        const QImage image = view.grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/templates-six-seven-%1.png").arg(dark ? "dark" : "light")));
    }

    // A tap on "主题" sends the click from the columns tab, then the pager moves there and the
    // page turns white; the search icon stays inert until the columns were scrolled.
    void tabTapAndSearchIcon()
    {
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *pageState = root->findChild<DiscoverTabBarPageState *>();
        auto *barState = root->findChild<DiscoverTabbarState *>();
        QZDiscoverPageState *columns = columnsState(root);
        QTRY_VERIFY(!columns->isFirstLoading());

        QQuickItem *search = find(root, QStringLiteral("discoverSearchIcon"));
        QVERIFY(search);
        tap(view.get(), search);
        QTest::qWait(400);
        QVERIFY(m_clicks.isEmpty());

        // Scrolling the columns list fades the icon in; the tap is then taken.
        QQuickItem *list = find(root, QStringLiteral("discoverColumnsPage"));
        QVERIFY(list);
        QObject *engine = list->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        QVERIFY(engine);
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 25.0));
        QTRY_COMPARE(barState->searchAlpha(), 0.5);
        tap(view.get(), search);
        QTRY_COMPARE(m_clicks.size(), 1);
        QCOMPARE(m_clicks[0].first, TrackClick::search);
        QCOMPARE(m_clicks[0].second.page, std::optional<TrackPage>(TrackPage::discovery));
        // In the client's window the tap opens the search page; back on the tab, its bar takes taps.
        QTRY_VERIFY(view.scene->navigator()->pageOf(QStringLiteral("searchPage")));
        view.scene->settle();
        view.scene->key(Qt::Key_Escape);
        view.scene->settle();
        QTRY_COMPARE(view.scene->navigator()->depth(), 1);

        QQuickItem *topics = find(root, QStringLiteral("discoverTab_主题"));
        QVERIFY(topics);
        tap(view.get(), topics);
        QTRY_COMPARE(m_clicks.size(), 2);
        QCOMPARE(m_clicks[1].first, TrackClick::topTab);
        QCOMPARE(m_clicks[1].second.page, std::optional<TrackPage>(TrackPage::discovery));
        QCOMPARE(m_clicks[1].second.content, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(pageState->selectIndex(), 2);
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), 2 * pager->width());
        QCOMPARE(pageState->bgColor(), QColor(Qt::white));
        // The events and topics tabs show their loading state.
        QVERIFY(find(root, QStringLiteral("discoverTopicsTab"))->isVisible());

        // The closing entry of the columns switches to the topics tab the same way.
        pageState->switchTabBar(0);
        QTRY_COMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(pageState->selectIndex(), 0);
    }

    // The subscribe button of `topicId` under `root`, among the rows and pages its list has built.
    static QQuickItem *subscribeButton(QQuickItem *root, qint64 topicId)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() != QLatin1String("subscribeBtn")) {
                continue;
            }
            const auto *state = item->findChild<SubscribeBtnState *>();
            if (state && state->liveTopic() && state->liveTopic()->id() == topicId) {
                return item;
            }
        }
        return nullptr;
    }

    // The picture the button draws: its pill reads "已订阅" once subscribed.
    static QString buttonPicture(QQuickItem *button)
    {
        for (QQuickItem *item : sceneItems(button)) {
            if (item->inherits("QQuickImage") && item->isVisible()) {
                return item->property("source").toString();
            }
        }
        return {};
    }

    void subscribeFromTemplates_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("columnIndex");
        QTest::addColumn<qint64>("topicId");
        QTest::addColumn<bool>("loggedIn");
        const QList<std::tuple<const char *, QString, int, qint64>> templates {
            { "one", QStringLiteral("discoverTemplateOne"), 1, 1212 },
            { "two", QStringLiteral("discoverTemplateTwo"), 2, 2022 },
            { "three", QStringLiteral("discoverTemplateThree"), 0, 1202 },
            { "five", QStringLiteral("discoverTemplateFive"), 4, 2061 },
        };
        for (const auto &[tag, name, column, topic] : templates) {
            QTest::addRow("%s logged in", tag) << name << column << topic << true;
            QTest::addRow("%s logged out", tag) << name << column << topic << false;
        }
    }
    // Each template's button, on the sample columns: logged in, a press subscribes through the back
    // end, the button turns "已订阅" and the row or page under it opens nothing; the columns keep
    // the change for rows built later (template three's count counts it in). Logged out, the press
    // asks for the login sheet and sends nothing.
    void subscribeFromTemplates()
    {
        QFETCH(QString, templateName);
        QFETCH(int, columnIndex);
        QFETCH(qint64, topicId);
        QFETCH(bool, loggedIn);
        if (loggedIn) {
            logInTestUser();
        }
        LoginRequests asked;

        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QZDiscoverPageState *state = columnsState(root);
        QTRY_VERIFY(!state->isFirstLoading());
        QSignalSpy opened(state, &QZDiscoverPageState::topicRequested);
        QQuickItem *tpl = nullptr;
        QTRY_VERIFY((tpl = find(root, templateName)));
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = subscribeButton(tpl, topicId)));
        QTRY_VERIFY(TestSupport::imagesSettled(tpl));
        // The template's rows may have been built again meanwhile: the button is the one shown now.
        QTRY_VERIFY((button = subscribeButton(tpl, topicId)));
        auto *btn = button->findChild<SubscribeBtnState *>();
        const qint64 count = btn->subscribeCount();
        QVERIFY(!btn->isSubscribed());
        QVERIFY(buttonPicture(button).endsWith(QLatin1String("btn_dingyue_large.svg")));
        const QString path = QStringLiteral("/tarvo/api/v1/topics/%1/subscribe/").arg(topicId);

        tap(view.get(), find(button, QStringLiteral("subscribeBtnImage")));
        if (!loggedIn) {
            QTRY_COMPARE(asked.size(), 1);
            QVERIFY(asked[0].options.isFromSubscribeBtn);
            QCOMPARE(asked[0].options.eventPage, TrackPage::discovery);
            QTest::qWait(200);
            QVERIFY(!btn->isLoading());
            QVERIFY(!btn->isSubscribed());
            QVERIFY(m_server->requestsTo(path).isEmpty());
            QCOMPARE(opened.size(), 0);
            return;
        }
        QTRY_VERIFY(btn->isSubscribed());
        QVERIFY(!btn->isLoading());
        QCOMPARE(m_server->requestsTo(path).size(), 1);
        QCOMPARE(btn->subscribeCount(), count + 1);
        QTRY_VERIFY(buttonPicture(button).endsWith(QLatin1String("btn_dingyue_large_pressed.svg")));
        QVERIFY(asked.isEmpty());
        QCOMPARE(opened.size(), 0);
        if (templateName == QLatin1String("discoverTemplateThree")) {
            bool shown = false;
            for (QQuickItem *item : sceneItems(tpl)) {
                shown = shown || item->property("text").toString() == DiscoverTemplateData::countText(count + 1);
            }
            QVERIFY(shown);
        }

        // A row built from now on shows the change: its view still carries the answer's copy, and
        // its button shows the live topic that the columns hold.
        DiscoverColumnsModel *columns = state->viewModel()->columns();
        const QVariant rowView = columns->data(columns->index(columnIndex + 1), DiscoverColumnsModel::ViewRole);
        QList<TopicBeanData> topics;
        if (rowView.metaType() == QMetaType::fromType<DiscoverTemplateFiveView>()) {
            for (const QVariant &page : rowView.value<DiscoverTemplateFiveView>().pages) {
                topics << page.value<DiscoverTopicPage>().topic;
            }
        } else {
            QVariantList rows = rowView.metaType() == QMetaType::fromType<DiscoverTemplateOneView>()
                ? rowView.value<DiscoverTemplateOneView>().topics
                : rowView.metaType() == QMetaType::fromType<DiscoverTemplateThreeView>()
                ? rowView.value<DiscoverTemplateThreeView>().topics
                : QVariantList();
            if (rowView.metaType() == QMetaType::fromType<DiscoverTemplateTwoView>()) {
                rows = rowView.value<DiscoverTemplateTwoView>().groups.value(0).value<DiscoverTopicGroup>().topics;
            }
            for (const QVariant &row : rows) {
                topics << row.value<DiscoverTopicRow>().topic;
            }
        }
        QVERIFY(!topics.isEmpty());
        QVariant copy;
        for (const TopicBeanData &topic : topics) {
            if (topic.id == topicId) {
                copy = QVariant::fromValue(topic);
            }
        }
        QVERIFY(copy.isValid());
        SubscribeBtnState rebuilt;
        rebuilt.setTopic(copy);
        QVERIFY(rebuilt.isSubscribed());
        QCOMPARE(rebuilt.subscribeCount(), count + 1);
        QVERIFY(std::any_of(columns->liveTopics().begin(), columns->liveTopics().end(),
            [&](const QSharedPointer<LiveTopic> &topic) { return topic.data() == rebuilt.liveTopic(); }));
    }

    // Template six's button is bound to an empty topic: logged out it asks for the login sheet,
    // logged in it sends nothing and stays as it is.
    void templateSixSubscribe_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("logged out") << false;
    }
    void templateSixSubscribe()
    {
        QFETCH(bool, loggedIn);
        if (loggedIn) {
            logInTestUser();
        }
        LoginRequests asked;
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(
            SourceFolder::path(QStringLiteral("tests/feature/discover/gallery/DiscoverGallery.qml"))));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *button = find(view.rootObject(), QStringLiteral("discoverTemplateSixSubscribe"));
        QVERIFY(button);
        auto *btn = button->findChild<SubscribeBtnState *>();
        const auto subscribeRequests = [this] {
            return std::count_if(m_server->requests().begin(), m_server->requests().end(),
                [](const FakeBackend::Received &r) { return r.path.contains(QLatin1String("subscribe")); });
        };
        tap(&view, find(button, QStringLiteral("subscribeBtnImage")));
        if (loggedIn) {
            QTRY_VERIFY(!btn->isLoading());
            QTest::qWait(200);
            QVERIFY(asked.isEmpty());
        } else {
            QTRY_COMPARE(asked.size(), 1);
            QVERIFY(asked[0].options.isFromSubscribeBtn);
            QCOMPARE(asked[0].options.eventPage, TrackPage::discovery);
        }
        QVERIFY(!btn->isSubscribed());
        QCOMPARE(subscribeRequests(), 0);
    }

    // On the desktop a dot of template five jumps to its page.
    void templateFiveDots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void templateFiveDots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *dots = nullptr;
        QTRY_VERIFY((dots = find(root, QStringLiteral("discoverTemplateFiveDots"))));
        QQuickItem *pager = find(root, QStringLiteral("discoverTemplateFivePager"));
        QVERIFY(pager);
        QTRY_VERIFY(dots->width() > 0);
        // Dots are 8 wide and 8 apart, the current one 16 wide: the third dot spans 40 to 48.
        tap(view.get(), dots, QPointF(44, dots->height() / 2));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 2);
        // The other dots stand out from what lies beside them (the card or the grey box of feed
        // titles); the current one is the accent.
        const QPoint dot = dots->mapToScene(QPointF(4, dots->height() / 2)).toPoint();
        const QPoint beside = dots->mapToScene(QPointF(-6, dots->height() / 2)).toPoint();
        QTRY_VERIFY2(qAbs(qGray(view->grabWindow().pixel(dot)) - qGray(view->grabWindow().pixel(beside))) >= 30,
            qPrintable(view->grabWindow().pixelColor(dot).name() + QStringLiteral(" beside ")
                + view->grabWindow().pixelColor(beside).name()));
        QCOMPARE(view->grabWindow().pixelColor(dots->mapToScene(QPointF(40, dots->height() / 2)).toPoint()),
            QColor(0xFF8D65FF));
    }

    // A drag on the 达人主题 carousel turns the carousel only: 发现 stays on its tab, and its pager
    // takes drags again afterwards: the same drag on a plain part of the columns turns it to 事件.
    void carouselDragMovesOnlyTheCarousel()
    {
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *carousel = nullptr;
        QTRY_VERIFY((carousel = find(root, QStringLiteral("discoverTemplateFivePager"))));
        QTRY_VERIFY(carousel->property("contentWidth").toDouble() > carousel->width());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(carousel->property("currentIndex").toInt(), 0);
        // The columns above may still be laying out on a busy machine: press where the carousel
        // stands once it stays put.
        QPointF at;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QPointF now = carousel->mapToScene(QPointF(0, 0));
                const bool still = now == at;
                at = now;
                QTest::qWait(100);
                return still;
            }(),
            10000);
        const QPoint from = carousel->mapToScene(QPointF(carousel->width() - 20, carousel->height() / 2)).toPoint();
        const int steps = int(carousel->width() * 0.75) / 20;
        const double startX = carousel->property("contentX").toDouble();
        double carouselTravel = 0;
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step) {
            QTest::mouseMove(view.get(), from - QPoint(step * 20, 0), 16);
            QVERIFY2(pager->property("contentX").toDouble() == 0.0, "the discover pager moved with the carousel");
            carouselTravel = qMax(carouselTravel, carousel->property("contentX").toDouble() - startX);
        }
        QVERIFY2(carouselTravel > 40, qPrintable(QStringLiteral("carousel moved %1").arg(carouselTravel)));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, from - QPoint(steps * 20, 0), 16);
        QTRY_COMPARE(carousel->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(!carousel->property("moving").toBool());
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        QVERIFY(pager->property("interactive").toBool());
        QCOMPARE(root->findChild<DiscoverTabBarPageState *>()->property("selectIndex").toInt(), 0);

        // Above the carousel, on the columns' first rows: no list there moves sideways.
        const QPoint plain = pager->mapToScene(QPointF(pager->width() - 20, 60)).toPoint();
        QVERIFY(plain.y() < carousel->mapToScene(QPointF(0, 0)).y() - 40);
        double pagerTravel = 0;
        QTest::mousePress(view.get(), Qt::LeftButton, {}, plain);
        for (int step = 1; step <= steps; ++step) {
            QTest::mouseMove(view.get(), plain - QPoint(step * 20, 0), 16);
            pagerTravel = qMax(pagerTravel, pager->property("contentX").toDouble());
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, plain - QPoint(steps * 20, 0), 16);
        QVERIFY2(pagerTravel > 40, qPrintable(QStringLiteral("the pager moved %1").arg(pagerTravel)));
        QTRY_COMPARE(root->findChild<DiscoverTabBarPageState *>()->property("selectIndex").toInt(), 1);
        QTRY_COMPARE(pager->property("contentX").toDouble(), pager->width());
        QCOMPARE(carousel->property("currentIndex").toInt(), 1);
    }

    // A sideways wheel leaves 发现's pager standing on one page, as a drag's release does: a mouse's
    // notch turns one page (a fine-grained wheel's parts of a notch add up to one), a trackpad's
    // pixel steps follow the fingers and settle once they stop, on the next page when they took it a
    // quarter of a page or more. Each step is {angle, pixels} in x, negative towards the next page
    // ({0, 0}: a pause); the pager starts on 发现.
    void sidewaysWheelSettlesOnAPage_data()
    {
        QTest::addColumn<QList<QPoint>>("steps");
        QTest::addColumn<int>("page");
        // A trackpad's steps are never quite level: pixels up or down with each sideways step.
        QTest::addColumn<int>("drift");
        QTest::newRow("one notch") << QList<QPoint> { { -120, 0 } } << 1 << 0;
        QTest::newRow("six notches") << QList<QPoint>(6, QPoint(-120, 0)) << 2 << 0;
        QTest::newRow("two notches on, one back") << QList<QPoint> { { -120, 0 }, { -120, 0 }, { 120, 0 } } << 1 << 0;
        QTest::newRow("two half notches") << QList<QPoint> { { -60, 0 }, { -60, 0 } } << 1 << 0;
        QTest::newRow("a third of a page by trackpad") << QList<QPoint>(5, QPoint(-20, -29)) << 1 << 0;
        QTest::newRow("a third of a page by trackpad, 1 px down a step")
            << QList<QPoint>(5, QPoint(-20, -29)) << 1 << -1;
        QTest::newRow("a third of a page by trackpad, 5 px up a step") << QList<QPoint>(5, QPoint(-20, -29)) << 1 << 5;
        QTest::newRow("a notch on, a tenth of a page back by trackpad")
            << QList<QPoint> { { -120, 0 }, { 0, 0 }, { 10, 22 }, { 10, 21 } } << 1 << 0;
        QTest::newRow("a page and a half by trackpad") << QList<QPoint>(16, QPoint(-40, -43)) << 2 << 0;
        QTest::newRow("a page and a half by trackpad, 2 px down a step")
            << QList<QPoint>(16, QPoint(-40, -43)) << 2 << -2;
    }
    void sidewaysWheelSettlesOnAPage()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(int, page);
        QFETCH(int, drift);
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QVERIFY(pager);
        auto *state = root->findChild<DiscoverTabBarPageState *>();
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        // Over the columns, clear of the carousel and strips: the columns list is under the wheel.
        const QPointF over = pager->mapToScene(QPointF(pager->width() / 2, 60));
        for (const QPoint &step : steps) {
            if (step.isNull()) {
                QTest::qWait(500);
                continue;
            }
            const bool trackpad = step.y() != 0;
            QWheelEvent event(over, view->mapToGlobal(over), QPoint(trackpad ? step.y() : 0, trackpad ? drift : 0),
                QPoint(step.x(), trackpad ? drift : 0), Qt::NoButton, Qt::NoModifier,
                trackpad ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.get(), &event);
            QTest::qWait(trackpad ? 16 : 60);
        }
        const double width = pager->width();
        QTRY_COMPARE_WITH_TIMEOUT(pager->property("contentX").toDouble(), page * width, 3000);
        QTRY_COMPARE(state->selectIndex(), page);
        // And stays there.
        QTest::qWait(400);
        QCOMPARE(pager->property("contentX").toDouble(), page * width);
        QCOMPARE(root->property("position").toDouble(), double(page));
    }

    // A tab tapped while a sideways notch still turns the pager: the pager ends on the tapped page and
    // that tab is the selected one, and both stay so.
    void tabTappedDuringAWheelTurn_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("page");
        QTest::newRow("主题") << "主题" << 2;
        QTest::newRow("back to 发现") << "发现" << 0;
    }
    void tabTappedDuringAWheelTurn()
    {
        QFETCH(QString, tab);
        QFETCH(int, page);
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QQuickItem *label = find(root, QStringLiteral("discoverTab_") + tab);
        QVERIFY(pager && label);
        const QPointF over = pager->mapToScene(QPointF(pager->width() / 2, 60));
        QWheelEvent notch(over, view->mapToGlobal(over), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &notch);
        // Tapped as soon as the turn shows, well inside its 300 ms.
        QTRY_VERIFY(pager->property("contentX").toDouble() > 0);
        tap(view.get(), label);
        endsOnPage(root, pager, page);
    }

    // A sideways wheel over the 达人主题 carousel turns the carousel a page and leaves 发现 on its tab:
    // a page per notch, and a page for a trackpad's third of one.
    void sidewaysWheelOverTheCarouselTurnsTheCarousel_data()
    {
        QTest::addColumn<bool>("trackpad");
        QTest::addColumn<int>("page");
        QTest::newRow("two notches") << false << 2;
        QTest::newRow("trackpad") << true << 1;
    }
    void sidewaysWheelOverTheCarouselTurnsTheCarousel()
    {
        QFETCH(bool, trackpad);
        QFETCH(int, page);
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *carousel = nullptr;
        QTRY_VERIFY((carousel = find(root, QStringLiteral("discoverTemplateFivePager"))));
        QTRY_VERIFY(carousel->property("contentWidth").toDouble() > carousel->width());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QPointF at;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QPointF now = carousel->mapToScene(QPointF(0, 0));
                const bool still = now == at;
                at = now;
                QTest::qWait(100);
                return still;
            }(),
            10000);
        const QPointF over = carousel->mapToScene(QPointF(carousel->width() / 2, carousel->height() / 2));
        const int steps = trackpad ? 5 : page;
        const int pixels = -int(carousel->width() / 3 / steps) - 1;
        for (int i = 0; i < steps; ++i) {
            QWheelEvent event(over, view->mapToGlobal(over), QPoint(trackpad ? pixels : 0, 0),
                QPoint(trackpad ? pixels : -120, 0), Qt::NoButton, Qt::NoModifier,
                trackpad ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.get(), &event);
            QTest::qWait(16);
        }
        QTRY_COMPARE(carousel->property("contentX").toDouble() - carousel->property("originX").toDouble(),
            page * carousel->width());
        QTRY_COMPARE(carousel->property("currentIndex").toInt(), page);
        QTest::qWait(300);
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(root->findChild<DiscoverTabBarPageState *>()->selectIndex(), 0);
    }

    // A vertical wheel over the pager is the list's: 发现's columns scroll and the pager stays.
    void verticalWheelScrollsTheListUnderThePager()
    {
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QQuickItem *columns = find(root, QStringLiteral("discoverColumnsPage"));
        QVERIFY(pager && columns);
        QObject *engine = columns->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        const QPointF over = pager->mapToScene(QPointF(pager->width() / 2, 60));
        // A loaded machine may spend a notch on the list's settling; a wheel the pager swallowed
        // never scrolls it at all.
        for (int i = 0; i < 10 && engine->property("pixels").toDouble() < 100; ++i) {
            wheelNotch(view.get(), over, +1);
            QTest::qWait(60);
        }
        QTRY_VERIFY2(engine->property("pixels").toDouble() >= 100, qPrintable(engine->property("pixels").toString()));
        QTest::qWait(300);
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(root->findChild<DiscoverTabBarPageState *>()->selectIndex(), 0);
    }

    // A tab clicked while a trackpad's swipe or a notch still moves the pager is where the pager
    // ends: the swipe's pending settle ends with the click. Each action: "begin" / "end" (a
    // trackpad's start and end of a scroll, no movement), "pad:N" (a trackpad step of N px
    // sideways, negative towards the next page, drifting 1 px down), "notch:N" (a notch's angle
    // sideways), "click:TAB", "rest" (wait until the pager stands on a page), "wait:MS".
    void tabClickedDuringASwipeEndsThere_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("page");
        const QStringList swipe3 { "begin", "pad:-8", "pad:-8", "pad:-8", "end" };
        QTest::newRow("one trackpad step, then 主题") << QStringList { "begin", "pad:-30", "end", "click:主题" } << 2;
        QTest::newRow("three trackpad steps, then 主题") << swipe3 + QStringList { "click:主题" } << 2;
        QTest::newRow("three trackpad steps without their end, then 主题")
            << QStringList { "begin", "pad:-8", "pad:-8", "pad:-8", "click:主题" } << 2;
        QTest::newRow("on 主题, three trackpad steps back, then 发现")
            << QStringList { "click:主题", "rest", "begin", "pad:30", "pad:30", "pad:30", "end", "click:发现" } << 0;
        QTest::newRow("a notch on and back, a trackpad step, then 主题")
            << QStringList { "notch:-120", "notch:120", "begin", "pad:-30", "end", "click:主题" } << 2;
        QTest::newRow("a notch, then 主题 during its turn") << QStringList { "notch:-120", "click:主题" } << 2;
        QTest::newRow("a click during the swipe's settle")
            << QStringList { "begin", "pad:-40", "pad:-40", "pad:-40", "end", "wait:250", "click:主题" } << 2;
        QTest::newRow("a click, a swipe during its turn, then 发现")
            << QStringList { "click:主题", "begin", "pad:30", "pad:30", "end", "click:发现" } << 0;
    }
    void tabClickedDuringASwipeEndsThere()
    {
        QFETCH(QStringList, actions);
        QFETCH(int, page);
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QVERIFY(pager);
        const double width = pager->width();
        // Over the columns, clear of the carousel and strips.
        const QPointF over = pager->mapToScene(QPointF(width / 2, 60));
        const auto send = [&](QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
            QWheelEvent event(over, view->mapToGlobal(over), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
            QCoreApplication::sendEvent(view.get(), &event);
        };
        for (const QString &action : actions) {
            const QString argument = action.section(':', 1);
            if (action == QLatin1String("begin") || action == QLatin1String("end")) {
                send({}, {}, action == QLatin1String("begin") ? Qt::ScrollBegin : Qt::ScrollEnd);
            } else if (action.startsWith(QLatin1String("pad:"))) {
                send(QPoint(argument.toInt(), -1), QPoint(argument.toInt(), -1), Qt::ScrollUpdate);
                QTest::qWait(16);
            } else if (action.startsWith(QLatin1String("notch:"))) {
                send({}, QPoint(argument.toInt(), 0), Qt::NoScrollPhase);
                QTest::qWait(30);
            } else if (action.startsWith(QLatin1String("click:"))) {
                QQuickItem *label = find(root, QStringLiteral("discoverTab_") + argument);
                QVERIFY(label);
                tap(view.get(), label);
            } else if (action == QLatin1String("rest")) {
                QTRY_VERIFY_WITH_TIMEOUT(!pager->property("moving").toBool()
                        && std::fmod(pager->property("contentX").toDouble(), width) == 0.0
                        && (QTest::qWait(400), std::fmod(pager->property("contentX").toDouble(), width) == 0.0),
                    5000);
            } else if (action.startsWith(QLatin1String("wait:"))) {
                QTest::qWait(argument.toInt());
            } else {
                QFAIL(qPrintable(action));
            }
        }
        endsOnPage(root, pager, page);
    }

    // Each wheel step over a strip or the carousel inside 发现's columns goes the way it leans: one
    // that leans up or down scrolls the columns (a trackpad's vertical swipe drifts a little
    // sideways) and leaves the strip where it is; one that leans sideways moves the strip and not
    // the columns. Steps are {pixels} of a trackpad between its start and end of a scroll, or the
    // angle of a mouse's notches ("notch").
    void wheelOverAStripGoesWhereItLeans_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<bool>("notch");
        QTest::addColumn<bool>("sideways");
        const QString carousel = QStringLiteral("discoverTemplateFivePager");
        const QString groups = QStringLiteral("discoverTemplateTwoStrip");
        // The carousel comes into view near the end of the columns: the steps scroll them up.
        QTest::newRow("carousel, up drifting right") << carousel << QPoint(2, 30) << false << false;
        QTest::newRow("carousel, up drifting left") << carousel << QPoint(-2, 30) << false << false;
        QTest::newRow("carousel, up, as much sideways as up") << carousel << QPoint(-20, 20) << false << false;
        QTest::newRow("carousel, a tilted notch up") << carousel << QPoint(-30, 120) << true << false;
        QTest::newRow("carousel, sideways drifting up") << carousel << QPoint(-30, 2) << false << true;
        QTest::newRow("carousel, sideways nearly as much down") << carousel << QPoint(-30, -29) << false << true;
        QTest::newRow("strip, up drifting right") << groups << QPoint(2, 30) << false << false;
        QTest::newRow("strip, down drifting left") << groups << QPoint(-2, -30) << false << false;
        QTest::newRow("strip, a tilted notch down") << groups << QPoint(-30, -120) << true << false;
        QTest::newRow("strip, sideways drifting up") << groups << QPoint(-30, 2) << false << true;
    }
    void wheelOverAStripGoesWhereItLeans()
    {
        QFETCH(QString, strip);
        QFETCH(QPoint, step);
        QFETCH(bool, notch);
        QFETCH(bool, sideways);
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QQuickItem *columns = find(root, QStringLiteral("discoverColumnsPage"));
        QVERIFY(pager && columns);
        QObject *engine = columns->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        const auto pixels = [engine] { return engine->property("pixels").toDouble(); };
        // The columns scrolled down until the middle of the strip comes into view (the 达人主题
        // carousel is near their end: it comes in at the bottom, where the columns can still scroll
        // either way). The list builds and releases rows as it moves, and lays its first rows out
        // more than once: the strip is looked up again at each step, and taken once it stands still.
        const QPointF overColumns = pager->mapToScene(QPointF(pager->width() / 2, 60));
        const double top = pager->mapToScene(QPointF(0, 0)).y();
        const double bottom = pager->mapToScene(QPointF(0, pager->height())).y();
        QPointF at(-1, -1);
        bool placed = false;
        for (int i = 0; i < 150 && !placed; ++i) {
            QQuickItem *now = find(root, strip);
            const QPointF middle = now && now->isVisible()
                ? now->mapToScene(QPointF(now->width() / 2, now->height() / 2))
                : QPointF(-1, -1);
            if (middle.y() > top + 40 && middle.y() < bottom - 30) {
                placed = middle == at;
            } else {
                wheelNotch(view.get(), overColumns, middle.y() < 0 || middle.y() >= bottom - 30 ? +1 : -1);
            }
            at = middle;
            QTest::qWait(100);
        }
        QVERIFY2(placed, qPrintable(QStringLiteral("the strip at %1, the columns at %2").arg(at.y()).arg(pixels())));
        // The columns' own glide after the last notch may outlast two samples on a slow build: the
        // steps start once they stand still, so that only the steps can move the strip.
        for (int i = 0; i < 50; ++i) {
            const double before = pixels();
            QTest::qWait(200);
            if (pixels() == before) {
                break;
            }
        }
        QPointer<QQuickItem> item = find(root, strip);
        QVERIFY(item);
        QTRY_VERIFY(item->property("contentWidth").toDouble() > item->width() + 1);
        const double listFrom = pixels();
        const double stripFrom = item->property("contentX").toDouble();
        const QPointF over = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const auto send = [&](QPoint pixelDelta, QPoint angleDelta, Qt::ScrollPhase phase) {
            QWheelEvent event(
                over, view->mapToGlobal(over), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, phase, false);
            QCoreApplication::sendEvent(view.get(), &event);
        };
        if (!notch) {
            send({}, {}, Qt::ScrollBegin);
        }
        const double yFrom = item->mapToScene(QPointF(0, 0)).y();
        const int steps = notch ? 3 : 6;
        for (int i = 0; i < steps; ++i) {
            if (notch) {
                send({}, step, Qt::NoScrollPhase);
            } else {
                send(step, step, Qt::ScrollUpdate);
            }
            QTest::qWait(16);
        }
        if (!notch) {
            send({}, {}, Qt::ScrollEnd);
        }
        if (sideways) {
            // The strip's own wheel takes a trackpad's first steps less far on a slow build (a
            // sanitized one under load moved it 37 pixels of the 180): that it moves is the point.
            QTRY_VERIFY2(item->property("contentX").toDouble() > stripFrom + 10,
                qPrintable(QStringLiteral("the strip moved from %1 to %2")
                               .arg(stripFrom)
                               .arg(item->property("contentX").toDouble())));
            QTest::qWait(500);
            // On the screen, not in the columns' offset: that offset follows the estimated start of
            // their content, which moves as rows are built beyond the viewport while the rows seen
            // stay (under load that came during the steps and moved it 19 pixels).
            QVERIFY(item);
            QCOMPARE(item->mapToScene(QPointF(0, 0)).y(), yFrom);
        } else {
            // What the steps moved up or down moves the columns, the strip with them, as far as the
            // columns go (a notch moves them by half its angle).
            const double end = engine->property("maxScrollExtent").toDouble();
            const double move = steps * (notch ? step.y() / 2.0 : step.y());
            const double room = move > 0 ? listFrom : end - listFrom;
            const double expected = move > 0 ? std::min(move, room) : -std::min(-move, room);
            QVERIFY2(std::abs(expected) >= 60,
                qPrintable(QStringLiteral("no room: the columns at %1 of %2").arg(listFrom).arg(end)));
            const auto moved = [&] { return item ? item->mapToScene(QPointF(0, 0)).y() - yFrom : 0.0; };
            QTRY_VERIFY2(moved() / expected > 0.8,
                qPrintable(QStringLiteral("the strip moved by %1 on the screen, not by %2 (the columns from %3 to %4)")
                               .arg(moved())
                               .arg(expected)
                               .arg(listFrom)
                               .arg(pixels())));
            QTest::qWait(500);
            QVERIFY(item);
            QCOMPARE(item->property("contentX").toDouble(), stripFrom);
        }
        QCOMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(root->findChild<DiscoverTabBarPageState *>()->selectIndex(), 0);
    }

    // A re-tap of 主题 scrolls its list to the top; a wheel event that moves nothing (a trackpad's
    // start or end of a scroll, or a step of neither) over the list meanwhile leaves that running.
    void stillWheelLeavesTheScrollToTopRunning_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("a trackpad's start") << int(Qt::ScrollBegin);
        QTest::newRow("a trackpad's end") << int(Qt::ScrollEnd);
        QTest::newRow("no phase") << int(Qt::NoScrollPhase);
    }
    void stillWheelLeavesTheScrollToTopRunning()
    {
        QFETCH(int, phase);
        auto view = showPage(QSize(430, 600));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *tabs = root->findChild<DiscoverTabBarPageState *>();
        tabs->switchTabBar(2);
        auto *topics = root->findChild<DiscoverAllPageState *>();
        QVERIFY(topics);
        QTRY_COMPARE(topics->topicsVm()->topicCount(), 12);
        QTRY_VERIFY(!topics->topicsVm()->isLoading());
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), 2 * pager->width());
        QQuickItem *page = find(root, QStringLiteral("discoverTopicsTab"));
        QObject *engine = page->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        const auto pixels = [engine] { return engine->property("pixels").toDouble(); };
        const QPointF over = page->mapToScene(QPointF(page->width() / 2, page->height() - 100));
        for (int i = 0; i < 20 && pixels() < 400; ++i) {
            wheelNotch(view.get(), over, +1);
            QTest::qWait(30);
        }
        QTRY_VERIFY2(pixels() >= 400, qPrintable(QString::number(pixels())));
        const auto still = [&] {
            QWheelEvent event(over, view->mapToGlobal(over), QPoint(), QPoint(), Qt::NoButton, Qt::NoModifier,
                Qt::ScrollPhase(phase), false);
            QCoreApplication::sendEvent(view.get(), &event);
        };
        const double from = pixels();
        // The main tab's re-tap of 发现 while 主题 shows.
        tabs->clickCurrentTab();
        still();
        QTRY_VERIFY(pixels() < from);
        still();
        QTRY_COMPARE_WITH_TIMEOUT(pixels(), 0.0, 3000);
    }

    // The events tab from the sample fixtures: the carousel card and the ranked event cards.
    void eventsTab_data() { screenshots_data(); }
    void eventsTab()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage(QSize(430, 1400));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(1);
        auto *events = root->findChild<QZDiscoverEventPageState *>();
        QVERIFY(events);
        QTRY_VERIFY(!events->viewModel()->isFirstLoad());
        QVERIFY(!events->viewModel()->loadFailed());
        QCOMPARE(events->viewModel()->breakingNews()->count(), 7); // six and the copy of the first
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), pager->width());
        QTRY_VERIFY(find(root, QStringLiteral("eventTrackHeading")));
        grab(view.get(), QStringLiteral("events-tab"), dark);
    }

    // The main tab page lays the side bar out left of the discover tab: the pages beside the shown
    // one must not draw over it. The columns' and the events' replies are held until the topics tab
    // is shown and drawn, so their cards, and the clips in them, are made after the first frame
    // inside lists that lie wholly outside the pager's clip.
    void pagerStaysInItsArea()
    {
        bool release = false;
        const QStringList held { QStringLiteral("/tarvo/aggr/channel/v1/discovery"),
            QStringLiteral("/tarvo/aggr/incidentTopic/v1/list"), QStringLiteral("/tarvo/topic/incident/v1/big") };
        m_server->setReplyFilter([&](const FakeBackend::Received &request, FakeBackend::Reply &reply) {
            if (held.contains(request.path)) {
                reply.heldUntil = [&release] { return release; };
            }
        });
        auto view = showSnippet("Item { Rectangle { width: 100; height: 800; color: 'red' }\n"
                                "  DiscoverTabBarPage { x: 100; width: 430; height: 800 } }",
            QSize(530, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(2);
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), 2 * pager->width());
        QTRY_VERIFY(m_server->requestsTo(held[0]).size() == 1 && m_server->requestsTo(held[1]).size() == 1);
        QVERIFY(!view->grabWindow().isNull());

        release = true;
        auto *columns = columnsState(root);
        auto *events = root->findChild<QZDiscoverEventPageState *>();
        QTRY_VERIFY_WITH_TIMEOUT(!columns->isFirstLoading() && !events->viewModel()->isFirstLoad(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(find(root, QStringLiteral("eventTrackHeading")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        QTest::qWait(200);
        const QImage shot = view->grabWindow();
        QVERIFY(shot.save(outDir() + QStringLiteral("/pager-side-bar.png")));
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (shot.pixelColor(x, y) != QColor(Qt::red)) {
                    QFAIL(qPrintable(QStringLiteral("the pager draws over the side bar at %1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    // The carousel turns a page per tick and, at the copy of the first, jumps back to the first.
    void carouselRotates()
    {
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *events = root->findChild<QZDiscoverEventPageState *>();
        QTRY_VERIFY(!events->viewModel()->isFirstLoad());
        QQuickItem *bar = nullptr;
        QTRY_VERIFY((bar = find(root, QStringLiteral("discoverEventScrollingBar"))));
        // It turns only where it can be seen: on the events tab.
        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(1);
        auto *carousel = bar->property("carousel").value<BreakingNewsCarousel *>();
        QVERIFY(carousel);
        QList<int> seen;
        connect(carousel, &BreakingNewsCarousel::changed, this, [&] { seen << carousel->index(); });
        bar->setProperty("rotationInterval", 600);
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 7, 10000);
        QCOMPARE(seen.mid(0, 7), (QList<int> { 1, 2, 3, 4, 5, 6, 0 }));
    }

    // The topics tab: the first-level row, the inline selector and the topics of the first
    // category; then the toggle shrinks the inline selector and drops the pinned one.
    void topicsTab_data() { screenshots_data(); }
    void topicsTab()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage(QSize(430, 900));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(2);
        auto *topics = root->findChild<DiscoverAllPageState *>();
        QVERIFY(topics);
        QTRY_COMPARE(topics->topicsVm()->topicCount(), 12); // 科技 and the categories under it
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), 2 * pager->width());
        grab(view.get(), QStringLiteral("topics-tab"), dark);

        QQuickItem *chip = nullptr;
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == QLatin1String("discoverSelectChip") && item->isVisible()
                && item->property("name").toString() == QStringLiteral("人工智能")) {
                chip = item;
                break;
            }
        }
        QVERIFY(chip);
        tap(view.get(), chip);
        QTRY_COMPARE(topics->topicsVm()->currentCategory(), 101);
        QTRY_VERIFY(!topics->topicsVm()->isLoading());
        QQuickItem *toggle = find(root, QStringLiteral("firstTabToggle"));
        // The list scrolls back to its top after the choice; the toggle says "收起" once the
        // inline selector is in view again.
        QTRY_COMPARE(
            find(root, QStringLiteral("firstTabToggleText"))->property("text").toString(), QStringLiteral("收起"));
        tap(view.get(), toggle); // 收起
        QTRY_VERIFY(!topics->listExpanded());
        tap(view.get(), toggle); // 筛选
        QTRY_VERIFY(topics->floatShown());
        QQuickItem *floating = find(root, QStringLiteral("floatSelector"));
        QTRY_COMPARE(floating->property("floatProgress").toDouble(), 1.0);
        grab(view.get(), QStringLiteral("topics-tab-filter"), dark);
    }

    // 鱼塘 → 主题 is not loaded again after a login change: the rows keep every topic's count, drop
    // the former user's subscription, and show the new user's as their subscribed list tells it.
    void topicsTabOverALoginChange_data()
    {
        QTest::addColumn<bool>("sameUser");
        QTest::newRow("same user again") << true;
        QTest::newRow("another user") << false;
    }
    void topicsTabOverALoginChange()
    {
        QFETCH(bool, sameUser);
        logInTestUser();
        auto view = showPage(QSize(430, 900));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(2);
        auto *topics = root->findChild<DiscoverAllPageState *>();
        QTRY_VERIFY(topics->topicsVm()->topicCount() > 0);
        QQuickItem *tab = find(root, QStringLiteral("discoverTopicsTab"));
        QVERIFY(tab);
        TestSupport::spin(300); // the rows settle
        const auto firstShown = [&]() -> qint64 {
            const QList<QQuickItem *> cells = TestSupport::visibleItems(tab, QStringLiteral("discoverTopicCell"));
            return cells.isEmpty() ? 0 : cells.first()->property("topic").value<TopicBeanData>().id.value_or(0);
        };
        qint64 topicId = 0;
        QTRY_VERIFY((topicId = firstShown()) > 0);
        // The row of that topic as it shows now (rows are made again as the list lays out).
        const auto cell = [&]() -> QQuickItem * {
            for (QQuickItem *item : TestSupport::visibleItems(tab, QStringLiteral("discoverTopicCell"))) {
                if (item->property("topic").value<TopicBeanData>().id == topicId) {
                    return item;
                }
            }
            return nullptr;
        };
        const auto shows = [&](const char *name) { return cell() ? cell()->property(name) : QVariant(); };
        QVERIFY(cell());
        QVERIFY(!shows("isSubscribed").toBool());
        const QSharedPointer<LiveTopic> live = LiveRecords::get().topic(topicId);
        QVERIFY(live);
        const qint64 before = live->subscribeCount();
        QVERIFY(before > 0);
        tap(view.get(), find(cell(), QStringLiteral("discoverTopicSubscribe")));
        QTRY_VERIFY(shows("isSubscribed").toBool());
        QCOMPARE(live->subscribeCount(), before + 1);
        const QString counted = shows("subscribeText").toString();

        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        EventBusUtil::fire(LoginEvent { 0 });
        QTRY_VERIFY(!shows("isSubscribed").toBool());
        QCOMPARE(shows("subscribeText").toString(), counted);
        QCOMPARE(live->subscribeCount(), before + 1);

        UserBeanData user;
        user.uid = sameUser ? 10086 : 10087;
        user.token = sameUser ? QStringLiteral("tok-123") : QStringLiteral("tok-456");
        UserModel::get().saveUserData(user);
        EventBusUtil::fire(LoginEvent { 1 });
        // What the home bar loads after every login: this user's subscribed topics.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/subscribed/v1/list"),
            FakeBackend::Reply::envelope(sameUser
                    ? QStringLiteral(R"({"has_more":false,"subscribed_count":1,"data":[{"id":%1,"title":"x"}]})")
                          .arg(topicId)
                          .toUtf8()
                    : QByteArray(R"({"has_more":false,"subscribed_count":0,"data":[]})")));
        SubscribedTopicsLoader loader;
        QSignalSpy answered(&loader, &SubscribedTopicsLoader::changed);
        loader.getList(20, 1);
        QTRY_COMPARE(answered.count(), 1);
        QTRY_COMPARE(shows("isSubscribed").toBool(), sameUser);
        QCOMPARE(shows("subscribeText").toString(), counted);
        QCOMPARE(live->subscribeCount(), before + 1);
    }

    // "往期精选" from the sample fixtures.
    void breakingNewsPage_data() { screenshots_data(); }
    void breakingNewsPage()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showSnippet("QZDiscoverBreakingNewsPage { width: 430; height: 900 }", QSize(430, 900));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        auto *page = root->findChild<QZDiscoverBreakingNewsPageState *>();
        QTRY_COMPARE(page->viewModel()->newsCount(), 6);
        QTRY_VERIFY(find(root, QStringLiteral("breakingNewsDate")));
        grab(view.get(), QStringLiteral("breaking-news"), dark);
    }

    // A featured collection from the sample fixtures, at the top and scrolled up past its header;
    // closed, it logs no script error.
    void specialPage_data() { screenshots_data(); }
    void specialPage()
    {
        QFETCH(bool, dark);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SpecialData special;
        special.id = 8;
        special.name = QStringLiteral("星辰大海");
        // Short enough for the list to scroll past the header.
        auto view = showSnippet("SpecialPage { width: 430; height: 420 }", QSize(430, 420),
            { { QStringLiteral("routeArguments"), QVariant::fromValue(special) } });
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        auto *page = root->findChild<SpecialPageState *>();
        QTRY_COMPARE(page->specialListViewModel()->topicCount(), 5);
        QTRY_COMPARE(page->brief().isEmpty(), false);
        QQuickItem *bar = find(root, QStringLiteral("specialAppBar"));
        QCOMPARE(bar->property("look").value<SpecialAppBarState *>()->immerse(), true);
        grab(view.get(), QStringLiteral("special"), dark);

        QObject *engine = root->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 200.0));
        auto *look = bar->property("look").value<SpecialAppBarState *>();
        QTRY_COMPARE(look->barOpacity(), 1.0);
        QVERIFY(!look->immerse());
        grab(view.get(), QStringLiteral("special-scrolled"), dark);

        view.reset();
        QTest::qWait(200);
    }

    // The columns page scrolled with the wheel to its end and back, notch by notch, quickly (the
    // list releases rows while the ones coming in are still being built) and slowly (every strip
    // of comments drifts meanwhile). Rows of every template come and go on the way; nothing may
    // log a warning, a binding loop of the list included.
    void wheelThroughAllTemplates_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<bool>("dark");
        QTest::newRow("fast") << 0 << false;
        QTest::newRow("fast-dark") << 4 << true;
        QTest::newRow("slow") << 120 << false;
    }
    void wheelThroughAllTemplates()
    {
        QFETCH(int, pauseMs);
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        AnyWarnings warnings;
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QZDiscoverPageState *state = columnsState(root);
        QTRY_VERIFY(!state->isFirstLoading());
        QCOMPARE(state->viewModel()->columns()->count(), 5);
        QQuickItem *page = find(root, QStringLiteral("discoverColumnsPage"));
        QVERIFY(page);
        QObject *engine = page->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        QVERIFY(engine);
        const QPointF over = page->mapToScene(QPointF(page->width() / 2, page->height() / 2));
        auto pixels = [engine] { return engine->property("pixels").toDouble(); };
        auto atEnd = [engine, &pixels] {
            const double end = engine->property("maxScrollExtent").toDouble();
            return end > 0 && pixels() >= end - 0.5;
        };
        QSet<int> typesSeen;
        auto noteTypes = [&] {
            for (int type = 1; type <= 5; ++type) {
                if (!TestSupport::visibleItems(root, QStringLiteral("discoverColumn_%1").arg(type)).isEmpty()) {
                    typesSeen << type;
                }
            }
        };
        auto pause = [pauseMs] {
            if (pauseMs > 0) {
                QTest::qWait(pauseMs);
            } else {
                QCoreApplication::processEvents();
            }
        };

        for (int round = 0; round < 2; ++round) {
            int notches = 0;
            while (!atEnd() && notches++ < 200) {
                wheelNotch(view.get(), over, +1);
                pause();
                noteTypes();
            }
            QVERIFY2(atEnd(), "the wheel never reached the end of the columns");
            QTest::qWait(50);
            notches = 0;
            while (pixels() > 0 && notches++ < 200) {
                wheelNotch(view.get(), over, -1);
                pause();
                noteTypes();
            }
            // Where the estimate of the rows above was short, the list springs back to its top.
            QTRY_COMPARE(pixels(), 0.0);
        }
        // The strips' steps and the images that were on their way settle with the rows gone.
        QTest::qWait(300);
        QCOMPARE(typesSeen, (QSet<int> { 1, 2, 3, 4, 5 }));
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // A strip of comments in a list row drifts by itself; the row released by its list (mid-step,
    // or before its first step) takes every pending step and timer with it, and a hidden strip
    // stops until it is shown again.
    void autoScrollStripEndsWithItsRow_data()
    {
        QTest::addColumn<bool>("midDrift");
        QTest::newRow("mid-drift") << true;
        QTest::newRow("before-first-step") << false;
    }
    void autoScrollStripEndsWithItsRow()
    {
        QFETCH(bool, midDrift);
        AnyWarnings warnings;
        auto view = showSnippet(R"(ListView {
            width: 430; height: 300
            property int rows: 2
            model: rows
            delegate: AutoScrollWidget {
                width: 430
                stepMs: 150
                topRow: [{ "text": "注意安全", "avatar": "" }, { "text": "希望大家都平安", "avatar": "" },
                         { "text": "地铁正常", "avatar": "" }]
                bottomRow: [{ "text": "下了一整天", "avatar": "" }, { "text": "出门带伞", "avatar": "" }]
            }
        })",
            QSize(430, 300));
        QQuickItem *list = view->rootObject();
        QVERIFY(list);
        QList<QPointer<QQuickItem>> rows;
        for (QQuickItem *row : TestSupport::visibleItems(list, QStringLiteral("autoScrollRow"))) {
            rows << row;
        }
        QCOMPARE(rows.size(), 4);
        if (midDrift) {
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            // Past its first step each row is on its way to the second.
            const double start = rows.first()->property("contentX").toDouble();
            QTRY_VERIFY(rows.first()->property("contentX").toDouble() > start + 40);
            QVERIFY(rows.first()->property("stepRunning").toBool());

            // Hidden, the strip stands still; shown again, it goes on.
            QQuickItem *strip = rows.first()->parentItem()->parentItem();
            strip->setVisible(false);
            QVERIFY(!rows.first()->property("stepRunning").toBool());
            const double stopped = rows.first()->property("contentX").toDouble();
            QTest::qWait(200);
            QCOMPARE(rows.first()->property("contentX").toDouble(), stopped);
            strip->setVisible(true);
            QTRY_VERIFY(rows.first()->property("contentX").toDouble() > stopped + 5);
            QVERIFY(rows.first()->property("stepRunning").toBool());
        }
        // The list releases its rows as it does for rows scrolled away: their contexts go at once,
        // the objects at the next turn of the event loop.
        list->setProperty("rows", 0);
        QTest::qWait(400);
        for (const auto &row : rows) {
            QVERIFY(row.isNull());
        }
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // Every frame of the drift redraws the whole window, so the strip draws no frame between its
    // moves, and each move is two whole pixels of both rows at once.
    void stripFrameIsOneMoveOfTwoPixels()
    {
        AnyWarnings warnings;
        auto view = showSnippet(R"(AutoScrollWidget {
            width: 430
            topRow: [{ "text": "注意安全", "avatar": "" }, { "text": "希望大家都平安", "avatar": "" }]
            bottomRow: [{ "text": "下了一整天", "avatar": "" }, { "text": "出门带伞", "avatar": "" }]
        })",
            QSize(430, 100));
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QList<QQuickItem *> rows = TestSupport::visibleItems(view->rootObject(), QStringLiteral("autoScrollRow"));
        QCOMPARE(rows.size(), 2);
        // Past the first frames, which lay the strip out.
        const double start = rows.at(0)->property("contentX").toDouble();
        QTRY_VERIFY(rows.at(0)->property("contentX").toDouble() > start);
        QList<double> top, bottom;
        // Read while the window takes over the frame's state (the items stand still then).
        connect(
            view.get(), &QQuickWindow::beforeSynchronizing, this,
            [&] {
                top << rows.at(0)->property("contentX").toDouble();
                bottom << rows.at(1)->property("contentX").toDouble();
            },
            Qt::DirectConnection);
        QTRY_VERIFY_WITH_TIMEOUT(top.size() >= 8, 5000);
        for (int i = 1; i < top.size(); ++i) {
            QCOMPARE(top.at(i) - top.at(i - 1), 2.0);
            QCOMPARE(bottom.at(i) - bottom.at(i - 1), 2.0);
        }
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // A drifting strip that cannot be seen (a page pushed over it, its tab switched away, its pager
    // page turned, scrolled out of its list, the application paused) stops and the window renders
    // nothing; seen again, it drifts on from where it stood.
    void unseenStripRendersNothing_data()
    {
        QTest::addColumn<QByteArray>("scene");
        const QByteArray strip = R"(AutoScrollWidget {
                id: strip
                width: 430
                topRow: [{ "text": "注意安全", "avatar": "" }, { "text": "希望大家都平安", "avatar": "" }]
                bottomRow: [{ "text": "下了一整天", "avatar": "" }, { "text": "出门带伞", "avatar": "" }]
            })";
        QTest::newRow("page pushed over it") << QByteArray(R"(import QtQuick.Controls
            StackView {
                property Item page: Rectangle { )"
            + strip + R"( }
                initialItem: page
                Component { id: cover; Rectangle { color: "white" } }
                function hide() { push(cover) }
                function reveal() { pop() }
            })");
        QTest::newRow("tab switched away") << QByteArray(R"(import QtQuick.Layouts
            StackLayout {
                Item { )"
            + strip + R"( }
                Rectangle { color: "white" }
                function hide() { currentIndex = 1 }
                function reveal() { currentIndex = 0 }
            })");
        QTest::newRow("pager turned") << QByteArray(R"(Flickable {
                clip: true
                contentWidth: 860
                Row { Item { width: 430; height: 600; )"
            + strip + R"( } Rectangle { width: 430; height: 600; color: "white" } }
                function hide() { contentX = 430 }
                function reveal() { contentX = 0 }
            })");
        QTest::newRow("scrolled out of its list") << QByteArray(R"(ListView {
                clip: true
                cacheBuffer: 2000
                model: 6
                delegate: Item {
                    required property int index
                    width: 430
                    height: index === 0 ? 90 : 300
                    Loader { active: index === 0; sourceComponent: stripRow }
                }
                Component { id: stripRow; )"
            + strip + R"( }
                function hide() { contentY = 600 }
                function reveal() { contentY = 0 }
            })");
        QTest::newRow("application paused") << QByteArray(R"(Item {
                )"
            + strip + R"(
                function hide() { AppLifecycle.notifyForTest(2) }
                function reveal() { AppLifecycle.notifyForTest(0) }
            })");
    }
    void unseenStripRendersNothing()
    {
        QFETCH(QByteArray, scene);
        AnyWarnings warnings;
        auto view = showSnippet(scene, QSize(430, 600));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        int frames = 0;
        connect(view.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QQuickItem *strip = nullptr;
        QTRY_VERIFY((strip = find(root, QStringLiteral("autoScrollWidget"))));
        QList<QQuickItem *> rows = TestSupport::visibleItems(strip, QStringLiteral("autoScrollRow"));
        QCOMPARE(rows.size(), 2);
        auto contentX = [&] { return rows.first()->property("contentX").toDouble(); };

        // Seen, it drifts and each move is a frame.
        const double start = contentX();
        QTRY_VERIFY(contentX() > start + 3);
        QVERIFY(frames > 0);

        QMetaObject::invokeMethod(root, "hide");
        QTRY_VERIFY(!strip->property("drifting").toBool());
        // A transition or the last moves may still be drawn.
        QTest::qWait(300);
        const double stopped = contentX();
        frames = 0;
        QTest::qWait(700);
        QCOMPARE(frames, 0);
        QCOMPARE(contentX(), stopped);

        QMetaObject::invokeMethod(root, "reveal");
        QTRY_VERIFY(strip->property("drifting").toBool());
        QTRY_VERIFY(contentX() > stopped);
        QVERIFY2(contentX() < stopped + 15, "the strip did not go on from where it stood");
        AppLifecycle::notify(AppLifecycleState::resumed);
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // The discover tab at rest renders nothing, though the events tab beside it holds a carousel
    // that turns every few seconds; on the events tab the carousel turns.
    void discoverTabAtRestRendersNothing()
    {
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *events = root->findChild<QZDiscoverEventPageState *>();
        QTRY_VERIFY(!events->viewModel()->isFirstLoad());
        QTRY_VERIFY(find(root, QStringLiteral("discoverEventScrollingBar")));
        int frames = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 lastFrame = 0;
        connect(view.get(), &QQuickWindow::frameSwapped, this, [&] {
            ++frames;
            lastFrame = clock.elapsed();
        });
        // At rest: what the page loads has come and been drawn.
        QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() - lastFrame > 1000, 15000);
        frames = 0;
        // Longer than a turn of the carousel (3.5 s).
        QTest::qWait(4000);
        QCOMPARE(frames, 0);

        root->findChild<DiscoverTabBarPageState *>()->switchTabBar(1);
        QQuickItem *strip = find(root, QStringLiteral("breakingNewsStrip"));
        QVERIFY(strip);
        QTRY_VERIFY_WITH_TIMEOUT(strip->property("contentY").toDouble() > 0, 6000);
    }
};

QTEST_MAIN(TestDiscoverScreens)
#include "tst_discover_screens.moc"
