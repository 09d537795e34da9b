#include "common/event_bus/event_bus_util.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/recommend/custom_layout_state.h"
#include "feature/recommend/qz_recommend_page_state.h"
#include "feature/recommend/recommend_card_actions.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/link/link_events.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QWheelEvent>
#include <QtTest>

// Collects every warning and error logged while alive (QML's among them, which the guard of the
// client's own categories does not see), and hands each on.
class QmlWarnings
{
public:
    QmlWarnings()
    {
        lines().clear();
        previous() = qInstallMessageHandler(&QmlWarnings::collect);
    }
    ~QmlWarnings() { qInstallMessageHandler(previous()); }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
            lines() << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), message);
        }
        if (previous()) {
            previous()(type, context, message);
        }
    }
};

// The today tab in a real scene against the fake back end serving the sample fixtures: every card
// kind in both themes (PNG files for review), and what the page's QML carries (keys, drags, the
// end card's tap, the placeholder's retry).
class TestRecommendScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("recommend-shots")); }

    static QList<QQuickItem *> sceneItems(QQuickItem *root) { return TestSupport::sceneItems(root); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }

    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            // Loading, or a remote address not yet started. A remote image shows only once ready, so
            // its holder's visibility counts.
            const int status = item->property("status").toInt();
            const bool shown = item->isVisible() || (item->parentItem() && item->parentItem()->isVisible());
            if (item->inherits("QQuickImageBase") && shown
                && (status == 2 || (status == 0 && !item->property("source").toUrl().isEmpty()))) {
                return false;
            }
        }
        return true;
    }

    // The today tab as the client shows it: the tab the client's window opens on, its page `size`
    // (at least as wide as the window at its narrowest leaves it) beside the side bar and under the
    // title bar. Used as the window it is in (`get()`) and, through `->`, as that page
    // (`rootObject()`).
    struct TodayScene {
        std::unique_ptr<SceneHarness> scene;
        QQuickItem *page = nullptr;

        static QSize windowFor(QSize page) { return QSize(qMax(500, page.width() + 50), page.height() + 28); }
        QQuickView *get() const { return scene->window(); }
        const TodayScene *operator->() const { return this; }
        QQuickItem *rootObject() const { return page; }
        QQmlEngine *engine() const { return scene->engine(); }
        QImage grabWindow() const { return scene->grab(); }
        QPointF mapToGlobal(QPointF at) const { return scene->window()->mapToGlobal(at); }
        void resize(int width, int height) const { scene->resize(windowFor(QSize(width, height))); }
    };
    TodayScene showPage()
    {
        TodayScene shown { std::make_unique<SceneHarness>(TodayScene::windowFor(QSize(420, 800))) };
        shown.page = shown.scene->tabPage(2);
        if (!shown.page) {
            qWarning("the today tab did not open");
        }
        return shown;
    }

    static RecommendVM *vmOf(QQuickItem *root) { return root->findChild<QZRecommendPageState *>()->vm(); }
    static CustomLayoutState *stackOf(QQuickItem *root) { return root->findChild<CustomLayoutState *>(); }

    // The view file of a card view (kind and event style); the end card's for none.
    static QString viewFileFor(const QVariantMap &card)
    {
        static const QStringList files { QString(), QStringLiteral("RecommendCardInterestRowsWidget.qml"),
            QStringLiteral("RecommendCardInterestColorWidget.qml"), QStringLiteral("RecommendCardNewFeatureWidget.qml"),
            QStringLiteral("RecommendCardH5ActivityWidget.qml"), QStringLiteral("RecommendCardHotEventsWidget.qml") };
        const int kind = card.isEmpty() ? 6 : card.value(QStringLiteral("kind")).toInt();
        if (kind == 0) {
            return card.value(QStringLiteral("eventStyle")).toInt() == 2
                ? QStringLiteral("RecommendEventStyle2Card.qml")
                : QStringLiteral("RecommendEventStyle1Card.qml");
        }
        return kind > 0 && kind < files.size() ? files.at(kind) : QStringLiteral("RecommendEmptyCard.qml");
    }

    // The card view that a card widget's loaded view was given (empty for the end card's view).
    static QVariantMap shownCard(QQuickItem *view)
    {
        QVariant card = view->property("card");
        if (card.metaType() == QMetaType::fromType<QJSValue>()) {
            card = card.value<QJSValue>().toVariant();
        }
        return card.toMap();
    }

    // A card widget shows `expected` (an empty map: the end card): the view of its kind, loaded
    // with that card's data, with nothing of another card left in it.
    static void verifyShows(QQuickItem *cardWidget, const QVariantMap &expected, const QString &where)
    {
        QQuickItem *loader = nullptr;
        for (QQuickItem *item : sceneItems(cardWidget)) {
            if (item->objectName() == QLatin1String("recommendCardView")) {
                loader = item;
            }
        }
        QVERIFY2(loader, qPrintable(where));
        auto *view = loader->property("item").value<QQuickItem *>();
        QVERIFY2(view, qPrintable(where + QStringLiteral(": no view loaded")));
        QCOMPARE(loader->property("source").toUrl().fileName(), viewFileFor(expected));
        if (expected.isEmpty()) {
            QVERIFY2(!view->property("card").isValid(), qPrintable(where));
            return;
        }
        const QVariantMap card = shownCard(view);
        QVERIFY2(!card.isEmpty(), qPrintable(where + QStringLiteral(": view without its card")));
        for (const char *key : { "kind", "referId", "title", "cover", "bgUrl", "hotTitle", "colorIndex" }) {
            QCOMPARE(card.value(QLatin1String(key)), expected.value(QLatin1String(key)));
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        SpUtils::remove(RecommendVM::_versionKey(QStringLiteral("2.8.0")));
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        ExposureViewSink::setForTest([](TrackView, QString, TrackManager::ViewArgs) {});
        RecommendCardActions::setClickSinkForTest([](TrackClick, TrackManager::ClickArgs) {});
    }

    void cleanup()
    {
        ExposureViewSink::setForTest({});
        RecommendCardActions::setClickSinkForTest({});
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
    // Every card of the sample day and the end card, one window grab each.
    void screenshots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        const int cards = vm->cardViews().size();
        QCOMPARE(cards, 9);
        CustomLayoutState *stack = stackOf(root);
        QVERIFY(stack);
        for (int i = 0; i <= cards; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
            const int kind = i < cards ? vm->cardViews().at(i).toMap().value("kind").toInt() : 6;
            const QImage image = view->grabWindow();
            QVERIFY(image.save(
                outDir() + QStringLiteral("/today-%1-kind%2-%3.png").arg(i).arg(kind).arg(dark ? "dark" : "light")));
            stack->next();
            QTRY_VERIFY(!stack->locked());
            QCOMPARE(vm->currentIndex(), i + 1 < cards + 1 ? (i + 1 == cards ? -1 : i + 1) : 0);
        }
    }

    void pagingPastEndCard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("fronts");
        // Nine cards: the end card sits between two rounds, and the stack goes on past it.
        QTest::newRow("down") << int(Qt::Key_Down)
                              << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1 };
        QTest::newRow("up") << int(Qt::Key_Up) << QList<int> { 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, 8, 7 };
    }
    // Paging through the end card and on: every slot of the stack (previous, front, next) shows
    // the view of its card's kind with that card's data, and no QML warning is logged.
    void pagingPastEndCard()
    {
        QFETCH(int, key);
        QFETCH(QList<int>, fronts);
        QmlWarnings warnings;
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        QCOMPARE(vm->cardViews().size(), 9);
        CustomLayoutState *stack = stackOf(root);
        QTRY_VERIFY(root->hasActiveFocus());
        const auto cardView = [vm](int card) { return card < 0 ? QVariantMap() : vm->cardViews().at(card).toMap(); };
        const auto verifySlots = [&](const QString &step) {
            for (int slot = 0; slot < 3; ++slot) {
                const int card = stack->cardAt(slot, stack->currentIndex());
                verifyShows(find(root, QStringLiteral("recommendSlot%1").arg(slot)), cardView(card),
                    step + QStringLiteral(", slot %1").arg(slot));
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        };
        verifySlots(QStringLiteral("start"));
        for (int i = 0; i < fronts.size() && !QTest::currentTestFailed(); ++i) {
            QTest::keyClick(view.get(), Qt::Key(key));
            QTRY_VERIFY(!stack->locked());
            QCOMPARE(vm->currentIndex(), fronts.at(i));
            QCOMPARE(stack->cardAt(1, stack->currentIndex()), fronts.at(i));
            verifySlots(QStringLiteral("press %1").arg(i + 1));
        }
        QVERIFY(
            view->grabWindow().save(outDir() + QStringLiteral("/today-past-end-%1.png").arg(QTest::currentDataTag())));
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // One card widget handed card after card, as a recycled slot is, and a card that arrives after
    // its view: each time the view of the new card's kind, with the new card's data.
    void cardViewFollowsItsCard()
    {
        QmlWarnings warnings;
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        const QVariantList cards = vm->cardViews();
        QQmlComponent component(view->engine());
        component.setData("import App.feature\nRecommendCardWidget { width: 300; height: 600 }", QUrl());
        std::unique_ptr<QQuickItem> widget(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(widget, qPrintable(component.errorString()));
        widget->setParentItem(root);
        verifyShows(widget.get(), {}, QStringLiteral("no card yet"));
        // Event (first look), event (second look), the end card, the first event again, then every
        // other kind, two colour cards in a row (same view, other data), the end card and on.
        for (const int card : { 0, 2, -1, 0, 1, 3, 7, 4, 5, 6, 8, -1, 4 }) {
            const QVariantMap expected = card < 0 ? QVariantMap() : cards.at(card).toMap();
            widget->setProperty("card", card < 0 ? QVariant::fromValue(nullptr) : QVariant(expected));
            verifyShows(widget.get(), expected, QStringLiteral("card %1").arg(card));
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        widget.reset();
        TestSupport::spin();
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // A reload (the today tab tapped again) while the stack moves and a tap waits for its 100 ms:
    // the stack goes with its move and the tap, nothing of them runs later, and the new stack
    // starts at the first card with its data.
    void reloadDuringMoveAndTap()
    {
        QmlWarnings warnings;
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        vm->setLaterLoadHoldForTest(0);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        for (int i = 0; i < 9; ++i) {
            stack->next();
            QTRY_VERIFY(!stack->locked());
        }
        QCOMPARE(vm->currentIndex(), -1);
        QSignalSpy asked(&Navigation::instance(), &Navigation::discoverRequested);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(210, 400));
        QTest::keyClick(view.get(), Qt::Key_Down);
        QVERIFY(stack->locked());
        QPointer<CustomLayoutState> oldStack(stack);
        vm->load();
        QTRY_VERIFY(!oldStack);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        stack = stackOf(root);
        QVERIFY(stack);
        TestSupport::spin(400);
        QCOMPARE(asked.size(), 0);
        QCOMPARE(vm->currentIndex(), 0);
        QVERIFY(!stack->locked());
        verifyShows(find(root, QStringLiteral("recommendSlot1")), vm->cardViews().at(0).toMap(), QStringLiteral("new"));
        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

    // Arrow keys move the stack one card; a held key's repeats do nothing.
    void arrowKeys()
    {
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        QTRY_VERIFY(root->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 1);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(view.get(), &repeat);
        QVERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 1);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 0);
        QTest::keyClick(view.get(), Qt::Key_Up); // round the loop: the last card of the round before
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 8);
    }

    // A drag upwards by more than a quarter value brings the next card; a short one snaps back.
    // The distance counts against the card's width, so a desktop's wide stack changes card after
    // the same drag as a narrow one.
    void drag_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 450; // the page in the client's narrowest window
        QTest::newRow("desktop width") << 1400;
    }
    void drag()
    {
        QFETCH(int, width);
        auto view = showPage();
        view->resize(width, 800);
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        // Drag once the stack is laid out at the window's width.
        QTRY_COMPARE(stack->property("boxWidth").toDouble(), double(width));
        const double cardWidth = stack->property("dragExtent").toDouble();
        QVERIFY(cardWidth > 300 && cardWidth < 420);
        const auto dragBy = [&](int dy) {
            QPoint at(width / 2, 500);
            QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(view.get(), at + QPoint(0, dy * step / 10), 20);
            }
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at + QPoint(0, dy), 300);
        };
        dragBy(-60);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(stack->value(), 0.5);
        QCOMPARE(vm->currentIndex(), 0);
        dragBy(-260); // 260 / card width / 2 > 0.25
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 1);
    }

    // Each notch of the wheel over the stack moves it one card, down the next and up the previous;
    // the keys still work after.
    void wheel()
    {
        auto view = showPage();
        view->resize(1400, 800);
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        const auto notch = [&](int angle) {
            const QPointF at(700, 400);
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(view.get(), &wheel);
        };
        notch(-120);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 1);
        notch(-120);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 2);
        notch(120);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 1);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTRY_VERIFY(!stack->locked());
        QCOMPARE(vm->currentIndex(), 0);
    }

    // A tap on a row inside a card opens that row's target; a tap elsewhere on the card opens the
    // card's own.
    void tapsInsideCards_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("row"); // empty: the card's header, outside every row
        QTest::addColumn<QString>("opens");
        QTest::newRow("topic rows: a row") << 1 << QStringLiteral("recommendFeedRow") << QStringLiteral("feed");
        QTest::newRow("topic rows: the card") << 1 << QString() << QStringLiteral("subject");
        QTest::newRow("hot events: a row") << 5 << QStringLiteral("hotEventRow") << QStringLiteral("subject");
        QTest::newRow("hot events: the card") << 5 << QString() << QStringLiteral("discover");
    }
    void tapsInsideCards()
    {
        QFETCH(int, kind);
        QFETCH(QString, row);
        QFETCH(QString, opens);
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        for (int i = 0; i < vm->cardViews().size()
             && vm->cardViews().at(vm->currentIndex()).toMap().value(QStringLiteral("kind")).toInt() != kind;
             ++i) {
            stack->next();
            QTRY_VERIFY(!stack->locked());
        }
        QCOMPARE(vm->cardViews().at(vm->currentIndex()).toMap().value(QStringLiteral("kind")).toInt(), kind);
        QQuickItem *front = find(root, QStringLiteral("recommendSlot1"));
        QVERIFY(front);
        QTRY_VERIFY(imagesSettled(front));
        QPointF at;
        if (row.isEmpty()) {
            at = front->mapToScene(QPointF(front->width() / 2, 24));
        } else {
            QQuickItem *target = find(front, row);
            QVERIFY(target);
            at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        }
        QSignalSpy feed(&Navigation::instance(), &Navigation::feedRequested);
        QSignalSpy subject(&Navigation::instance(), &Navigation::subjectRequested);
        QSignalSpy discover(&Navigation::instance(), &Navigation::discoverRequested);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, at.toPoint());
        QTRY_COMPARE(feed.size() + subject.size() + discover.size(), 1);
        TestSupport::spin(300); // the card's own action would come 100 ms after the tap
        QCOMPARE(feed.size(), opens == QLatin1String("feed") ? 1 : 0);
        QCOMPARE(subject.size(), opens == QLatin1String("subject") ? 1 : 0);
        QCOMPARE(discover.size(), opens == QLatin1String("discover") ? 1 : 0);
    }

    // The end card's tap switches to the discover tab's first sub-tab.
    void endCardTap()
    {
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::end);
        CustomLayoutState *stack = stackOf(root);
        for (int i = 0; i < 9; ++i) {
            stack->next();
            QTRY_VERIFY(!stack->locked());
        }
        QCOMPARE(vm->currentIndex(), -1);
        // The card asks for the discover tab; the shell's router answers (tested with the router).
        QSignalSpy asked(&Navigation::instance(), &Navigation::discoverRequested);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(210, 400));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toInt(), 0);
    }

    // A failed load shows the no-network card; its retry button shows the shimmer at once and
    // loads again.
    void retryAfterFailure()
    {
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/v1/today"),
            FakeBackend::Reply::envelope("null", 500, QStringLiteral("服务繁忙")));
        auto view = showPage();
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        RecommendVM *vm = vmOf(root);
        vm->setLaterLoadHoldForTest(0);
        QTRY_COMPARE(vm->loadingType(), RecommendVM::noNet);
        QVERIFY(find(root, QStringLiteral("recommendBlank")));
        QVERIFY(!find(root, QStringLiteral("recommendSwiper")));
        const QImage image = view->grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/today-no-network.png")));
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/v1/today"),
            FakeBackend::Reply::envelope(R"({"cards":[]})"));
        QQuickItem *button = find(root, QStringLiteral("blankButton"));
        QVERIFY(button);
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_COMPARE(vm->loadingType(), RecommendVM::noData);
        QTRY_VERIFY(imagesSettled(root));
        QVERIFY(view->grabWindow().save(outDir() + QStringLiteral("/today-no-data.png")));
    }
};

QTEST_MAIN(TestRecommendScreens)
#include "tst_recommend_screens.moc"
