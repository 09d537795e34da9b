/*
 * Calls the share helpers directly and compares what they return or write back, mostly from data
 * tables. The helpers read process-wide state (host platform, SDK instance, push id, login), so
 * init() puts it back to known values before each row and a test overrides only what it needs.
 * RecordingSdk stands in for a phone SDK: a test installs it, awaits toShare() and then reads the
 * requests it kept. The tap rule is tested twice, as a bare function over lists of times and
 * through a ShareWidgetState whose clock the test moves by hand.
 */
#include "common/device/push_client_id.h"
#include "common/platform/host_platform.h"
#include "feature/share/long_image_page_state.h"
#include "feature/share/share_platform_info.h"
#include "feature/share/share_sdk.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/share/share_widget_state.h"
#include "nav_fixture.h"
#include "test_support.h"

#include <QUrlQuery>
#include <QtTest>

// QTest passes data columns through the meta-type system, and sheetItems_data() has a column of
// this list type. The macro has to stand outside the namespace and before the first use.
Q_DECLARE_METATYPE(QList<SharePlatform>)

namespace {

// A share SDK that answers every share with `state` and keeps what it was given.
class RecordingSdk : public ShareSdk
{
public:
    // Read when a share runs, so a test can change it between two shares on the same object, as
    // phoneSdkShare() does.
    State state = State::success;
    // Grows in step with params: the same index in both lists is the same share call.
    QList<Platform> platforms;
    QList<Params> params;

    QCoro::Task<bool> uploadPrivacyPermissionStatus(int) override { co_return true; }
    void registerPlatforms(const Registration &) override { }
    // Records the request before it answers, so a cancelled share is counted too. The last
    // argument is left untouched.
    QCoro::Task<State> share(Platform platform, Params p, QString *) override
    {
        platforms.append(platform);
        params.append(p);
        co_return state;
    }
    QCoro::Task<QVariantMap> authorize(Platform) override { co_return QVariantMap(); }
    QCoro::Task<QVariant> isClientInstalled(Platform) override { co_return QVariant(true); }
};

// Fills in the target and the link alone. The other fields keep their defaults, which is enough
// for the link tests and for the share that has no link.
ShareBean beanFor(SharePlatform platform, const QString &url)
{
    ShareBean bean;
    bean.sharePlatform = platform;
    bean.url = url;
    return bean;
}

} // namespace

