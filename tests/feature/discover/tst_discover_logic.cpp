/*
 * Checks the state, view-building and list-model code of the discover feature without showing any
 * interface. JSON written in the tests is parsed into template data, turned into view structs or
 * model rows, and compared with literal expectations. Track calls go through replaceable sinks
 * into one shared recorder, which is emptied before each test function or data row, so counts
 * start from zero. Platform overrides are undone afterwards in the same way. The topic records
 * behind the last two model tests are shared and not reset here, so those tests use topic ids of
 * their own.
 */
#include "common/live/live_records.h"
#include "common/platform/host_platform.h"
#include "common/utils/string_extension.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "feature/discover/discover_columns_model.h"
#include "feature/discover/discover_home_viewmodel.h"
#include "feature/discover/discover_tab_bar_page_state.h"
#include "feature/discover/discover_tabbar_state.h"
#include "feature/discover/discover_template_data.h"
#include "feature/discover/discover_track.h"
#include "feature/discover/paging_scroll_physics.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Builds template data the way an answer would, through fromJson. Malformed JSON makes
// ordered_json::parse throw, so a typo in a literal ends in an exception and not in a failed
// comparison.
DiscoverTplData column(const char *json)
{
    DiscoverTplData data;
    data.fromJson(ordered_json::parse(json));
    return data;
}

// QVariantList::value() gives an invalid QVariant for an index outside the list, and value<T>()
// then gives a default-constructed T. A missing entry therefore looks like an empty one, so check
// the list's size first wherever the expected result is itself empty or zero.
template <typename T> T at(const QVariantList &list, int i)
{
    return list.value(i).value<T>();
}

// Writes n topics with consecutive ids as a JSON array; n = 0 gives "[]". The single arg() call
// fills both %1 places, so id and title carry the same number: topicsJson(3, 20) yields ids 20, 21
// and 22.
QString topicsJson(int n, int firstId = 1)
{
    QStringList items;
    for (int i = 0; i < n; ++i) {
        items << QStringLiteral(R"({"id":%1,"title":"主题%1"})").arg(firstId + i);
    }
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Holds what the replaced track sinks received, in call order. An entry in views and the entry of
// viewArgs at the same position come from one call.
struct Recorded {
    QList<TrackPage> pages;
    QList<QPair<TrackClick, TrackManager::ClickArgs>> clicks;
    QList<QPair<TrackView, QString>> views;
    QList<TrackManager::ViewArgs> viewArgs;
};

} // namespace

// Qt Test runs the private slots as tests, except init() and cleanup(), which wrap each run, and
// the slots ending in _data, which supply the rows for the slot of the same name.
class TestDiscoverLogic : public QObject
{
    Q_OBJECT

    Recorded rec;

private Q_SLOTS:
    // Runs before each data row as well as before each plain test. The sinks capture this and
    // write into rec, so emptying it here keeps one row's clicks out of the next row's counts.
    void init()
    {
        rec = {};
        DiscoverTrack::setForTest({ [this](TrackPage p) { rec.pages << p; },
            [this](TrackClick c, TrackManager::ClickArgs a) {
                rec.clicks.append({ c, a });
            } });
        ExposureViewSink::setForTest([this](TrackView v, QString content, TrackManager::ViewArgs args) {
            rec.views.append({ v, content });
            rec.viewArgs << args;
        });
    }
    // Qt Test calls this even when a check has failed and left the test function early, so a
    // platform override or a sink pointing at rec does not leak into the following test.
    void cleanup()
    {
        DiscoverTrack::setForTest({});
        ExposureViewSink::setForTest({});
        HostPlatform::resetForTest();
    }

    // Template two's strip settles on card boundaries; the last card a quarter short.
    void snapTarget_data()
    {
        // With cards of 320, offset 500 lies at 1.56 cards: at rest it rounds to card 2 (640),
        // flung back it goes to card 1 (320). Offset 400 is 1.25 cards and would round to 320, so
        // 640 shows that the fling decides. Offset 1150 is 3.59 cards, which rounds to card 4 at
        // 1280; less a quarter card (80) that is 1200.
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("target");
        QTest::newRow("slow release rounds to the nearer card") << 500.0 << 0.0 << 640.0;
        QTest::newRow("fast release towards the start") << 500.0 << -300.0 << 320.0;
        QTest::newRow("fast release towards the end") << 400.0 << 300.0 << 640.0;
        QTest::newRow("the last card stops a quarter short") << 1150.0 << 0.0 << 1200.0;
        QTest::newRow("below the start") << -20.0 << 0.0 << 0.0;
        QTest::newRow("at the end") << 1300.0 << 0.0 << 1300.0;
        QTest::newRow("beyond the end") << 1400.0 << 50.0 << 1300.0;
    }
    void snapTarget()
    {
        QFETCH(double, offset);
        QFETCH(double, velocity);
        QFETCH(double, target);
        // Five cards of 320 would span 1600, but the scroll extent ends at 1300. Targets must
        // therefore respect the extent as well as the card grid, which the rows at and beyond the
        // end check.
        PagingScrollPhysics physics;
        physics.itemDimension = 320;
        physics.itemCount = 5;
        physics.maxScrollExtent = 1300;
        QCOMPARE(physics.getTargetPixels(offset, velocity, 20), target);
    }

