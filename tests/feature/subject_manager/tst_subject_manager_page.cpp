// The manager page's rules without a window: geometry, the header pinned under the app bar with
// both lists in step (driven through real refresh engines), the app bar's opacity, the bottom
// button, tab switching by swipe, the review badge, the flags left by the content-source page, and
// the list frame's banner and heights.
#include "common/utils/sp_utils.h"
#include "common/widgets/refresh/easy_refresh.h"
#include "common/widgets/refresh/link_header_notifier.h"
#include "feature/create_subject/add_source_tip.h"
#include "feature/subject_manager/subject_header_list_state.h"
#include "feature/subject_manager/subject_manager_feed_text.h"
#include "feature/subject_manager/subject_manager_header_listener.h"
#include "feature/subject_manager/subject_manager_page_state.h"
#include "feature/subject_manager/subject_manager_prefs.h"
#include "feature/subject_manager/subject_manager_vm.h"
#include "subject_manager_tests.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A list of 3000 in a viewport of 800, as a tab hands it to its listener.
std::unique_ptr<EasyRefresh> makeList()
{
    auto engine = std::make_unique<EasyRefresh>();
    engine->setManualClock(true);
    engine->setViewportWidth(375);
    engine->setViewportHeight(800);
    engine->setItemsExtent(3000);
    engine->setHeaderGiven(true);
    engine->initialize();
    engine->pump();
    return engine;
}

void scroll(EasyRefresh *engine, double offset)
{
    engine->jumpTo(offset);
    engine->pump();
}

} // namespace

class TestSubjectManagerPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // Without safe-area insets: header 190, app bar 44, the tab bar pins after 146.
    void geometry_data()
    {
        QTest::addColumn<double>("inset");
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("appBar");
        QTest::addColumn<double>("lowest");
        QTest::newRow("no inset") << 0.0 << 190.0 << 44.0 << -146.0;
        QTest::newRow("notch 44") << 44.0 << 234.0 << 88.0 << -146.0;
    }
    void geometry()
    {
        QFETCH(double, inset);
        QFETCH(double, header);
        QFETCH(double, appBar);
        QFETCH(double, lowest);
        SubjectManagerPageState state;
        state.setTopInset(inset);
        QCOMPARE(state.headerHeight(), header);
        QCOMPARE(state.headerAndTabHeight(), header + 48);
        QCOMPARE(state.appBarHeight(), appBar);
        QCOMPARE(state.pinnedHeight(), appBar + 48);
        QCOMPARE(state.lowestHeaderOffset(), lowest);
    }

    // Header offset, app bar opacity and the button pin as the first list scrolls (T = 0).
    void headerFollowsList_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("top") << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("73") << 73.0 << -73.0 << 0.5 << true;
        QTest::newRow("collapsed") << 146.0 << -146.0 << 1.0 << false;
        QTest::newRow("further") << 400.0 << -146.0 << 1.0 << false;
    }
    void headerFollowsList()
    {
        QFETCH(double, offset);
        QFETCH(double, header);
        QFETCH(double, opacity);
        QFETCH(bool, pinned);
        SubjectManagerPageState state;
        auto list = makeList();
        state.listenerOne()->setScrollController(list.get());
        scroll(list.get(), offset);
        QCOMPARE(state.headerOffset(), header);
        QCOMPARE(state.listOffset(), offset);
        QCOMPARE(state.appBarOpacity(), opacity);
        QCOMPARE(state.buttonPinned(), pinned);
    }

    // Switching tabs carries the header's place to the other list; a collapsed header leaves a list
    // that is scrolled further where it is; pulling the current list resets both.
    void listsInStep()
    {
        SubjectManagerPageState state;
        auto one = makeList();
        auto two = makeList();
        state.listenerOne()->setScrollController(one.get());
        scroll(one.get(), 100);
        QVERIFY(state.tapTab(1, QStringLiteral("42")));
        QVERIFY(!state.tapTab(1, QStringLiteral("42")));
        QVERIFY(state.listenerTwo());
        QCOMPARE(state.listenerTwo()->initialScrollOffset(), 100.0);
        state.listenerTwo()->setScrollController(two.get());
        QCOMPARE(two->pixels(), 100.0);

        // Second list scrolled far; back on the first (collapsed header): jumped to 146 only.
        scroll(two.get(), 600);
        QCOMPARE(state.headerOffset(), -146.0);
        QCOMPARE(one->pixels(), 146.0);
        scroll(one.get(), 900);
        state.pageOffsetChanged(0);
        QCOMPARE(state.currentTab(), 0);
        QCOMPARE(one->pixels(), 900.0);
        QCOMPARE(two->pixels(), 600.0);

        // Scrolling the first list up pulls the second back to where the header stands.
        scroll(one.get(), 50);
        QCOMPARE(state.headerOffset(), -50.0);
        QCOMPARE(two->pixels(), 600.0); // further than the header: kept
        scroll(one.get(), -20);
        QCOMPARE(state.headerOffset(), 0.0);
        QCOMPARE(state.listOffset(), 0.0);
        QCOMPARE(two->pixels(), 0.0);
    }

    // While refreshing, the header follows the list less the pulled extent.
    void refreshingFollowsPulledExtent()
    {
        SubjectManagerPageState state;
        auto list = makeList();
        state.listenerOne()->setScrollController(list.get());
        state.listenerOne()->headerNotifier()->contentBuilder(RefreshMode::Refresh, 70, 70, false);
        scroll(list.get(), 100);
        QCOMPARE(state.listOffset(), 30.0);
        QCOMPARE(state.headerOffset(), -30.0);
    }

    // A swipe just over 250 makes the second tab current.
    void swipe()
    {
        SubjectManagerPageState state;
        QSignalSpy changed(&state, &SubjectManagerPageState::currentTabChanged);
        state.pageOffsetChanged(250);
        QCOMPARE(state.currentTab(), 0);
        state.pageOffsetChanged(250.5);
        QCOMPARE(state.currentTab(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // Dragging up hides the button only once the header is collapsed; down shows it.
    void bottomButton()
    {
        SubjectManagerPageState state;
        auto list = makeList();
        state.listenerOne()->setScrollController(list.get());
        scroll(list.get(), 50);
        state.pointerMoved(0, -10);
        QVERIFY(state.bottomShown());
        scroll(list.get(), 300);
        state.pointerMoved(20, -10); // more horizontal than vertical
        QVERIFY(state.bottomShown());
        state.pointerMoved(0, -10);
        QVERIFY(!state.bottomShown());
        state.pointerMoved(0, 0);
        QVERIFY(!state.bottomShown());
        state.pointerMoved(1, 4);
        QVERIFY(state.bottomShown());
    }

    void badge_data()
    {
        QTest::addColumn<int>("audit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("preview");
        QTest::newRow("review failed") << 2 << 2 << "审核失败请修改" << true << false;
        QTest::newRow("new topic under review") << 0 << 2 << "主题审核中" << false << false;
        QTest::newRow("edit under review") << 0 << 0 << "修改审核中" << false << true;
        QTest::newRow("passed") << 1 << 0 << "" << false << true;
        QTest::newRow("failed edit of public topic") << 2 << 0 << "" << false << true;
    }
    void badge()
    {
        QFETCH(int, audit);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        QFETCH(bool, preview);
        SubjectManagerVM vm;
        TopicManagerBean topic;
        topic.id = 7;
        topic.auditState = audit;
        topic.status = status;
        vm.setTopic(topic);
        QCOMPARE(vm.checkText(), text);
        QCOMPARE(vm.checkFailed(), failed);
        QCOMPARE(vm.canPreview(), preview);
        QVERIFY(!vm.canEdit()); // the desktop build never edits
        vm.dispose();
    }

    // Back from the content-source page: an added source closes the first banner for good and
    // re-notifies; the toast is asked for only after a successful sync; both flags are cleared.
    void sourceManagerBack()
    {
        SpUtils::remove(QString::fromLatin1(SubjectManagerPrefs::firstBanner));
        SubjectManagerVM vm;
        QSignalSpy notified(&vm, &SubjectManagerVM::hasSourcesChanged);
        vm.addSourceTip()->sourceAdded = true;
        QVERIFY(!vm.sourceManagerBackWillShow());
        QCOMPARE(notified.count(), 1);
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(SubjectManagerPrefs::firstBanner)), std::optional<bool>(true));
        vm.addSourceTip()->syncSuccess = true;
        QVERIFY(vm.sourceManagerBackWillShow());
        QVERIFY(!vm.sourceManagerBackWillShow());
        QCOMPARE(notified.count(), 1);
        QVERIFY(!vm.addSourceTip()->sourceAdded);
        vm.dispose();
    }

    // A cell's title: the title of a plain item, the text of any other kind.
    void cellTitle_data()
    {
        QTest::addColumn<QVariant>("feed");
        QTest::addColumn<QString>("title");
        FeedBeanData plain;
        plain.title = QStringLiteral("标题");
        plain.text = QStringLiteral("正文");
        FeedBeanData other = plain;
        other.type = 1;
        FeedBeanData untyped;
        untyped.title = QStringLiteral("只有标题");
        QTest::newRow("type 0") << QVariant::fromValue(plain) << "标题";
        QTest::newRow("type 1") << QVariant::fromValue(other) << "正文";
        QTest::newRow("no type") << QVariant::fromValue(untyped) << "只有标题";
        QTest::newRow("not an item") << QVariant(3) << "";
    }
    void cellTitle()
    {
        QFETCH(QVariant, feed);
        QFETCH(QString, title);
        QCOMPARE(SubjectManagerFeedText::title(feed), title);
    }

    // The banner shows only for a known false that was not closed; it takes 40 from both areas.
    void frameRules_data()
    {
        QTest::addColumn<QVariant>("tip");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<double>("blank");
        QTest::addColumn<double>("empty");
        // Screen 800, header 238, pinned 92, bottom 76.
        QTest::newRow("unknown") << QVariant() << false << false << 486.0 << 708.0;
        QTest::newRow("true") << QVariant(true) << false << false << 486.0 << 708.0;
        QTest::newRow("false") << QVariant(false) << false << true << 446.0 << 668.0;
        QTest::newRow("false, closed") << QVariant(false) << true << false << 486.0 << 708.0;
    }
    void frameRules()
    {
        QFETCH(QVariant, tip);
        QFETCH(bool, closed);
        QFETCH(bool, banner);
        QFETCH(double, blank);
        QFETCH(double, empty);
        SubjectHeaderListState rules;
        rules.setProperty("screenHeight", 800.0);
        rules.setProperty("headerHeight", 238.0);
        rules.setProperty("pinnedHeight", 92.0);
        rules.setProperty("bottomInset", 76.0);
        rules.setProperty("tipValue", tip);
        rules.setProperty("doNotShowTip", closed);
        QCOMPARE(rules.showTipBanner(), banner);
        QCOMPARE(rules.blankHeight(), blank);
        QCOMPARE(rules.emptyHeight(), empty);
    }
};

QObject *makeSubjectManagerPageTest()
{
    return new TestSubjectManagerPage;
}

#include "tst_subject_manager_page.moc"