// The rules of sharing that need no window: the link parameters, the items per build, the tap
// rule, the sheet heights, the texts handed to a phone SDK and the long image's decorations.
class TestShareLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. Without it, a platform or login set by one
    // row would change what the next one sees.
    void init()
    {
        HostPlatform::resetForTest();
        ShareSdk::setInstance(nullptr);
        // The expected links below carry this id as "cid=cid42".
        PushClientId::set(QStringLiteral("cid42"));
        // Logged out is the starting point, so a link gets no uid unless the test logs in first.
        loginForTest(false);
    }

    // Runs even when a check has ended the test early. The SDKs used here are locals of the tests,
    // so the instance pointer must not be carried into the next one.
    void cleanup()
    {
        HostPlatform::resetForTest();
        ShareSdk::setInstance(nullptr);
    }

    // The parameters are appended in a fixed order: sf_my, cid, then uid when logged in and the
    // link has none. The first is joined by "?" or "&" depending on whether the link already has a
    // query.
    void addSubChannelId_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("expected");
        const int weChat = int(SharePlatform::weChat);
        const int copyLink = int(SharePlatform::copyLink);
        QTest::newRow("web host, logged out") << "https://m.lumozol.example/p?id=3" << copyLink << false
                                              << "https://m.lumozol.example/p?id=3&sf_my=copylink&cid=cid42";
        QTest::newRow("no query, logged in") << "https://m.lumozol.example/a" << weChat << true
                                             << "https://m.lumozol.example/a?sf_my=wechat&cid=cid42&uid=77";
        QTest::newRow("query, logged in") << "https://m.lumozol.example/a?x=1" << weChat << true
                                          << "https://m.lumozol.example/a?x=1&sf_my=wechat&cid=cid42&uid=77";
        // A host counts when it is the domain itself or ends in "." plus the domain.
        QTest::newRow("subdomain") << "http://news.m.lumozol.example/a" << weChat << false
                                   << "http://news.m.lumozol.example/a?sf_my=wechat&cid=cid42";
        // The host is matched without regard to case, yet the link keeps its own spelling.
        QTest::newRow("upper-case host") << "https://M.Lumozol.Example/a" << weChat << false
                                         << "https://M.Lumozol.Example/a?sf_my=wechat&cid=cid42";
        // A uid already in the link stays as it is: 5 is neither replaced by 77 nor followed by a
        // second uid.
        QTest::newRow("existing uid") << "https://m.lumozol.example/a?uid=5" << weChat << true
                                      << "https://m.lumozol.example/a?uid=5&sf_my=wechat&cid=cid42";
        // The dangling "&" is reused as the separator; adding another would give "x=1&&sf_my".
        QTest::newRow("trailing &") << "https://m.lumozol.example/a?x=1&" << copyLink << false
                                    << "https://m.lumozol.example/a?x=1&sf_my=copylink&cid=cid42";
        QTest::newRow("trailing ?") << "https://m.lumozol.example/a?" << copyLink << false
                                    << "https://m.lumozol.example/a?sf_my=copylink&cid=cid42";
        // From here to the user-info row the link must come back unchanged although the user is
        // logged in, so that neither the push id nor the uid goes to another host. A test for the
        // domain anywhere in the text would fail these rows.
        QTest::newRow("look-alike suffix")
            << "https://m.lumozol.example.evil.com/a" << weChat << true << "https://m.lumozol.example.evil.com/a";
        QTest::newRow("look-alike prefix")
            << "https://xm.lumozol.example/a" << weChat << true << "https://xm.lumozol.example/a";
        QTest::newRow("domain in path") << "https://evil.com/m.lumozol.example/a" << weChat << true
                                        << "https://evil.com/m.lumozol.example/a";
        QTest::newRow("domain in query") << "https://evil.com/a?to=https://m.lumozol.example" << weChat << true
                                         << "https://evil.com/a?to=https://m.lumozol.example";
        // What stands before "@" is user info; the host is what follows it. A check on how the
        // link begins would take this one for the app's own.
        QTest::newRow("domain as user info")
            << "https://m.lumozol.example@evil.com/a" << weChat << true << "https://m.lumozol.example@evil.com/a";
        // An empty link stays empty instead of becoming a lone query string.
        QTest::newRow("empty") << "" << copyLink << true << "";
    }

    void addSubChannelId()
    {
        QFETCH(QString, url);
        QFETCH(int, platform);
        QFETCH(bool, loggedIn);
        QFETCH(QString, expected);
        // Must come before the call, because the helper takes the login from global state and not
        // from the bean.
        loginForTest(loggedIn);
        ShareBean bean = beanFor(SharePlatform(platform), url);
        // The bean is changed in place, so the result is read from its url.
        ShareSdkUtils::addSubChannelId(bean);
        QCOMPARE(bean.url, expected);
    }

    // The push id may carry "+", "/", "=" or "&": the link reads it back as it was.
    void addSubChannelIdEncodesTheId()
    {
        // Encoded one by one: "+" gives %2B, "/" %2F, "=" %3D, "&" %26 and the space %20. Left
        // raw, the "&" would end the cid value after "a+b/c=".
        const QString cid = QStringLiteral("a+b/c=&d e");
        PushClientId::set(cid);
        ShareBean bean = beanFor(SharePlatform::copyLink, QStringLiteral("https://m.lumozol.example/p?id=3"));
        ShareSdkUtils::addSubChannelId(bean);
        QCOMPARE(bean.url, QStringLiteral("https://m.lumozol.example/p?id=3&sf_my=copylink&cid=a%2Bb%2Fc%3D%26d%20e"));
        // Checks the round trip as a receiver would do it: parse the query, decode fully, and get
        // the id back unchanged.
        QCOMPARE(QUrlQuery(QUrl(bean.url)).queryItemValue(QStringLiteral("cid"), QUrl::FullyDecoded), cid);
    }

    // The order matters as much as the content: share targets first, then copy link, report and
    // favourite. Report and favourite each depend on their own flag.
    void sheetItems_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("withSdk");
        QTest::addColumn<bool>("showReport");
        QTest::addColumn<bool>("hasCollection");
        QTest::addColumn<QList<SharePlatform>>("expected");
        const auto copy = SharePlatform::copyLink;
        const auto report = SharePlatform::complain;
        const auto fav = SharePlatform::collection;
        const QList<SharePlatform> phone
            = { SharePlatform::weChat, SharePlatform::qq, SharePlatform::weChatTimeLine, SharePlatform::weiBo, copy };
        // An SDK is installed here, yet a desktop still lists no client to share to.
        QTest::newRow("macOS, content item")
            << int(HostPlatform::MacOS) << true << true << true << QList<SharePlatform> { copy, report, fav };
        QTest::newRow("macOS, topic") << int(HostPlatform::MacOS) << false << false << false
                                      << QList<SharePlatform> { copy };
        QTest::newRow("Windows, report only")
            << int(HostPlatform::Windows) << true << true << false << QList<SharePlatform> { copy, report };
        // The shared list is const, so a copy of it takes the extra item.
        QTest::newRow("iOS with an SDK") << int(HostPlatform::IOS) << true << false << true
                                         << (QList<SharePlatform>(phone) << fav);
        // With no SDK installed a phone falls back to the same short list as a desktop.
        QTest::newRow("Android without an SDK")
            << int(HostPlatform::Android) << false << true << false << QList<SharePlatform> { copy, report };
    }

    void sheetItems()
    {
        QFETCH(int, platform);
        QFETCH(bool, withSdk);
        QFETCH(bool, showReport);
        QFETCH(bool, hasCollection);
        QFETCH(QList<SharePlatform>, expected);
        RecordingSdk sdk;
        // sharePlatformsFor() takes only the two flags; platform and SDK come from global state
        // and so have to be set first.
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        ShareSdk::setInstance(withSdk ? &sdk : nullptr);
        QCOMPARE(ShareSdkUtils::sharePlatformsFor(showReport, hasCollection), expected);
    }

    // Each tap restarts the wait, counted or not.
    void tapDebounce_data()
    {
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<QList<bool>>("counted");
        // The third tap comes 1600 ms after the counted one but only 800 ms after the ignored one,
        // so it is ignored as well.
        QTest::newRow("800 ms apart") << QList<qint64> { 10000, 10800, 11600 } << QList<bool> { true, false, false };
        // The gap has to be more than 1000 ms; exactly 1000 is still too soon.
        QTest::newRow("exactly 1000 ms") << QList<qint64> { 10000, 11000 } << QList<bool> { true, false };
        QTest::newRow("1001 ms apart") << QList<qint64> { 10000, 11001, 12002 } << QList<bool> { true, true, true };
        // 10500 is ignored but moves the start of the wait, and 11600 counts because it is 1100 ms
        // after that.
        QTest::newRow("quiet after ignored")
            << QList<qint64> { 10000, 10500, 11600 } << QList<bool> { true, false, true };
    }

    void tapDebounce()
    {
        QFETCH(QList<qint64>, taps);
        QFETCH(QList<bool>, counted);
        // Each call stores its tap's time here for the next one, so the taps must be fed in order.
        // Starting at 0 lets the first tap, at 10000, count.
        qint64 last = 0;
        for (int i = 0; i < taps.size(); ++i) {
            QCOMPARE(shareTapCounts(last, taps[i]), counted[i]);
        }
    }

    // The sheet's own taps go through the same rule, per cell.
    void sheetTapsCountOncePerBurst()
    {
        qint64 now = 50000;
        // The clock reads the local variable, so adding to it moves the sheet's time on without
        // any real waiting.
        ShareWidgetState::setClockForTest([&now] { return now; });
        ShareWidgetState state;
        int built = 0;
        // The builder only counts its calls and hands back an empty bean, which tells a tap that
        // went through from one that was dropped.
        state.configure({ SharePlatform::buildImage, SharePlatform::copyLink },
            [&built](SharePlatform) -> QCoro::Task<ShareBean> {
                ++built;
                co_return ShareBean();
            },
            {});
        QSignalSpy counted(&state, &ShareWidgetState::tapCounted);
        state.tapItem(0);
        now += 800;
        state.tapItem(0);
        state.tapItem(1); // another cell keeps its own time
        now += 800;
        state.tapItem(0);
        // Cell 0 is tapped at 50000, 50800 and 51600 and counts only the first; cell 1 is tapped
        // once at 50800 and counts. That makes two.
        QCOMPARE(counted.size(), 2);
        // The bean is built in a coroutine that need not have run when tapItem() returns, so this
        // count is polled.
        QTRY_COMPARE(built, 2);
        ShareWidgetState::setClockForTest({});
    }

    // The rows differ in one thing at a time. At 320 wide four items fit one row (200) and a fifth
    // starts a second (290), so a row adds 90; at 375 five still fit. Leaving out the title takes
    // 40 off: 200 becomes 160.
    void heights_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("title");
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<double>("height");
        QTest::newRow("six items, 375") << 6 << true << 375.0 << 290.0;
        QTest::newRow("five items, 375") << 5 << true << 375.0 << 200.0;
        QTest::newRow("five items, 320") << 5 << true << 320.0 << 290.0;
        QTest::newRow("four items, 320") << 4 << true << 320.0 << 200.0;
        // One item on a wide screen and five on a phone give the same height, since both fill a
        // single row.
        QTest::newRow("long image, desktop") << 1 << false << 1400.0 << 160.0;
        QTest::newRow("long image, phone") << 5 << false << 375.0 << 160.0;
    }

    void heights()
    {
        QFETCH(int, items);
        QFETCH(bool, title);
        QFETCH(double, screenWidth);
        QFETCH(double, height);
        QCOMPARE(ShareWidgetHeight(items, title, screenWidth), height);
    }

    // A topic is described by its title, or by its description when the title is empty. Other
    // content prefers its description, unless that or the title is stock text. The same suffix
    // closes each result.
    void weiboText_data()
    {
        QTest::addColumn<int>("shareType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("expected");
        const int topic = int(TrackParShareType::topic);
        const int feed = int(TrackParShareType::feed);
        QTest::newRow("topic without title") << topic << ""
                                             << "追踪进展"
                                             << "追踪进展（分享自Lumozol App）";
        QTest::newRow("topic") << topic << "神舟"
                               << "追踪进展"
                               << "神舟（分享自Lumozol App）";
        // The stock title decides here: the general line is used although there is a description,
        // "x".
        QTest::newRow("fallback title") << feed << "这篇内容超适合Lumo"
                                        << "x"
                                        << "更多你想看的都在Lumozol（分享自Lumozol App）";
        QTest::newRow("own desc") << feed << "标题"
                                  << "摘要"
                                  << "摘要（分享自Lumozol App）";
        // A stock description says nothing about the item, so its title is used instead.
        QTest::newRow("stock desc") << feed << "标题"
                                    << "来自Lumozol的内容分享"
                                    << "标题（分享自Lumozol App）";
    }

    void weiboText()
    {
        QFETCH(int, shareType);
        QFETCH(QString, title);
        QFETCH(QString, desc);
        QFETCH(QString, expected);
        ShareSetupArgs args;
        args.shareType = TrackParShareType(shareType);
        args.title = title;
        args.desc = desc;
        QCOMPARE(ShareSdkUtils::weiboText(args), expected);
    }

    // A phone build hands the SDK the request by role: the QQ title cut to 100 characters, the
    // default thumbnail, the link with its sub-channel; a cancelled share reports no result.
    void phoneSdkShare()
    {
        RecordingSdk sdk;
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        ShareSdk::setInstance(&sdk);
        ShareSetupArgs args;
        // Longer than the 100 characters that the QQ title may have, so the cut shows.
        args.title = QString(150, QLatin1Char('t'));
        args.content = QStringLiteral("内容");
        args.url = QStringLiteral("https://m.lumozol.example/f/9");
        args.shareType = TrackParShareType::feed;
        args.feedId = 9;
        const ShareBean bean = ShareSdkUtils::buildShareBean(args, SharePlatform::qq);
        // The tracking id is the feed id as text: 9 becomes "9".
        QCOMPARE(bean.shareTrackItem->id, QStringLiteral("9"));
        // awaitFor() runs the coroutine to its end here. Its return value can be empty, so it is
        // tested before the outcome inside is read.
        auto outcome = TestSupport::awaitFor(ShareSdkUtils::toShare(nullptr, bean, {}));
        QVERIFY(outcome && outcome->reported);
        QCOMPARE(outcome->result, std::optional<bool>(true));
        QCOMPARE(sdk.platforms, QList<ShareSdk::Platform> { ShareSdk::Platform::qq });
        QCOMPARE(sdk.params[0].title, QString(100, QLatin1Char('t')));
        QCOMPARE(sdk.params[0].thumb, ShareSdkUtils::defaultThumbnail());
        // The link had no query, so "?" comes first, and no uid follows because the test is logged
        // out.
        QCOMPARE(sdk.params[0].url, QStringLiteral("https://m.lumozol.example/f/9?sf_my=qq&cid=cid42"));
        // The link behind the title has to carry the sub-channel too, not the bare address.
        QCOMPARE(sdk.params[0].titleUrl, sdk.params[0].url);

        sdk.state = ShareSdk::State::cancel;
        outcome = TestSupport::awaitFor(ShareSdkUtils::toShare(nullptr, bean, {}));
        // A cancel is still reported, but with no value: it counts neither as success nor as
        // failure.
        QVERIFY(outcome && outcome->reported && !outcome->result);

        // Nothing to share: no link reaches no SDK and fails.
        ShareBean empty = beanFor(SharePlatform::weChat, QString());
        outcome = TestSupport::awaitFor(ShareSdkUtils::toShare(nullptr, empty, {}));
        QCOMPARE(outcome->result, std::optional<bool>(false));
        // Still the two calls from before, the success and the cancel, so the third share ended
        // before the SDK.
        QCOMPARE(sdk.platforms.size(), 2);
    }

    // One platform maps to two values: the text that goes into a link as sf_my and the channel
    // used for tracking. They must be kept in step when a platform is added.
    void subChannels_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("subChannel");
        QTest::addColumn<int>("channel");
        QTest::newRow("weChat") << int(SharePlatform::weChat) << "wechat" << int(TrackParShareChannel::weChat);
        QTest::newRow("moments") << int(SharePlatform::weChatTimeLine) << "wechatmoments"
                                 << int(TrackParShareChannel::moment);
        QTest::newRow("save") << int(SharePlatform::buildImage) << "qr" << int(TrackParShareChannel::download);
        QTest::newRow("copy") << int(SharePlatform::copyLink) << "copylink" << int(TrackParShareChannel::copyLink);
        // A favourite never leaves the app, so it has no sub-channel text and is tracked as other.
        QTest::newRow("favourite") << int(SharePlatform::collection) << "" << int(TrackParShareChannel::other);
    }

    void subChannels()
    {
        QFETCH(int, platform);
        QFETCH(QString, subChannel);
        QFETCH(int, channel);
        QCOMPARE(subChannelID(SharePlatform(platform)), subChannel);
        QCOMPARE(int(shareChannel(SharePlatform(platform))), channel);
    }

    // Each list gives the four slots in order. Slot 0 is shown for two entries or fewer and again
    // from five, slot 1 from three, slot 3 from six, and slot 2 at ten.
    void decorations_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("none") << 0 << QList<bool> { true, false, false, false };
        QTest::newRow("two") << 2 << QList<bool> { true, false, false, false };
        QTest::newRow("three") << 3 << QList<bool> { false, true, false, false };
        QTest::newRow("five") << 5 << QList<bool> { true, true, false, false };
        QTest::newRow("six") << 6 << QList<bool> { true, true, false, true };
        QTest::newRow("ten") << 10 << QList<bool> { true, true, true, true };
    }

    void decorations()
    {
        QFETCH(int, entries);
        QFETCH(QList<bool>, shown);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(LongImagePageState::decorationShown(i, entries), shown[i]);
        }
    }

    // Entries: at most ten; the title, else the text, else nothing; only the first is marked.
    void longImageEntries()
    {
        PicShareInfo info;
        std::vector<FeedBeanData> feeds;
        // Fourteen feeds are more than the ten the page shows, so the cut is tested along with the
        // texts.
        for (int i = 0; i < 14; ++i) {
            FeedBeanData feed;
            feed.id = i;
            feed.title = QStringLiteral("标题%1").arg(i);
            feeds.push_back(feed);
        }
        feeds[1].title = QString();
        feeds[1].text = QStringLiteral("正文");
        // Feed 2 now has neither title nor text; it must still make an entry, with an empty text,
        // and not be dropped.
        feeds[2].title = QString();
        info.feeds = feeds;
        LongImagePageState state(info);
        const QVariantList entries = state.entries();
        QCOMPARE(entries.size(), 10);
        QVERIFY(state.showHint());
        QCOMPARE(entries[0].toMap().value("text").toString(), QStringLiteral("标题0"));
        QCOMPARE(entries[1].toMap().value("text").toString(), QStringLiteral("正文"));
        QCOMPARE(entries[2].toMap().value("text").toString(), QString());
        QCOMPARE(entries[2].toMap().value("time").toString(), QString());
        QVERIFY(entries[0].toMap().value("first").toBool());
        QVERIFY(!entries[1].toMap().value("first").toBool());
        int shown = 0;
        for (const QVariant &d : state.decorations()) {
            shown += d.toMap().value("shown").toBool() ? 1 : 0;
        }
        // The decorations follow the entries shown: with ten of them all four slots are on, as in
        // the "ten" row above.
        QCOMPARE(shown, 4);

        // The four assets each once, the offsets in their ranges.
        int calls = 0;
        // A draw that returns bound - 1, the largest value below the bound, in place of a random
        // number.
        auto lowest = [&calls](int bound) {
            ++calls;
            return bound - 1;
        };
        const QStringList images = LongImagePageState::drawDecorationImages(lowest);
        // The draw gives the same end each time, so four different names show that an asset is
        // taken out once it has been drawn.
        QCOMPARE(QSet<QString>(images.begin(), images.end()).size(), 4);
        // With each draw at its top these are the largest offsets the four slots can have.
        QCOMPARE(LongImagePageState::drawDecorationOffsets(lowest), (QList<int> { 79, 149, 29, 29 }));
    }
};

// The test class has Q_OBJECT in a .cpp file, so the moc output must be included below for the
// program to link.
QTEST_MAIN(TestShareLogic)
#include "tst_share_logic.moc"