    void snapRelease()
    {
        PagingScrollPhysics physics;
        physics.itemDimension = 320;
        physics.itemCount = 5;
        physics.maxScrollExtent = 1300;
        // NaN stands for "no target". It appears here for offset 0 even with a forward velocity;
        // releaseTarget() treats that same input differently further down.
        QVERIFY(std::isnan(physics.getTargetPixels(0, 100, 20)));
        // At the start without a forward fling the strip bounces back by itself.
        QVERIFY(std::isnan(physics.releaseTarget(0, 0, 20)));
        // Already pulled before the start and still moving backwards: no page target is given here
        // either.
        QVERIFY(std::isnan(physics.releaseTarget(-10, -50, 20)));
        // A forward fling from the very start has no page target: it settles at 0.
        QCOMPARE(physics.releaseTarget(0, 100, 20), 0.0);
        // Away from the start the ordinary card rounding applies: 330 / 320 is 1.03, so the strip
        // returns to card 1 at 320.
        QCOMPARE(physics.releaseTarget(330, 0, 20), 320.0);
    }

    void searchAlpha_data()
    {
        // The alpha grows linearly over the first 50 of offset and is clamped at both ends: 25 /
        // 50 gives 0.5, 120 stays at 1 and the negative offset of a pulled list stays at 0.
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("alpha");
        QTest::newRow("top") << 0.0 << 0.0;
        QTest::newRow("half") << 25.0 << 0.5;
        QTest::newRow("full") << 50.0 << 1.0;
        QTest::newRow("beyond") << 120.0 << 1.0;
        QTest::newRow("pulled open") << -30.0 << 0.0;
    }
    void searchAlpha()
    {
        QFETCH(double, offset);
        QFETCH(double, alpha);
        DiscoverTabbarState bar;
        bar.updateSearchAlpha(offset);
        QCOMPARE(bar.searchAlpha(), alpha);
    }

    void searchTap()
    {
        DiscoverTabbarState bar;
        QList<int> opened;
        connect(&bar, &DiscoverTabbarState::searchRequested, this, [&opened](int page) { opened << page; });
        // A fresh bar has alpha 0, and tapping an invisible search button must neither emit the
        // signal nor record a click. Half alpha is enough to make it tappable, and returning to 0
        // disables it again.
        QVERIFY(!bar.tapSearch(0));
        bar.updateSearchAlpha(25);
        QVERIFY(bar.tapSearch(1));
        bar.updateSearchAlpha(0);
        QVERIFY(!bar.tapSearch(0));
        // Three taps were made and only the middle one passed. The signal carries the track page
        // as an int, so tab 1 arrives as the value of TrackPage::event and not as 1.
        QCOMPARE(opened, QList<int>({ int(TrackPage::event) }));
        QCOMPARE(rec.clicks.size(), 1);
        QCOMPARE(rec.clicks[0].first, TrackClick::search);
        QCOMPARE(rec.clicks[0].second.page, std::optional<TrackPage>(TrackPage::event));
        QCOMPARE(DiscoverTabbarState::searchPageFor(2), int(TrackPage::allTopics));
        // An index above the tabs falls back to the "other" page, while a negative one is handed
        // back unchanged as -1.
        QCOMPARE(DiscoverTabbarState::searchPageFor(7), int(TrackPage::other));
        QCOMPARE(DiscoverTabbarState::searchPageFor(-1), -1);
    }

    // Label intensity while the pager is dragged and while a tap animates it.
    void labelIntensity_data()
    {
        // While dragging, a label's intensity is its closeness to the pager position: at 0.5
        // labels 0 and 1 share it equally. During a tap only the tab left and the tab chosen take
        // part, so going from 0 to 2 at position 1.0 gives (1 - 0) / (2 - 0) = 0.5 to each end and
        // nothing to label 1, although the pager is exactly over it.
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("previous");
        QTest::addColumn<bool>("changing");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("at rest on tab 1") << 1.0 << 1 << 1 << false << QList<double> { 0, 1, 0 };
        QTest::newRow("halfway drag 0 to 1") << 0.5 << 0 << 0 << false << QList<double> { 0.5, 0.5, 0 };
        // Without the clamp, label 2 would lose intensity at 2.4, since it is 0.4 away from the
        // position. The overshoot must leave the last label fully lit.
        QTest::newRow("drag past the end clamps") << 2.4 << 2 << 2 << false << QList<double> { 0, 0, 1 };
        QTest::newRow("tap 0 to 2 at the start") << 0.0 << 2 << 0 << true << QList<double> { 1, 0, 0 };
        QTest::newRow("tap 0 to 2 halfway") << 1.0 << 2 << 0 << true << QList<double> { 0.5, 0, 0.5 };
        QTest::newRow("tap 0 to 2 at the end") << 2.0 << 2 << 0 << true << QList<double> { 0, 0, 1 };
    }
    void labelIntensity()
    {
        QFETCH(double, position);
        QFETCH(int, index);
        QFETCH(int, previous);
        QFETCH(bool, changing);
        QFETCH(QList<double>, expected);
        // Each label is computed on its own from the same pager state, so one row checks all three
        // and also catches a label that should have stayed dark.
        for (int label = 0; label < 3; ++label) {
            QCOMPARE(DiscoverTabbarState::intensity(label, position, index, previous, changing, 3), expected[label]);
        }
    }

