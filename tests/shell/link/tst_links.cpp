/*
 * Feeds link strings to LumoPushProtocolAnalysis and checks what comes out of them: decoded
 * parameters, a pushed route, a fired event, an opened web window, a refusal or a thrown
 * LinkError. Most tests go through open(), which waits for the asynchronous result, and then read
 * the navigator of a NavFixture or a list filled by a listener. Platform, hooks, login and toast
 * text are static state shared by the tests, so init() puts them back before each one. The last
 * test enters from the other side, through the push method channel, and also checks the recorded
 * clicks and the stored push token.
 */
#include "common/base/tab_page.h"
#include "common/channel/method_channel.h"
#include "common/device/device_utils.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "model/discover/discover_lists.h"
#include "nav_fixture.h"
#include "shell/cid/cid_manager.h"
#include "shell/link/link_events.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/push/apn_platform_call_handler.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_arguments.h"
#include "shell/router/router_functions.h"
#include "shell/shell_hooks.h"
#include "test_support.h"

#include <QtTest>

using TestSupport::awaitFor;

namespace {
// Scheme and host that the handler accepts. Tests append a path and query to it, while the refused
// rows of schemeAndHost spell out their own variants.
const QString kBase = QStringLiteral("zorvanlu://app.lumozol");

// Runs one link to its end and returns the handler's own verdict. A false result means the link
// was not handled; a link that never finishes is a different matter and does not come back as
// false.
bool open(const QString &link, MatchPath match = {}, QObject *context = nullptr)
{
    const auto result = awaitFor(LumoPushProtocolAnalysis::openUrl(link, match, context), 3000);
    // An empty result means the wait ran out. qFatal ends the whole run here, because a bool
    // return could not tell a hang from a refused link.
    if (!result) {
        qFatal("link did not complete");
    }
    return *result;
}
} // namespace