    void labelStyle()
    {
        // Weight runs linearly from 400 to 700, so half intensity gives 400 + 0.5 * 300 = 550.
        QCOMPARE(DiscoverTabbarState::labelScale(0.5), 1.2);
        QCOMPARE(DiscoverTabbarState::labelWeight(0), 400);
        QCOMPARE(DiscoverTabbarState::labelWeight(0.5), 550);
        QCOMPARE(DiscoverTabbarState::labelWeight(1), 700);
        const QColor selected(0xFF242A32), unselected(0xFFA8B2BD);
        QCOMPARE(DiscoverTabbarState::labelColor(1, selected, QVariant(unselected)), selected);
        QCOMPARE(DiscoverTabbarState::labelColor(0, selected, QVariant(unselected)), unselected);
        // When no unselected colour is supplied, an invalid QVariant being the sign for that, the
        // unselected label takes the selected colour at alpha 178 instead of a colour of its own.
        QColor faded = selected;
        faded.setAlpha(178);
        QCOMPARE(DiscoverTabbarState::labelColor(0, selected, QVariant()), faded);
        // The mark draws in while gaining, vanishes at once while losing, stays on equal values.
        QVERIFY(DiscoverTabbarState::markVisible(0.5, 0.2, false));
        // The same intensity of 0.5 shows the mark when compared with 0.2 and hides it when
        // compared with 0.8, so the direction of change matters and not the value alone.
        QVERIFY(!DiscoverTabbarState::markVisible(0.5, 0.8, true));
        // Close to full intensity the mark shows even though the value is the lower of the two:
        // 0.95 against 1.0 is visible.
        QVERIFY(DiscoverTabbarState::markVisible(0.95, 1.0, false));
        // On equal values the third argument, the state so far, is returned: it was hidden, so it
        // stays hidden.
        QVERIFY(!DiscoverTabbarState::markVisible(0.5, 0.5, false));
    }

    void createEntryOnlyOutsideTheDesktop()
    {
        // showCreateEntry() is static and reads the current platform when called, so it can be
        // checked again after each override without building a new object. Linux counts as outside
        // the desktop here.
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        QVERIFY(!DiscoverTabbarState::showCreateEntry());
        HostPlatform::setCurrentForTest(HostPlatform::Windows);
        QVERIFY(!DiscoverTabbarState::showCreateEntry());
        HostPlatform::setCurrentForTest(HostPlatform::Linux);
        QVERIFY(DiscoverTabbarState::showCreateEntry());
    }

    void tabPageTrackAndColours()
    {
        DiscoverTabBarPageState page;
        // No QML engine creates the object in this test, so the completion step has to be called
        // by hand before the state is used.
        page.componentComplete();
        QCOMPARE(page.currentTrackPage(), int(TrackPage::discovery));
        QCOMPARE(page.bgColor(), QColor(0xFFF8F7FA));
        // A tap on "事件" while the columns show: the click names the tab left, then the page view.
        page.handleTabTap(1);
        // The order matters: the tap is handled while the old tab is still selected, which is why
        // the click below carries the discovery page, and the index change then records the view
        // of the new page.
        page.handleIndexChange(1, true);
        QCOMPARE(rec.clicks.size(), 1);
        QCOMPARE(rec.clicks[0].first, TrackClick::topTab);
        QCOMPARE(rec.clicks[0].second.page, std::optional<TrackPage>(TrackPage::discovery));
        // The click content is a code per tab and not the index or the index plus one: tab 1 sends
        // "3", and tab 0 sends "1", as the out-of-range tap further down shows.
        QCOMPARE(rec.clicks[0].second.content, std::optional<QString>(QStringLiteral("3")));
        // The list holds this one page only, so completing the component recorded no page view for
        // the starting tab.
        QCOMPARE(rec.pages, QList<TrackPage>({ TrackPage::event }));
        QCOMPARE(page.currentTrackPage(), int(TrackPage::event));
        // Dragging between the first two tabs leaves the colour; past the events tab it blends.
        page.handleAnimationPosition(0.6, false);
        QCOMPARE(page.bgColor(), QColor(0xFFF8F7FA));
        page.handleAnimationPosition(1.5, false);
        QCOMPARE(page.bgColor(), DiscoverTabBarPageState::blendedColor(0.5, false));
        // Comparing with blendedColor() alone would also pass if the blend returned one of its
        // ends; this makes sure that halfway really is a mixture.
        QVERIFY(page.bgColor() != QColor(0xFFF8F7FA) && page.bgColor() != QColor(Qt::white));
        page.handleAnimationPosition(1.5, true);
        // Once the third tab is selected the background is plain white, whatever partial position
        // the animation reported last.
        page.handleIndexChange(2, true);
        QCOMPARE(page.bgColor(), QColor(Qt::white));
        QCOMPARE(page.currentTrackPage(), int(TrackPage::allTopics));
        // Switching to dark recolours the page at once, without a new index or position. In dark
        // mode the position has no effect at 1.5 either: the colour equals the one at rest.
        page.setDark(true);
        QCOMPARE(page.bgColor(), QColor(0xFF0B0B0D));
        page.handleAnimationPosition(1.5, false);
        QCOMPARE(page.bgColor(), QColor(0xFF0B0B0D));
        // An index outside the tabs counts as the columns tab; a tapped index too.
        page.handleTabTap(9);
        QCOMPARE(rec.clicks.last().second.content, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(discoverTrackPage(5), TrackPage::discovery);
    }

    void tabPageStartsOnTheTopicsTab()
    {
        DiscoverTabBarPageState page;
        // The initial index has to be set before completion, which is when the state takes it over
        // as the selected tab along with the matching background.
        page.setInitialIndex(2);
        page.componentComplete();
        QCOMPARE(page.selectIndex(), 2);
        QCOMPARE(page.bgColor(), QColor(Qt::white));
        // A re-tap before the selected tab page exists does nothing (and does not fail).
        page.clickCurrentTab();
        QVERIFY(rec.pages.isEmpty());
    }

    void supportTpls()
    {
        // The string must match character for character, so the key order and the absence of
        // spaces count. The second case shows that the types keep the caller's order (3 before 1)
        // and are not sorted.
        QCOMPARE(DiscoverHomeViewmodel::_supportTplsConvertString({ 1, 2, 3, 4, 5 }),
            QStringLiteral(R"([{"tplType":1,"tplStyle":1},{"tplType":2,"tplStyle":1},{"tplType":3,"tplStyle":1},)"
                           R"({"tplType":4,"tplStyle":1},{"tplType":5,"tplStyle":1}])"));
        QCOMPARE(DiscoverHomeViewmodel::_supportTplsConvertString({ 3, 1 }),
            QStringLiteral(R"([{"tplType":3,"tplStyle":1},{"tplType":1,"tplStyle":1}])"));
    }

    void templateOneAndTwo()
    {
        // A column without tplData must still give a usable view, with an empty name and no
        // topics.
        const DiscoverTemplateOneView noGroup = DiscoverTemplateData::templateOne(column(R"({"id":1,"tplType":1})"));
        QCOMPARE(noGroup.name, QString());
        QVERIFY(noGroup.topics.isEmpty());

        // The groups hold 10, 3 and 7 topics, with first ids 1, 20 and 30 so that a topic taken
        // from the wrong group would be noticed. The first has a groupId of its own, and the last
        // has an unreadable colour.
        const QString groups = QStringLiteral(R"({"id":7,"tplType":2,"tplTitle":"分类","tplData":[
            {"groupName":"甲","groupId":"x","groupData":%1},
            {"groupName":"乙","groupData":%2},
            {"groupName":"丙","lightMode":{"nameColor":"zz"},"groupData":%3}]})")
                                   .arg(topicsJson(10), topicsJson(3, 20), topicsJson(7, 30));
        // The byte array is a temporary that lives until the end of this full expression, so
        // column() has finished parsing before the pointer becomes invalid. Don't store
        // constData() in a variable first.
        const DiscoverTplData two = column(groups.toUtf8().constData());
        const QVariantList cards = DiscoverTemplateData::templateTwo(two).groups;
        QCOMPARE(cards.size(), 3);
        QCOMPARE(at<DiscoverTopicGroup>(cards, 0).topics.size(), 4);
        // A group shows four topics or none: three are too few, so its card remains in the list
        // with an empty topic list instead of being dropped, and the later cards keep their
        // positions.
        QCOMPARE(at<DiscoverTopicGroup>(cards, 1).topics.size(), 0);
        QCOMPARE(at<DiscoverTopicGroup>(cards, 2).topics.size(), 4);
        // Inner cards have a right margin of 3 and the last one 7, so the strip ends with a wider
        // edge.
        QCOMPARE(at<DiscoverTopicGroup>(cards, 0).rightMargin, 3);
        QCOMPARE(at<DiscoverTopicGroup>(cards, 2).rightMargin, 7);
        // The card's groupId is its position in the list, not the "x" from the JSON.
        QCOMPARE(at<DiscoverTopicGroup>(cards, 0).groupId, QStringLiteral("0"));
        QCOMPARE(at<DiscoverTopicGroup>(cards, 2).light.nameColor, QColor(0xFF646B72));
        QCOMPARE(at<DiscoverTopicRow>(at<DiscoverTopicGroup>(cards, 0).topics, 3).id, QStringLiteral("4"));
        // Every topic of the group is in its batch, not only the four shown.
        const QStringList ids = DiscoverTemplateData::tplTwoGroupIds(two, 0);
        QCOMPARE(ids.size(), 10);
        // A batch id joins the topic id and the group's position: topic 1 in group 0 gives "1_0".
        QCOMPARE(ids.first(), QStringLiteral("1_0"));
        QCOMPARE(ids.last(), QStringLiteral("10_0"));
        // A group position past the end gives an empty batch and no failure.
        QVERIFY(DiscoverTemplateData::tplTwoGroupIds(two, 5).isEmpty());