// The created-topics page's list as the link handler sees it.
class CountingList : public QObject, public ReloadableList
{
    Q_OBJECT
    Q_INTERFACES(ReloadableList)
public:
    // A count rather than a flag, so that a second reload for the same link fails the test just as
    // a missing one does.
    int reloads = 0;
    void reloadList() override { ++reloads; }
};

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data. Clicks land in rec, which is emptied before each row and once more in the middle of
// pushChannel.
class TestLinks : public QObject
{
    Q_OBJECT
    NavRecorder rec;

private Q_SLOTS:
    // Runs once, and init() does not touch these values, so they hold for the whole class. The
    // client id set here is the cid42 that idsOnlyForTheServiceWebHost expects in its completed
    // addresses.
    void initTestCase()
    {
        LumoPushProtocolAnalysis::setDelaysForTest(10, 10);
        setApnNavigatorWaitForTest(10);
        CidManager::_getInstance().setCid(QStringLiteral("cid42"));
    }
    // Runs before every data row, not just before every test function, so a row cannot lean on
    // what the row before it left behind.
    void init()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        // Hooks set by an earlier test may capture that test's locals by reference, as
        // openWebWindow does in browserLinkOpensWebPage. They have to go before anything can call
        // them again.
        ShellHooks::reset();
        rec.clear();
        // Logged out is the starting point. Tests that need a user call loginForTest(true)
        // themselves.
        loginForTest(false);
        QZToastUtils::resetForTest();
    }

    // Each row gives a raw query, the key to look up and the value expected after two rounds of
    // percent decoding.
    void doubleDecoding_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("once") << "url=https%3A%2F%2Fm.x%2Fa%3Fb%3D1"
                              << "url"
                              << "https://m.x/a?b=1";
        // %253A becomes %3A in the first round and a colon in the second; %252F turns into a slash
        // the same way.
        QTest::newRow("twice") << "url=https%253A%252F%252Fm.x%252Fa%252Fb"
                               << "url"
                               << "https://m.x/a/b";
        // The first round gives "a b+c": the plus turns into a blank and %2B into a plus. The
        // second round turns that new plus into a blank as well, so a doubly decoded value cannot
        // keep a plus that was escaped once.
        QTest::newRow("plus is a blank") << "title=a+b%2Bc"
                                         << "title"
                                         << "a b c";
        // The first round leaves %E4%B8%AD, the three UTF-8 bytes of a single character, which the
        // second round puts together.
        QTest::newRow("chinese twice") << "title=%25E4%25B8%25AD"
                                       << "title"
                                       << "中";
        // The first round gives 100%zz. As zz is not hexadecimal the second round fails, and the
        // result of the first is kept instead of being dropped.
        QTest::newRow("second decoding fails: kept once") << "v=100%25zz"
                                                          << "v"
                                                          << "100%zz";
        // Here the first round fails already, so the raw text itself is the value.
        QTest::newRow("malformed escape kept") << "v=%zz"
                                               << "v"
                                               << "%zz";
        QTest::newRow("no value") << "flag"
                                  << "flag"
                                  << "";
    }
    void doubleDecoding()
    {
        QFETCH(QString, query);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Only these two rows log a decoding error. Qt Test fails a test whose ignored message
        // never arrives, so the expectation must not be set for the others, and it has to be set
        // before the parsing call.
        if (QTest::currentDataTag() == QLatin1String("second decoding fails: kept once")
            || QTest::currentDataTag() == QLatin1String("malformed escape kept")) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Illegal percent encoding.*===="));
        }
        const LinkParams params = LumoPushProtocolAnalysis::parseParameters(kBase + "/subject?" + query);
        QCOMPARE(params.value(key), value);
    }

    // The matched column says that scheme and host are accepted, not that the link opens: the last
    // row is matched and still ends in false.
    void schemeAndHost_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("matched");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other scheme") << "https://app.lumozol/discoverPage?tab=1" << false;
        QTest::newRow("other host") << "zorvanlu://evil.example/discoverPage?tab=1" << false;
        // The accepted host is only the beginning of this one, so a prefix comparison would
        // wrongly let it through.
        QTest::newRow("host inside another") << "zorvanlu://app.lumozol.evil/discoverPage" << false;
        QTest::newRow("unknown path") << kBase + "/nothing?x=1" << true;
    }
    void schemeAndHost()
    {
        QFETCH(QString, link);
        QFETCH(bool, matched);
        // Collects what the match callback receives. It must be called once for an accepted scheme
        // and host, even when the path is unknown, and not at all otherwise.
        QStringList paths;
        QQuickWindow window;
        window.resize(300, 300);
        if (matched) {
            // A bare window has no QML engine to draw the toast with; the text is still recorded.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no QML engine for the overlay of "));
        }
        const bool result = open(
            link, [&](const QString &path, const LinkParams &) { paths << path; }, window.contentItem());
        // False in every row: a foreign link and an unknown path give the same result, and only
        // the callback and the toast tell them apart.
        QVERIFY(!result);
        QCOMPARE(paths.size(), matched ? 1 : 0);
        // Only an unknown path of the right scheme and host shows the toast.
        QCOMPARE(QZToastUtils::instance()->msg(), matched ? QStringLiteral("暂不支持该功能，请升级app") : QString());
        // The scheme check is case-sensitive, so a capital Z is refused. It needs no slashes after
        // the colon: zorvanlu:x passes.
        QVERIFY(!LumoPushProtocolAnalysis::isLumoScheme(QStringLiteral("Zorvanlu://x")));
        QVERIFY(LumoPushProtocolAnalysis::isLumoScheme(QStringLiteral("zorvanlu:x")));
    }

    // The values 1 and 2 select the tab of the same number, while the value 9 and a missing
    // parameter both end at 0.
    void discoverTabs_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 events") << "1" << 1;
        QTest::newRow("2 topics") << "2" << 2;
        QTest::newRow("9 discover") << "9" << 0;
        QTest::newRow("absent discover") << "" << 0;
    }
    void discoverTabs()
    {
        QFETCH(QString, tab);
        QFETCH(int, expected);
        QObject context;
        QList<int> fired;
        EventBusUtil::listen<ToDiscoverEvent>(&context, [&](const ToDiscoverEvent &e) { fired << int(e.tabBarType); });
        // An empty tab drops the whole query, so that row tests a missing parameter and not one
        // with an empty value.
        const QString link = kBase + "/discoverPage" + (tab.isEmpty() ? QString() : "?tab=" + tab);
        QVERIFY(open(link));
        // The event may arrive after open() has returned, hence the retrying comparison. Comparing
        // the whole list also catches an event that was fired twice.
        QTRY_COMPARE(fired, QList<int>({ expected }));
    }

    // All links here share one navigator, so each page lands on top of the previous ones. settle()
    // comes before each look at the top route, and the order of the blocks matters for the login
    // state: logged out until the last link.
    void actionsPushTheirRoutes()
    {
        NavFixture fx;
        QVERIFY(open(kBase + "/subject?id=5&kind=1&title=%E8%AF%9D%E9%A2%98&from=2"));
        fx.settle();
        auto top = fx.navigator()->topRoute();
        QCOMPARE(top->name, QStringLiteral("SubjectDetailPageRouter"));
        // QVariant::value gives a default-constructed object when the route holds another type, so
        // the id and title compared next also vouch for the argument's type.
        auto topic = top->arguments.value<SubjectPageArgument>();
        QCOMPARE(topic.topic.id, 5);
        QCOMPARE(topic.topic.title, QStringLiteral("话题"));
        QVERIFY(!topic.trackClick && !topic.autoShowComments);

        QVERIFY(open(kBase + "/subjectCommentPage?id=6&kind=0"));
        fx.settle();
        topic = fx.navigator()->topRoute()->arguments.value<SubjectPageArgument>();
        // The comment link sets both flags that the plain topic link above leaves false.
        QVERIFY(topic.autoShowComments && topic.trackClick && !topic.page);

        QVERIFY(open(kBase + "/editSubject?id=7"));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("createTopicHomePage"));
        // This route takes a plain map instead of an argument struct, so the id is read by its
        // key.
        QCOMPARE(fx.navigator()->topRoute()->arguments.toMap().value("topicId").toLongLong(), 7);

        QVERIFY(open(kBase + "/special?id=8&name=%E6%98%9F%E8%BE%B0"));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("specialDetailPage"));
        const auto special = fx.navigator()->topRoute()->arguments.value<SpecialData>();
        QCOMPARE(special.id, 8);
        QCOMPARE(special.name, QStringLiteral("星辰"));

        // renders is a comma-separated list, so "1,3" must give the two styles 1 and 3 in that
        // order. topicId creates a topic inside the feed, and subscribed=1 sets both its old and
        // its new subscription flag.
        QVERIFY(open(kBase + "/feedDetail?feedId=12&renders=1,3&topicId=8&kind=1&subscribed=1"));
        fx.settle();
        const auto detail = fx.navigator()->topRoute()->arguments.value<FeedDetailArguments>();
        QCOMPARE(detail.feed.id, 12);
        QCOMPARE(detail.feed.renderStyles->size(), 2);
        QCOMPARE(detail.feed.renderStyles->at(0), 1);
        QCOMPARE(detail.feed.renderStyles->at(1), 3);
        QCOMPARE(detail.feed.topic->id, 8);
        QVERIFY(detail.feed.topic->isSubscribedOld.value() && detail.feed.topic->isSubscribedNew.value());

        // Logged out: the manager link asks for the me tab and pushes nothing, yet succeeds.
        QObject context;
        int toMe = 0;
        EventBusUtil::listen<ToMeEvent>(&context, [&](const ToMeEvent &) { ++toMe; });
        // Earlier links left their pages on the stack, so only a comparison with the depth at this
        // point shows that nothing was pushed.
        const int depth = fx.navigator()->depth();
        QVERIFY(open(kBase + "/subjectManager?id=3"));
        QTRY_COMPARE(toMe, 1);
        QCOMPARE(fx.navigator()->depth(), depth);
        loginForTest(true);
        QVERIFY(open(kBase + "/subjectManager?id=3&title=t"));
        fx.settle();
        const auto manager = fx.navigator()->topRoute()->arguments.value<SubjectManagerPageArgument>();
        QCOMPARE(manager.topic.id, 3);
        // The link carries no status, and the topic handed to the manager page then has -1.
        QCOMPARE(manager.topic.status, -1);
        QVERIFY(!manager.justCreated);
    }

    // A page's link opens the topic editor or the topic manager only from the service's own
    // pages; every other path is handed on wherever the page is.
    void pageLinksOutsideTheService_data()
    {
        // An empty route column stands for a refused link; otherwise it names the page that must
        // end up on top.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("fromServicePage");
        QTest::addColumn<QString>("route");
        QTest::newRow("editor, service page") << kBase + "/editSubject?id=7" << true << "createTopicHomePage";
        QTest::newRow("editor, foreign page") << kBase + "/editSubject?id=7" << false << "";
        // Leaving out the id does not get round the rule: opening the editor for a new topic is
        // refused from a foreign page too.
        QTest::newRow("new topic, foreign page") << kBase + "/editSubject" << false << "";
        QTest::newRow("manager, service page") << kBase + "/subjectManager?id=3" << true << "SubjectManagerPage";
        QTest::newRow("manager, foreign page") << kBase + "/subjectManager?id=3" << false << "";
        QTest::newRow("topic, foreign page") << kBase + "/subject?id=5&kind=1" << false << "SubjectDetailPageRouter";
    }
    void pageLinksOutsideTheService()
    {
        QFETCH(QString, link);
        QFETCH(bool, fromServicePage);
        QFETCH(QString, route);
        NavFixture fx;
        // The manager link pushes nothing while logged out, which would look the same as a
        // refusal. With a user present, only the origin of the page decides.
        loginForTest(true);
        const int depth = fx.navigator()->depth();
        if (route.isEmpty()) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("link refused: a page outside")));
        }
        // The return value tells at once whether the link was taken. The push itself may follow
        // later, which is why the accepted branch waits for the depth to change.
        QCOMPARE(LumoPushProtocolAnalysis::openUrlFromWebPage(link, fromServicePage), !route.isEmpty());
        if (route.isEmpty()) {
            // There is no signal for a page that is not pushed, so the event loop runs for a while
            // to let a late push show itself before the depth is compared.
            TestSupport::spin(100);
            fx.settle();
            QCOMPARE(fx.navigator()->depth(), depth);
        } else {
            QTRY_COMPARE(fx.navigator()->depth(), depth + 1);
            fx.settle();
            QCOMPARE(fx.navigator()->topRoute()->name, route);
        }
    }

    void browserLinkOpensWebPage()
    {
        QStringList opened;
        // init() selects Android; on macOS the browser link is expected to reach the openWebWindow
        // hook set below.
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        ShellHooks::openWebWindow = [&](QString title, QString url) { opened << title + "|" + url; };
        QVERIFY(open(kBase + "/browser?url=https%3A%2F%2Fx.example%2Fa%253Fb&title=T"));
        // Both rounds of decoding show in the address: %3A%2F%2F becomes :// in the first, while
        // %253F becomes %3F and only then a question mark.
        QCOMPARE(opened, QStringList({ "T|https://x.example/a?b" }));
    }

    // Starts with the created-topics list lying under the settings page. The link must take the
    // settings page away, reload the list once and push the topic on top of it.
    void createdTopicsListComesBack()
    {
        NavFixture fx;
        loginForTest(true);
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("CreateSubjectListPage")));
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("settingPage")));
        fx.settle();
        QQuickItem *list = fx.navigator()->pageOf(QStringLiteral("CreateSubjectListPage"));
        CountingList listModel;
        // The handler finds the list through the page's viewModel property. It is stored as a
        // plain QObject pointer, so ReloadableList can be reached only because CountingList
        // declares it in Q_INTERFACES.
        list->setProperty("viewModel", QVariant::fromValue<QObject *>(&listModel));
        QVERIFY(open(kBase + "/subject?id=5&kind=1&from=0"));
        fx.settle();
        QCOMPARE(listModel.reloads, 1);
        const auto routes = fx.navigator()->routes();
        // Three routes remain: the fixture's first one, the list and the topic. Had the settings
        // page stayed, there would be four.
        QCOMPARE(routes.size(), 3);
        QCOMPARE(routes[1].name, QStringLiteral("CreateSubjectListPage"));
        QCOMPARE(routes[2].name, QStringLiteral("SubjectDetailPageRouter"));
    }

    // A missing or malformed required parameter is an error and throws, unlike an unknown path,
    // which merely returns false.
    void failures_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("feedDetail without feedId") << kBase + "/feedDetail?url=x";
        QTest::newRow("subject id not integer") << kBase + "/subject?id=abc&kind=1";
        QTest::newRow("subject without kind") << kBase + "/subject?id=1";
        // One bad entry spoils the whole list: the valid 1 before it does not rescue the link.
        QTest::newRow("render style not integer") << kBase + "/feedDetail?feedId=1&renders=1,x";
    }
    void failures()
    {
        QFETCH(QString, link);
        // The macro spans the call and the wait, so the error may surface from either.
        QVERIFY_THROWS_EXCEPTION(LinkError, awaitFor(LumoPushProtocolAnalysis::openUrl(link), 3000));
    }

    // The expected uid of 77 comes with loginForTest(true), and the cid from initTestCase(). A
    // logged-out user gets the cid alone.
    void idsOnlyForTheServiceWebHost_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // An address without a query gets a question mark first and then the parameter with its
        // own ampersand, hence the "?&" in the result.
        QTest::newRow("logged out") << false << "https://m.lumozol.example/f/1"
                                    << "https://m.lumozol.example/f/1?&cid=cid42";
        QTest::newRow("logged in") << true << "https://m.lumozol.example/f/1"
                                   << "https://m.lumozol.example/f/1?&uid=77&cid=cid42";
        QTest::newRow("subdomain, query") << true << "https://a.m.lumozol.example/f?x=1"
                                          << "https://a.m.lumozol.example/f?x=1&uid=77&cid=cid42";
        // Ids already in the query are neither replaced nor repeated, even though their values
        // differ from the current ones.
        QTest::newRow("ids present") << true << "https://m.lumozol.example/f?uid=1&cid=2"
                                     << "https://m.lumozol.example/f?uid=1&cid=2";
        // A uid behind the # belongs to the fragment and does not count as present. The new ids go
        // in front of the #, since anything after it would not be part of the query.
        QTest::newRow("hash route") << true << "https://m.lumozol.example/f/1#/a?uid=1"
                                    << "https://m.lumozol.example/f/1?&uid=77&cid=cid42#/a?uid=1";
        QTest::newRow("logged out, fragment") << false << "https://m.lumozol.example/f?x=1#top"
                                              << "https://m.lumozol.example/f?x=1&cid=cid42#top";
        // This row and the next three contain the service's domain as text while the real host is
        // another one: as the start of a longer host, as an ending without a dot before it, as
        // user info before the @, and in the path.
        QTest::newRow("look-alike suffix") << true << "https://m.lumozol.example.evil.com/f"
                                           << "https://m.lumozol.example.evil.com/f";
        QTest::newRow("look-alike prefix") << true << "https://evilm.lumozol.example/f"
                                           << "https://evilm.lumozol.example/f";
        QTest::newRow("domain in user info") << true << "https://m.lumozol.example@evil.com/f"
                                             << "https://m.lumozol.example@evil.com/f";
        QTest::newRow("domain in the path") << true << "https://evil.com/m.lumozol.example"
                                            << "https://evil.com/m.lumozol.example";
        // The host is right but the scheme is not https, so the address stays without ids.
        QTest::newRow("plain http") << true << "http://m.lumozol.example/f"
                                    << "http://m.lumozol.example/f";
    }
    void idsOnlyForTheServiceWebHost()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        loginForTest(loggedIn);
        QCOMPARE(LumoPushProtocolAnalysis::completeFeedUrl(url), expected);
    }

    void pushChannel()
    {
        NavFixture fx;
        // The handler has to be installed before the first call on the channel. The calls below
        // then play the part of the platform side.
        installApnPlatformCallHandler();
        const MethodChannel channel(QString::fromLatin1(kApnChannelName));
        // A tap whose link carries a push id opens the page and records the push card click.
        const QString tracked = kBase + "/subject?id=5&kind=1&pushId=p1&pushStyle=2&content=c&status=1";
        QVariant reply = *awaitFor(channel.invokeMethod(QStringLiteral("openFromScheme"), tracked));
        QVERIFY(reply.isNull());
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("SubjectDetailPageRouter"));
        QCOMPARE(rec.clicks.size(), 1);
        // The parameters of the link become the arguments of the click: status=1 is recorded as
        // success, while pushStyle and content pass through as text.
        QCOMPARE(rec.clicks.first().click, TrackClick::pushCard);
        QCOMPARE(rec.clicks.first().args.status, TrackStatus::success);
        QCOMPARE(rec.clicks.first().args.pushStyle, QStringLiteral("2"));
        QCOMPARE(rec.clicks.first().args.content, QStringLiteral("c"));

        rec.clear();
        const QString plain = kBase + "/subject?id=5&kind=1";
        awaitFor(channel.invokeMethod(QStringLiteral("clickPush"), plain));
        // Without a push id no click is recorded. The clear() above is needed for this, as the
        // first link has left one in the list.
        QVERIFY(rec.clicks.isEmpty());

        // The switch before the Android device facts exist changes nothing; an unknown method neither.
        DeviceUtils::resetForTest();
        awaitFor(channel.invokeMethod(QStringLiteral("getDeviceSPush"), 1));
        // The call must not create the device facts as a side effect: they are still absent after
        // it.
        QVERIFY(!DeviceUtils::_andDeviceInfo);
        QVERIFY(awaitFor(channel.invokeMethod(QStringLiteral("whatever"), 3))->isNull());

        // The token is kept for the client-id report and only a masked form is logged.
        QString saved;
        ShellHooks::savePushToken = [&](const QString &token) { saved = token; };
        awaitFor(channel.invokeMethod(QStringLiteral("getDeviceToken"), QStringLiteral("abcdef0123456789")));
        QCOMPARE(saved, QStringLiteral("abcdef0123456789"));
        // The mask has to hide at least part of the last ten characters; how much of the start
        // remains visible is left open.
        QVERIFY(!maskPushToken(saved).contains(QStringLiteral("0123456789")));
        // The hook refers to the local string above, so it is taken away before that string goes
        // out of scope.
        ShellHooks::savePushToken = nullptr;

        // A token that is not text fails the call.
        QVERIFY_THROWS_EXCEPTION(
            PlatformException, awaitFor(channel.invokeMethod(QStringLiteral("getDeviceToken"), 5)));
    }
};

QTEST_MAIN(TestLinks)

#include "tst_links.moc"