        // A single card is first and last at once, so it gets the wide margin of 7 on both sides.
        // The empty group object also shows that a card needs none of its fields.
        const QVariantList single = DiscoverTemplateData::templateTwo(column(R"({"tplType":2,"tplData":[{}]})")).groups;
        QCOMPARE(at<DiscoverTopicGroup>(single, 0).leftMargin, 7);
        QCOMPARE(at<DiscoverTopicGroup>(single, 0).rightMargin, 7);
    }

    void nameColour_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("colour");
        // Unreadable, empty and absent colours end in the same fallback as a missing mode object,
        // so a bad value in an answer cannot leave a name without a valid colour.
        QTest::newRow("valid") << R"({"nameColor":"#5B7CFF"})" << QColor(0xFF5B7CFF);
        QTest::newRow("not a colour") << R"({"nameColor":"zz"})" << QColor(0xFF646B72);
        QTest::newRow("empty") << R"({"nameColor":""})" << QColor(0xFF646B72);
        QTest::newRow("absent") << R"({})" << QColor(0xFF646B72);
    }
    void nameColour()
    {
        QFETCH(QString, mode);
        QFETCH(QColor, colour);
        DiscoverTplGroupMode parsed;
        parsed.fromJson(ordered_json::parse(mode.toStdString()));
        QCOMPARE(DiscoverTemplateData::nameColor(parsed), colour);
        QCOMPARE(DiscoverTemplateData::nameColor(std::nullopt), QColor(0xFF646B72));
    }

    void itemWidth()
    {
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        // On macOS a width of 1200 gives 400, where Android gives 960, four fifths of the width.
        // The narrow macOS case gives 320, which is also four fifths of its 400.
        QCOMPARE(DiscoverTemplateData::tplTwoItemWidth(1200), 400.0);
        QCOMPARE(DiscoverTemplateData::tplTwoItemWidth(400), 320.0);
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        QCOMPARE(DiscoverTemplateData::tplTwoItemWidth(1200), 960.0);
    }

    void templateThree()
    {
        // The extra text is pasted straight after the template type, so it must bring its own
        // leading comma. Both arguments go in one arg() call, which does not search inserted text
        // for further place marks.
        const auto three = [](const QString &extra, int n) {
            return DiscoverTemplateData::templateThree(
                column(QStringLiteral(R"({"tplType":3%1,"tplData":[{"groupData":%2}]})")
                           .arg(extra, topicsJson(n))
                           .toUtf8()
                           .constData()));
        };
        // Three topics are both the minimum and the maximum: with two the list is empty, and with
        // four the last is left out.
        QCOMPARE(three({}, 2).topics.size(), 0);
        QCOMPARE(three({}, 4).topics.size(), 3);
        QCOMPARE(three({}, 3).title, QStringLiteral("今日热门"));
        // The default title stands in only for an absent key. A title sent as an empty string is
        // kept empty.
        QCOMPARE(three(QStringLiteral(R"(,"tplTitle":"")"), 3).title, QString());
        QCOMPARE(three({}, 3).hasMore, false);
        QCOMPARE(three(QStringLiteral(R"(,"hasMore":true)"), 3).hasMore, true);
    }

    void topicRow_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("faces");
        QTest::addColumn<QString>("countText");
        // At most five of the seven faces are kept. The expected count goes through the same
        // number formatter as the row, so this case checks the suffix and the use of the formatter
        // and not how 12345 is abbreviated.
        QTest::newRow("seven faces, big count")
            << R"({"id":1,"subscribeCount":12345,"subscribedAvatars":["a","b","c","d","e","f","g"]})" << 5
            << StringExtension::formatCommonNumber(12345) + QStringLiteral("人订阅");
        // A count of zero gives no text at all, rather than a zero followed by the suffix.
        QTest::newRow("no faces, no count") << R"({"id":1,"subscribeCount":0})" << 0 << QString();
        // Answers may carry the count under subscribe_count instead of subscribeCount; both must
        // reach the same field.
        QTest::newRow("old count key") << R"({"id":1,"subscribe_count":12,"subscribedAvatars":["a"]})" << 1
                                       << QStringLiteral("12人订阅");
    }
    void topicRow()
    {
        QFETCH(QString, json);
        QFETCH(int, faces);
        QFETCH(QString, countText);
        TopicBeanData topic;
        topic.fromJson(ordered_json::parse(json.toStdString()));
        const DiscoverTopicRow row = DiscoverTemplateData::topicRow(topic);
        QCOMPARE(row.avatars.size(), faces);
        QCOMPARE(row.countText, countText);
        QCOMPARE(row.id, QStringLiteral("1"));
        QCOMPARE(row.topic.id, topic.id);
    }

    void commentCut_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        // Fifteen characters is the last length shown whole. From sixteen on, the first fifteen
        // are kept and three dots added, so the shown text can be longer than the original: 16
        // characters become 18.
        QTest::newRow("15 characters whole")
            << QStringLiteral("一二三四五六七八九十一二三四五") << QStringLiteral("一二三四五六七八九十一二三四五");
        QTest::newRow("16 characters cut") << QStringLiteral("一二三四五六七八九十一二三四五六")
                                           << QStringLiteral("一二三四五六七八九十一二三四五...");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("latin 16") << QStringLiteral("abcdefghijklmnop") << QStringLiteral("abcdefghijklmno...");
    }
    void commentCut()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QCOMPARE(DiscoverTemplateData::commentContent(content), shown);
    }

    void templateFour()
    {
        // Builds a column with the given number of comments, numbered from 1, so that a pill's
        // text and avatar tell which comment it came from.
        const auto four = [](int comments) {
            QStringList items;
            for (int i = 1; i <= comments; ++i) {
                items << QStringLiteral(R"({"content":"c%1","user":{"userId":%1,"avatar":"a%1"}})").arg(i);
            }
            return DiscoverTemplateData::templateFour(
                column(QStringLiteral(R"({"tplType":4,"tplData":[{"groupData":[{"id":9,"title":"T","cover":"c",
                    "feeds":[{"title":"甲","displayTime":1765700000000},{"title":"乙"}],"comments":[%1]}]}]})")
                           .arg(items.join(QLatin1Char(',')))
                           .toUtf8()
                           .constData()));
        };
        // Five comments are the minimum. With four the rows stay empty too, not just the flag, so
        // a view reading only the rows shows nothing either.
        QCOMPARE(four(4).showComments, false);
        QVERIFY(four(4).topRow.isEmpty());
        const DiscoverTemplateFourView five = four(5);
        QVERIFY(five.showComments);
        QCOMPARE(five.title, QStringLiteral("T"));
        QCOMPARE(five.cover, QStringLiteral("c"));
        QStringList top, bottom;
        for (const QVariant &pill : five.topRow) {
            top << pill.value<DiscoverCommentPill>().text;
        }
        for (const QVariant &pill : five.bottomRow) {
            bottom << pill.value<DiscoverCommentPill>().text;
        }
        // Comments are dealt alternately, the first to the top row, so the bottom row starts with
        // comment 2 and its avatar "a2". With five comments the top row gets three and the bottom
        // row two.
        QCOMPARE(at<DiscoverCommentPill>(five.bottomRow, 0).avatar, QStringLiteral("a2"));
        QCOMPARE(top, QStringList({ "c1", "c3", "c5" }));
        QCOMPARE(bottom, QStringList({ "c2", "c4" }));
        // Every feed line: the display time (empty without one), a space, the title.
        const QStringList lines = five.feedLines;
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" 甲")));
        // The space and the title alone make two characters, so a longer line proves that a time
        // precedes them. The time text itself is not fixed here.
        QVERIFY(lines[0].size() > 2);
        QCOMPARE(lines[1], QStringLiteral(" 乙"));

        const DiscoverTemplateFourView empty = DiscoverTemplateData::templateFour(column(R"({"tplType":4})"));
        QCOMPARE(empty.title, QString());
        QCOMPARE(empty.cover, QString());
        QVERIFY(!empty.showComments);
        QVERIFY(empty.feedLines.isEmpty());
    }

    void templateFive()
    {
        const DiscoverTemplateFiveView none = DiscoverTemplateData::templateFive(column(R"({"tplType":5})"));
        QVERIFY(none.pages.isEmpty());
        // The topic offered when there are no pages is present but has no id, so code using it
        // must allow for the missing value.
        QVERIFY(!none.emptyTopic.id);

        // Inside the raw string the \n is two characters, a JSON escape, and only the parser turns
        // it into a real line break. That is what the first title needs to test the joining into
        // one line.
        const DiscoverTplData five = column(R"({"tplType":5,"tplData":[
            {"groupData":[{"id":3,"title":"甲","author":{"nickname":"作者","avatar":"a"},
                "feeds":[{"title":"第一\n第二"},{"title":"b"},{"title":"c"},{"title":"d"},{"title":"e"}]}]},
            {"groupData":[{"id":4,"feeds":[{"title":"x"},{"title":"y"}]}]},
            {"groupData":[]}]})");
        const QVariantList pages = DiscoverTemplateData::templateFive(five).pages;
        // A group without topics still makes a page, so page numbers and group positions stay
        // aligned.
        QCOMPARE(pages.size(), 3);
        // Only the first three of the five feeds appear, while the second page simply shows the
        // two it has.
        QCOMPARE(at<DiscoverTopicPage>(pages, 0).feedTitles, QStringList({ "第一 第二", "b", "c" }));
        QCOMPARE(at<DiscoverTopicPage>(pages, 0).userName, QStringLiteral("作者"));
        QCOMPARE(at<DiscoverTopicPage>(pages, 0).userAvatar, QStringLiteral("a"));
        QCOMPARE(at<DiscoverTopicPage>(pages, 0).id, QStringLiteral("3"));
        QCOMPARE(at<DiscoverTopicPage>(pages, 1).feedTitles.size(), 2);
        QCOMPARE(at<DiscoverTopicPage>(pages, 1).userName, QString());
        QVERIFY(at<DiscoverTopicPage>(pages, 2).feedTitles.isEmpty());
        QCOMPARE(DiscoverTemplateData::tplFivePageId(five, 1), QStringLiteral("4"));
        // The page without a topic gets the text "null" as its id, not an empty string; code that
        // compares these ids has to expect that.
        QCOMPARE(DiscoverTemplateData::tplFivePageId(five, 2), QStringLiteral("null"));
        // A carriage return followed by a line feed counts as one break and becomes one space;
        // replacing them one by one would leave two.
        QCOMPARE(DiscoverTemplateData::oneLineTitle(QStringLiteral("a\r\nb\rc")), QStringLiteral("a b c"));
    }

    void columnsModelEntries()
    {
        DiscoverColumnsModel model;
        // The tester watches the model's signals and structure and reports a broken rule as a
        // failure of this test. Declared after the model, it is destroyed first and never outlives
        // what it watches.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto kinds = [&model] {
            QList<int> out;
            for (int row = 0; row < model.rowCount(); ++row) {
                out << model.data(model.index(row), DiscoverColumnsModel::KindRole).toInt();
            }
            return out;
        };
        // First load: the search box and the placeholder.
        QCOMPARE(kinds(), QList<int>({ DiscoverColumnsModel::SearchBox, DiscoverColumnsModel::Placeholder }));
        model.setFirstLoading(false);
        // No columns: the search box alone, without the closing entry.
        QCOMPARE(kinds(), QList<int>({ DiscoverColumnsModel::SearchBox }));
        // The second column has template type 9, which has no view. It must still take up a row,
        // so that rows and columns stay in step, and only its view data is empty.
        model.setColumns({ column(R"({"id":1,"tplType":3})"), column(R"({"id":2,"tplType":9,"tplTitle":"x"})") });
        QCOMPARE(kinds(),
            QList<int>({ DiscoverColumnsModel::SearchBox, DiscoverColumnsModel::ColumnEntry,
                DiscoverColumnsModel::ColumnEntry, DiscoverColumnsModel::Footer }));
        QCOMPARE(model.data(model.index(1), DiscoverColumnsModel::ShowTitleRowRole).toBool(), false);
        QCOMPARE(model.data(model.index(2), DiscoverColumnsModel::ShowTitleRowRole).toBool(), false);
        // The search box occupies row 0, so a column's index is its row minus one: row 2 is column
        // 1. The footer belongs to no column and answers -1.
        QCOMPARE(model.data(model.index(2), DiscoverColumnsModel::ColumnIndexRole).toInt(), 1);
        // The track id joins the column's id and title with an underscore.
        QCOMPARE(model.data(model.index(2), DiscoverColumnsModel::TrackColumnIdRole).toString(), QStringLiteral("2_x"));
        QVERIFY(model.data(model.index(2), DiscoverColumnsModel::ViewRole).toMap().isEmpty());
        QCOMPARE(model.data(model.index(3), DiscoverColumnsModel::ColumnIndexRole).toInt(), -1);
    }

    // A column's row shows its topic's one record, every field of it: an answer that carries only
    // id and title keeps the icon, description and faces an earlier answer told beside the button
    // that still says subscribed; a later answer elsewhere reaches the row, while a subscription
    // alone (which the row's button and count follow themselves) builds nothing again.
    void columnRowsShowTheSharedRecord()
    {
        TopicBeanData full;
        full.fromJson(
            ordered_json::parse(R"({"id":701,"title":"旧名","description":"简介","icon":"icon-a.png",)"
                                R"("subscribedAvatars":["f1","f2"],"isSubscribed":true,"subscribeCount":9})"));
        // Puts the full record in place before the model sees the topic. Ids 701 to 703 belong to
        // this test because the shared records outlive it, and reusing them elsewhere would bring
        // in these values.
        const QSharedPointer<LiveTopic> held = LiveRecords::get().updateTopic(full);
        DiscoverColumnsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFirstLoading(false);
        model.setColumns({ column(R"({"id":1,"tplType":3,"tplData":[{"groupData":[{"id":701,"title":"新名"},)"
                                  R"({"id":702,"title":"二"},{"id":703,"title":"三"}]}]})") });
        // Reads the view from the model afresh on each call, so it shows what the row holds now
        // and not a copy taken before an update. Row 1 is the first column, after the search box.
        const auto firstRow = [&model] {
            const auto view
                = model.data(model.index(1), DiscoverColumnsModel::ViewRole).value<DiscoverTemplateThreeView>();
            return at<DiscoverTopicRow>(view.topics, 0);
        };
        DiscoverTopicRow row = firstRow();
        // The column's copy carried only id and title: the title replaces the old one, and the
        // fields it did not mention keep their earlier values.
        QCOMPARE(row.title, QStringLiteral("新名"));
        QCOMPARE(row.description, QStringLiteral("简介"));
        QCOMPARE(row.icon, QStringLiteral("icon-a.png"));
        QCOMPARE(row.avatars, QStringList({ "f1", "f2" }));
        QVERIFY(row.topic.isSubscribedValue());
        // The record held from before and the row must agree, which shows that the model updated
        // the same record instead of making its own.
        QVERIFY(held->isSubscribed());
        QCOMPARE(held->topic().titleText(), QStringLiteral("新名"));

        // The spy starts after the columns are set, so the counts below cover later updates alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        TopicBeanData later;
        // An update with nothing but an id and an icon: the icon must change and the description
        // must survive it.
        later.fromJson(ordered_json::parse(R"({"id":701,"icon":"icon-b.png"})"));
        LiveRecords::get().updateTopic(later);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        row = firstRow();
        QCOMPARE(row.icon, QStringLiteral("icon-b.png"));
        QCOMPARE(row.description, QStringLiteral("简介"));

        held->setSubscribed(false, true);
        // The count is still the one from the icon update, so the subscription change announced no
        // row.
        QCOMPARE(changed.size(), 1);
    }

    // A topic in two columns of one answer: both rows show its one record with what either copy
    // told, the reset announces no row while it runs, and a later change rebuilds each row once.
    void aTopicInTwoColumns()
    {
        TopicBeanData known;
        known.fromJson(ordered_json::parse(R"({"id":801,"title":"旧","icon":"icon-a.png"})"));
        const QSharedPointer<LiveTopic> held = LiveRecords::get().updateTopic(known);
        DiscoverColumnsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFirstLoading(false);
        // Here the spy starts before the columns are set, in order to catch a row being announced
        // during the reset itself.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Topic 801 is first in this column and second in the other, and only the other copy has a
        // description. Both rows can show it only if they are built from the record after both
        // copies have been merged.
        const char *three = R"({"id":1,"tplType":3,"tplData":[{"groupData":[{"id":801,"title":"新"},)"
                            R"({"id":802,"title":"二"},{"id":803,"title":"三"}]}]})";
        const char *threeAgain = R"({"id":2,"tplType":3,"tplData":[{"groupData":[{"id":804,"title":"四"},)"
                                 R"({"id":801,"title":"新","description":"简介"},{"id":805,"title":"五"}]}]})";
        model.setColumns({ column(three), column(threeAgain) });
        // The second copy changes the shared record while the columns are being set. A row change
        // announced at that point would refer to rows of a model that is still resetting.
        QCOMPARE(changed.size(), 0);
        const auto rowOf = [&model](int row, int index) {
            const auto view
                = model.data(model.index(row), DiscoverColumnsModel::ViewRole).value<DiscoverTemplateThreeView>();
            return at<DiscoverTopicRow>(view.topics, index);
        };
        // Each field has a different source: the title is in both copies, the description in the
        // second alone, and the icon in the record known beforehand.
        for (const DiscoverTopicRow &row : { rowOf(1, 0), rowOf(2, 1) }) {
            QCOMPARE(row.title, QStringLiteral("新"));
            QCOMPARE(row.description, QStringLiteral("简介"));
            QCOMPARE(row.icon, QStringLiteral("icon-a.png"));
        }

        TopicBeanData later;
        later.fromJson(ordered_json::parse(R"({"id":801,"icon":"icon-b.png"})"));
        LiveRecords::get().updateTopic(later);
        // Two rows show the topic, so one update gives two announcements. A larger count would
        // mean that a row listens to the same record more than once.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(rowOf(1, 0).icon, QStringLiteral("icon-b.png"));
        QCOMPARE(rowOf(2, 1).icon, QStringLiteral("icon-b.png"));
    }
};

// Supplies main() and the application object. The class with Q_OBJECT is defined in a .cpp file,
// so its generated moc code has to be included at the end, after the class.
QTEST_MAIN(TestDiscoverLogic)
#include "tst_discover_logic.moc"
