/*
 * Drives the gate in front of topic creation, and the creation form behind it, through a real
 * window and navigator, with a local HTTP server giving the answers. init() builds a fresh server,
 * host override, navigator and recorder around each test, and cleanup() takes them down in the
 * reverse dependency order. Tests enter through CreateSubjectEntry, subjectModify or a push of the
 * form by name. They judge the outcome by route depth, the requests the server received, items
 * found by object name, and recorded clicks. Gate state and preferences are static, so a test that
 * needs other values sets them after init() has run.
 */
#include "common/event_bus/event_bus_util.h"
#include "common/permission/permission_manager.h"
#include "common/platform/platform_services.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "create_subject_test_helpers.h"
#include "fake_backend.h"
#include "feature/create_subject/create_home_view_model.h"
#include "feature/create_subject/create_subject_entry.h"
#include "feature/create_subject/create_subject_event.h"
#include "feature/create_subject/create_subject_util.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "nav_fixture.h"
#include "sample_backend.h"
#include "sample_sign_in.h"
#include "scene_harness.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_router.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "state_tests.h"
#include "test_support.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kAble = QStringLiteral("/tarvo/api/v1/topic_apply/able/");
const QString kForm = QString::fromLatin1(RouteNames::createTopicHomePage);

// The first item under `root` (the window's overlay included) named `name` or accepted by `match`.
QQuickItem *findItem(QQuickItem *root, const QString &name, const std::function<bool(QQuickItem *)> &match = {})
{
    // Walks the visual tree depth first and tests an item before its descendants, so of two nested
    // matches the outer one is returned. The root itself is not tested. Visual children also
    // include list delegates and popup content, which a findChild() on the object tree can miss.
    for (QQuickItem *child : root->childItems()) {
        // A given predicate replaces the name comparison altogether, which is why callers that
        // pass one leave the name empty.
        if (match ? match(child) : child->objectName() == name) {
            return child;
        }
        if (QQuickItem *found = findItem(child, name, match)) {
            return found;
        }
    }
    return nullptr;
}

class PhotoLibrary : public PhotoLibraryService
{
public:
    explicit PhotoLibrary(QStringList folders)
        : m_folders(std::move(folders))
    {
    }
    QStringList libraryFolders() const override { return m_folders; }

private:
    QStringList m_folders;
};

// Answers "denied" to the status query but "permanentlyDenied" to the request, so code under test
// passes through both steps of a refusal. The counter lets a test prove that the user was asked
// exactly once.
class RefusingPermissions : public PermissionService
{
public:
    int requested = 0;
    QCoro::Task<PermissionStatus> status(PermissionKind) override { co_return PermissionStatus::denied; }
    QCoro::Task<PermissionStatus> request(PermissionKind) override
    {
        ++requested;
        co_return PermissionStatus::permanentlyDenied;
    }
    QCoro::Task<bool> openAppSettings() override { co_return true; }
};

QStringList routeNames(QZNavigator *navigator)
{
    // Names come in stack order with the root first, so a form opened from the start page reads as
    // "/" followed by kForm.
    QStringList names;
    for (const RouteInfo &route : navigator->routes()) {
        names << route.name;
    }
    return names;
}
} // namespace

// The gate and the form on a real navigator, against the loopback back end.
class TestCreateSubjectGate : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Points the client at m_server for as long as it exists. It takes the server's base address
    // when it is built, so a test that replaces the server has to replace this too, and drops it
    // before the server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_nav;
    CreationRecorder m_recorder;

    QQuickItem *contentItem() const { return m_nav->window()->contentItem(); }
    // Looks the object up afresh at each call and gives null when it is absent, so the same helper
    // serves to wait for a dialogue to appear and to wait for it to go.
    QObject *overlay(const char *name) const { return contentItem()->findChild<QObject *>(QLatin1String(name)); }

    // The client's window with the real form; every other page (the manager page included) a test
    // page when `otherPagesBuilt`, else as the route table has it.
    void makeNavigator(bool otherPagesBuilt)
    {
        // Destroys the old window before the new one is built. Without this line make_unique would
        // construct the second harness while the first was still alive, and two windows would
        // briefly coexist.
        m_nav.reset();
        m_nav = std::make_unique<SceneHarness>(QSize(500, 800));
        if (otherPagesBuilt) {
            QList<RouteEntry> routes = qzConfigureRoutes();
            for (RouteEntry &entry : routes) {
                if (entry.name != kForm) {
                    // Just the page is exchanged; the entry keeps its name, so pushes by name and
                    // the checks on route names work the same with test pages as with the real
                    // ones.
                    entry.page = NavFixture::testPageUrl();
                }
            }
            m_nav->navigator()->setRoutes(routes);
        }
    }

    void ableReply(const QByteArray &reply, int delayMs = 0)
    {
        // A delay keeps the request in flight long enough for a test to tap again or change the
        // login before the answer arrives. Tests call this after init(), so the route set here is
        // registered later than the fixtures.
        FakeBackend::Reply r = FakeBackend::Reply::json(reply);
        r.delayMs = delayMs;
        m_server->route("GET", kAble, r);
    }

    QQuickItem *formPage() const { return m_nav->navigator()->pageOf(kForm); }
    CreateHomeViewModel *formModel() const
    {
        // Null while no form is on the stack, so tests fetch the model after pushing the form, and
        // most of them verify it before use.
        QQuickItem *page = formPage();
        return page ? qvariant_cast<CreateHomeViewModel *>(page->property("viewModel")) : nullptr;
    }

    void typeText(const QString &text)
    {
        // The keys go to the window and from there to whichever item has focus, so the caller
        // focuses an input first. toLatin1() yields 0 for a character outside Latin-1, so Chinese
        // text has to come in through the clipboard or the view model instead.
        for (const QChar c : text) {
            QTest::keyClick(m_nav->window(), c.toLatin1());
        }
    }

    void grab(const QString &name)
    {
        // Screenshots are opt-in: with the variable unset or empty this returns at once, and the
        // test runs without the extra wait.
        const QString dir = qEnvironmentVariable("LUMO_SHOTS_DIR");
        if (dir.isEmpty()) {
            return;
        }
        QDir().mkpath(dir);
        // Gives running animations time to settle so that the picture shows a finished state. A
        // failed save marks the test as failed, but the QVERIFY below returns from this helper
        // alone and the calling test goes on.
        QTest::qWait(300);
        QVERIFY(m_nav->window()->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    // Runs once before the first test. init() already writes a preference, so the store has to be
    // ready by then.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        // Qt Test calls init() before each test function and again for each data row, so rows do
        // not inherit a login, a cached gate answer or a navigator from the row before.
        loginForTest(true);
        CreateSubjectGateState::resetForTest();
        CreateSubjectUtil::get().resetForTest();
        // Marks the introduction as already seen, so an entry goes straight to the able check.
        // Tests about the introduction remove this key again.
        SpUtils::setBool(QString::fromLatin1(kCreatTopicFirstDialogKey), true);
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        // The base address is read after start() has succeeded, because the hosts must lead to the
        // running server.
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        makeNavigator(false);
        // Belongs after makeNavigator(): tests that build another navigator repeat this call right
        // after it, so that the router works on the new one.
        QZRouter::connectNavigation();
        // Assigning a fresh value empties the lists in place. It comes before install(), since it
        // would also overwrite the stored toast connection and leave uninstall() nothing to
        // disconnect.
        m_recorder = {};
        m_recorder.install();
    }

    void cleanup()
    {
        // Cleanup also runs after a failed test. The window goes before the hosts and the hosts
        // before the server, so the pages are gone by the time their back end disappears. The
        // theme is set back because typingIsFilteredAndCounted() ends in dark mode and would
        // otherwise colour the tests after it.
        m_recorder.uninstall();
        m_nav.reset();
        m_hosts.reset();
        delete m_server;
        AppScreenMedia::setTheme(Brightness::light);
    }

    void loggedOutGetsOnlyTheLoginSheet()
    {
        loginForTest(false);
        // With the key removed the introduction would be due, so this test also shows that the
        // login check comes first: the key must still be missing at the end, which means the
        // introduction was not used up by a logged-out tap.
        SpUtils::remove(QString::fromLatin1(kCreatTopicFirstDialogKey));
        LoginAsks asked;
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::searchResult)));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked[0].context.data(), m_nav->window());
        QCOMPARE(asked[0].options.eventPage, TrackPage::searchResult);
        QVERIFY(!asked[0].options.isFromSubscribeBtn);
        // The tap is tracked even though it leads no further than the login request. Below, no
        // request reached the server, and a depth of 1 means that the root is the one route on the
        // stack.
        QCOMPARE(m_recorder.count(TrackClick::creTopic), 1);
        QVERIFY(!SpUtils::containsKey(QString::fromLatin1(kCreatTopicFirstDialogKey)));
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(m_nav->navigator()->depth(), 1);
    }

    void introductionOnceThenTheAbleCheck_data()
    {
        // The second column tells whether the form opens. "close" and "back" both leave the user
        // where they were, but they differ in tracking: the close icon records a guide click and
        // the back key does not.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("去创建") << QStringLiteral("create") << true;
        QTest::newRow("close icon") << QStringLiteral("close") << false;
        QTest::newRow("back key") << QStringLiteral("back") << false;
    }

    void introductionOnceThenTheAbleCheck()
    {
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        SpUtils::remove(QString::fromLatin1(kCreatTopicFirstDialogKey));
        ableReply(R"({"status":200,"data":{"able":true}})");
        // The task is left running instead of being awaited, because the test itself has to answer
        // the dialogue before the flow can continue.
        CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics);
        QTRY_VERIFY(overlay("creatTopicDialogue"));
        // The key is already set while the dialogue is still open and unanswered. That is why
        // leaving by the back key counts as having seen it too.
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(kCreatTopicFirstDialogKey)), std::optional<bool>(true));
        grab(QStringLiteral("create_intro_light"));
        QObject *dialogue = overlay("creatTopicDialogue");
        // The dialogue carries its own route result, and guideChosen() needs it to know which
        // dialogue is being answered.
        auto *route = qvariant_cast<QZRouteResult *>(dialogue->property("route"));
        QVERIFY(route);
        if (answer == QLatin1String("create")) {
            CreateSubjectGate::instance()->guideChosen(route, true);
        } else if (answer == QLatin1String("close")) {
            CreateSubjectGate::instance()->guideChosen(route, false);
        } else {
            // Closes the dialogue without passing through guideChosen(), which stands for the back
            // key.
            QMetaObject::invokeMethod(dialogue, "close");
        }
        QTRY_VERIFY(!overlay("creatTopicDialogue"));
        const int guideClicks = answer == QLatin1String("back") ? 0 : 1;
        QCOMPARE(m_recorder.count(TrackClick::dialogCreTopicGuide), guideClicks);
        if (guideClicks) {
            // The tracked content is "0" for going on to create and "1" for the close icon. The
            // back row skips this check, since it has no click to look at.
            QCOMPARE(m_recorder.clicks.last().second.content,
                std::optional<QString>(opens ? QStringLiteral("0") : QStringLiteral("1")));
        }
        if (opens) {
            QTRY_COMPARE(routeNames(m_nav->navigator()), QStringList({ QStringLiteral("/"), kForm }));
            QCOMPARE(m_server->requestsTo(kAble).size(), 1);
            QVERIFY(m_server->requestsTo(kAble).at(0).sigValid);
            // False means that the able answer is now held by the gate. The next entry therefore
            // pushes a second form on top of the first: root, form and form make a depth of 3,
            // while the request count stays at 1.
            QVERIFY(!CreateSubjectGateState::needUpdate());
            // Able once: the next entry opens the form at once, without asking.
            QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
            QCOMPARE(m_nav->navigator()->depth(), 3);
            QCOMPARE(m_server->requestsTo(kAble).size(), 1);
        } else {
            drain(); // a push or a second request would be queued by now
            QCOMPARE(m_nav->navigator()->depth(), 1);
            QVERIFY(m_server->requestsTo(kAble).isEmpty());
            // The introduction is not offered again; the next entry asks at once.
            QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
            QVERIFY(!overlay("creatTopicDialogue"));
            // Root plus form: the able request was put off by the dismissed introduction, not
            // cancelled for good, and it is sent on this second entry.
            QTRY_COMPARE(m_nav->navigator()->depth(), 2);
            QCOMPARE(m_server->requestsTo(kAble).size(), 1);
        }
    }

    void threeQuickTapsSendOneRequest()
    {
        // The 300 ms delay keeps the first request out while the other two taps arrive. Awaiting
        // the entry does not wait for the answer, as the loading flag checked after each tap is
        // still set.
        ableReply(R"({"status":200,"data":{"able":true}})", 300);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::discovery)));
            QVERIFY(CreateSubjectGateState::createSubjectLoading());
        }
        // Tracking counts taps and not requests: three clicks are recorded although one request is
        // sent and one form is pushed.
        QCOMPARE(m_recorder.count(TrackClick::creTopic), 3);
        QTRY_VERIFY(!CreateSubjectGateState::createSubjectLoading());
        QTRY_COMPARE(m_nav->navigator()->depth(), 2);
        drain(); // a push or a second request would be queued by now
        QCOMPARE(m_nav->navigator()->depth(), 2);
        QCOMPARE(m_server->requestsTo(kAble).size(), 1);
    }

    void refusalsAndFailures_data()
    {
        // An empty dialogueText means that no dialogue may appear. A refusal shows the server's
        // desc, or the built-in sentence when desc is empty or absent. The last three rows are
        // failures rather than refusals: an error status inside an HTTP 200 reply, a reply without
        // data, and an HTTP 503.
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("dialogueText");
        QTest::newRow("refused, empty desc") << 200 << QByteArray(R"({"status":200,"data":{"able":false,"desc":""}})")
                                             << QStringLiteral("您已创建5个主题，暂时无法创建更多");
        QTest::newRow("refused, no desc") << 200 << QByteArray(R"({"status":200,"data":{"able":false}})")
                                          << QStringLiteral("您已创建5个主题，暂时无法创建更多");
        QTest::newRow("refused with desc")
            << 200 << QByteArray(R"({"status":200,"data":{"able":false,"desc":"今日创建次数已用完"}})")
            << QStringLiteral("今日创建次数已用完");
        QTest::newRow("status 500") << 200 << QByteArray(R"({"status":500,"message":"忙"})") << QString();
        QTest::newRow("no data") << 200 << QByteArray(R"({"status":200})") << QString();
        QTest::newRow("transport") << 503 << QByteArray("down") << QString();
    }

    void refusalsAndFailures()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(QString, dialogueText);
        m_server->route("GET", kAble, FakeBackend::Reply::json(reply, httpStatus));
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::discovery)));
        // The loading flag must fall after failures too; if it stayed set, the second tap at the
        // end of this test would be dropped and its request would not arrive.
        QTRY_VERIFY(!CreateSubjectGateState::createSubjectLoading());
        drain(); // a push or a second request would be queued by now
        QCOMPARE(m_nav->navigator()->depth(), 1);
        // Still true in each row: neither a refusal nor a failure is kept as an answer.
        QVERIFY(CreateSubjectGateState::needUpdate());
        auto *content = contentItem()->findChild<QQuickItem *>(QStringLiteral("dialogueContentText"));
        if (dialogueText.isEmpty()) {
            QVERIFY(!content);
        } else {
            QVERIFY(content);
            QCOMPARE(content->property("text").toString(), dialogueText);
            auto *title = contentItem()->findChild<QQuickItem *>(QStringLiteral("dialogueTitle"));
            QCOMPARE(title->property("text").toString(), QStringLiteral("暂时无法创建"));
        }
        // Nothing was cached: every later tap asks again.
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::discovery)));
        QTRY_COMPARE(m_server->requestsTo(kAble).size(), 2);
        // Its answer is handled here, not under the next row (whose dialogue it would be).
        QTRY_VERIFY(!CreateSubjectGateState::createSubjectLoading());
        drain();
    }

    // What the gate learned is the user's own: a refusal of one user, an "able" of the next, and
    // back to the first, who must be asked again before the form opens rather than be refused only
    // at the submit. Against the sample back end, whose users start with four counted topics.
    void aLoginChangeAsksAgainBeforeTheForm()
    {
        // The submit below goes on to the manager page, so the other pages are swapped for test
        // pages. The navigator is new, hence the second connectNavigation().
        makeNavigator(true);
        QZRouter::connectNavigation();
        // The order matters here: the hosts are dropped while the old server still exists, and the
        // new ones are made after the new server has started, when its address is known.
        m_hosts.reset();
        delete m_server;
        m_server = new FakeBackend;
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        loginForTest(false);
        const auto refusalShown
            = [this] { return contentItem()->findChild<QQuickItem *>(QStringLiteral("dialogueContentText")); };
        // Returns a bool instead of checking by itself, so that the QVERIFY stands in the test and
        // ends it. The wait is needed because the dialogue's text does not vanish in the same
        // instant as the key press.
        const auto closeRefusal = [this, refusalShown] {
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
            return QTest::qWaitFor([refusalShown] { return !refusalShown(); }, 5000);
        };

        // The first user creates a fifth topic through the form...
        QVERIFY(sampleSignIn(QStringLiteral("13812345678")));
        // Lets the events queued by the sign-in be handled before the tap, so that the gate has
        // dropped what it knew about the former user.
        drain();
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
        QTRY_COMPARE(routeNames(m_nav->navigator()), QStringList({ QStringLiteral("/"), kForm }));
        m_nav->settle();
        CreateHomeViewModel *vm = formModel();
        QVERIFY(vm);
        vm->setTitle(QStringLiteral("第五个主题"));
        vm->setCategory(52, QStringLiteral("美食旅行/城市漫游"));
        // The icon address is put into the bean directly, which spares the test an upload. With
        // name, category and icon set the submit can pass, and it takes this user from four
        // counted topics to five.
        vm->topicBean.icon = m_server->baseUrl() + QStringLiteral("/static/subject/topic_space.png");
        QCOMPARE(TestSupport::awaitFor(vm->submitTask()), std::optional<bool>(true));
        m_nav->navigator()->popToRoot();
        m_nav->settle();
        // ...and is refused from then on.
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
        QTRY_VERIFY(refusalShown());
        QCOMPARE(m_nav->navigator()->depth(), 1);
        QVERIFY(closeRefusal());

        // Another user may create: the form opens.
        QVERIFY(sampleSignIn(QStringLiteral("13900001111")));
        drain();
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
        QTRY_COMPARE(m_nav->navigator()->depth(), 2);
        QVERIFY(!CreateSubjectGateState::needUpdate());
        m_nav->navigator()->popToRoot();
        m_nav->settle();
        // Remembered so that the check below is about the difference: one further request proves
        // that the refusal came from the server and not from something the gate had kept.
        const qsizetype asked = m_server->requestsTo(kAble).size();

        // The first user again: asked before the form, and refused there.
        QVERIFY(sampleSignIn(QStringLiteral("13812345678")));
        drain();
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::myCreTopics)));
        QTRY_VERIFY(refusalShown());
        QCOMPARE(m_server->requestsTo(kAble).size(), asked + 1);
        drain();
        QCOMPARE(m_nav->navigator()->depth(), 1);
        QVERIFY(closeRefusal());
    }

    // An "able" answer asked for under a former login opens nothing for the next user, and the
    // next user's tap is not dropped as a second tap while it is out.
    void anAnswerOfAFormerLoginIsDropped()
    {
        // The 400 ms delay holds the first answer back until the user has changed and the next
        // user has tapped.
        ableReply(R"({"status":200,"data":{"able":true}})", 400);
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::discovery)));
        QVERIFY(CreateSubjectGateState::createSubjectLoading());
        UserBeanData other;
        other.uid = 78;
        other.token = QStringLiteral("other-token");
        UserModel::get().saveUserData(other);
        EventBusUtil::fire(LoginEvent { 1 });
        drain();
        // The second user gets the opposite answer. If a form opened after all, it could have come
        // from the first user's reply alone.
        ableReply(R"({"status":200,"data":{"able":false}})");
        QVERIFY(TestSupport::awaitVoid(CreateSubjectEntry(m_nav->window(), TrackPage::discovery)));
        // The dialogue shows that the second tap was acted on, although the first request might
        // still be unanswered at that moment.
        QTRY_VERIFY(contentItem()->findChild<QQuickItem *>(QStringLiteral("dialogueContentText")));
        QTRY_COMPARE(m_server->requestsTo(kAble).size(), 2);
        // Longer than the 400 ms delay of the first reply, so the checks below run after it has
        // arrived. A depth of 1 shows that it pushed no form, and needUpdate() that it was not
        // kept as an answer for the new user.
        QTest::qWait(600); // the first answer is in by now
        drain();
        QCOMPARE(m_nav->navigator()->depth(), 1);
        QVERIFY(CreateSubjectGateState::needUpdate());
    }

    void modifyOpensTheFormForTheTopic_data()
    {
        // The tracking page is optional: with one given, the click is recorded along with the
        // topic id as text; without one nothing is tracked, and the form opens all the same.
        QTest::addColumn<bool>("withPage");
        QTest::newRow("from a card") << true;
        QTest::newRow("from a link") << false;
    }

    void modifyOpensTheFormForTheTopic()
    {
        QFETCH(bool, withPage);
        QVERIFY(TestSupport::awaitVoid(subjectModify(
            m_nav->window(), 42, withPage ? std::optional<TrackPage>(TrackPage::mySubmitHistory) : std::nullopt)));
        QCOMPARE(m_recorder.count(TrackClick::topicModify), withPage ? 1 : 0);
        if (withPage) {
            QCOMPARE(m_recorder.clicks.last().second.topicId, std::optional<QString>(QStringLiteral("42")));
        }
        QCOMPARE(routeNames(m_nav->navigator()), QStringList({ QStringLiteral("/"), kForm }));
        // The id travels as "topicId" in the route's argument map. The model then loads the topic
        // from the back end, so its title is waited for, and the request has to carry the same 42.
        QCOMPARE(m_nav->navigator()->topRoute()->arguments.toMap().value(QStringLiteral("topicId")).toLongLong(), 42);
        CreateHomeViewModel *vm = formModel();
        QVERIFY(vm);
        QVERIFY(vm->isModify());
        QTRY_COMPARE(vm->title(), QStringLiteral("城市骑行地图"));
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/topic/management/v1/topic-info"))
                     .at(0)
                     .queryValue(QStringLiteral("topic_id")),
            QStringLiteral("42"));
        auto *title = formPage()->findChild<QQuickItem *>(QStringLiteral("appBarTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("修改主题"));
        auto *input = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicTitleInput"));
        QTRY_COMPARE(input->property("text").toString(), QStringLiteral("城市骑行地图"));
        m_nav->settle();
        grab(QStringLiteral("create_form_edit_light"));
    }

    // Follows text from key press to view model and counter, then checks which fields the submit
    // button depends on.
    void typingIsFilteredAndCounted()
    {
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        CreateHomeViewModel *vm = formModel();
        QVERIFY(vm);
        auto *input = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicTitleInput"));
        auto *counter = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicTitleCounter"));
        auto *submit = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicSubmit"));
        QCOMPARE(counter->property("text").toString(), QStringLiteral("0/15"));
        grab(QStringLiteral("create_form_empty_light"));
        input->forceActiveFocus();
        // The hyphen and the space are filtered out, so six typed characters leave four, and the
        // counter reads 4/15.
        typeText(QStringLiteral("ab-c d"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("abcd"));
        QCOMPARE(vm->title(), QStringLiteral("abcd"));
        QCOMPARE(counter->property("text").toString(), QStringLiteral("4/15"));

        // Selecting the text first makes the paste replace "abcd". The clipboard holds 20
        // characters and the limit is 15, so the paste is cut after 戊 rather than refused as a
        // whole.
        QMetaObject::invokeMethod(input, "selectAll");
        QGuiApplication::clipboard()->setText(QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"));
        QTest::keySequence(m_nav->window(), QKeySequence::Paste);
        QCOMPARE(vm->title(), QStringLiteral("一二三四五六七八九十甲乙丙丁戊"));
        QCOMPARE(counter->property("text").toString(), QStringLiteral("15/15"));

        auto *desc = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicDescInput"));
        desc->forceActiveFocus();
        // 35 characters are typed against a limit of 30; the last five are dropped.
        typeText(QString(35, QLatin1Char('x')));
        QCOMPARE(vm->description(), QString(30, QLatin1Char('x')));
        auto *descCounter = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicDescCounter"));
        QCOMPARE(descCounter->property("text").toString(), QStringLiteral("30/30"));

        // Name and description alone do not enable the button; icon and category do.
        QVERIFY(!vm->submitEnable());
        // The point lies inside the button, given in its own coordinates. The click must have no
        // effect while the form is incomplete: no submit starts and no create request goes out.
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, submit->mapToScene(QPointF(50, 17)).toPoint());
        QVERIFY(!vm->isSubmitting());
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/topic/v1/create")).isEmpty());
        vm->setCategory(12, QStringLiteral("科技数码/人工智能"));
        // Writing to the bean bypasses the model's setters, so notifyListeners() has to follow for
        // the view to learn of the icon.
        vm->topicBean.icon = m_server->baseUrl() + QStringLiteral("/static/creation/topic_icon_ai.png");
        vm->notifyListeners();
        // Emptying the description while the button stays enabled shows that it is the one
        // optional field among the four.
        vm->setDescription(QString());
        QVERIFY(vm->submitEnable());
        auto *category = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicCategoryText"));
        QCOMPARE(category->property("text").toString(), QStringLiteral("科技数码/人工智能"));
        grab(QStringLiteral("create_form_filled_light"));
        AppScreenMedia::setTheme(Brightness::dark);
        grab(QStringLiteral("create_form_filled_dark"));
    }

    // A click anywhere in the description's box puts the cursor there, also below its first line
    // and on the box's margins: what is typed next goes into the description, not the name.
    void descriptionTakesAClickAnywhereInItsBox_data()
    {
        QTest::addColumn<QPointF>("at"); // in the box, as fractions of its size
        // With the box 85 high, 0.6 lands at y = 51 and 0.92 at about y = 78. Fractions keep the
        // points independent of the box's width.
        QTest::newRow("below the first line") << QPointF(0.5, 0.6);
        QTest::newRow("bottom margin") << QPointF(0.3, 0.92);
        QTest::newRow("left margin") << QPointF(0.02, 0.5);
    }
    void descriptionTakesAClickAnywhereInItsBox()
    {
        QFETCH(QPointF, at);
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        CreateHomeViewModel *vm = formModel();
        auto *title = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicTitleInput"));
        auto *desc = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicDescInput"));
        QVERIFY(vm && title && desc);
        // The name gets focus and text first. A click that missed the description would leave the
        // focus there, and "cd" would then show up in the name.
        clickItem(title);
        QTRY_VERIFY(title->hasActiveFocus());
        typeText(QStringLiteral("ab"));
        // The box: the description's view sits in it with margins.
        QQuickItem *box = desc->parentItem()->parentItem()->parentItem();
        // Confirms that three steps up from the input really lead to the box; a change in the
        // nesting fails here instead of sending the clicks to some other item.
        QCOMPARE(box->height(), 85.0);
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
            box->mapToScene(QPointF(box->width() * at.x(), box->height() * at.y())).toPoint());
        QTRY_VERIFY(desc->hasActiveFocus());
        typeText(QStringLiteral("cd"));
        QCOMPARE(vm->description(), QStringLiteral("cd"));
        QCOMPARE(vm->title(), QStringLiteral("ab"));
        // A second click in the box keeps the text and adds after it.
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
            box->mapToScene(QPointF(box->width() * at.x(), box->height() * at.y())).toPoint());
        typeText(QStringLiteral("e"));
        QCOMPARE(vm->description(), QStringLiteral("cde"));
    }

    // The icon box's sheet, then its row `row` ("拍照" 0, "从相册选择" 1).
    void chooseIconSource(int row)
    {
        // A failed check in here returns from this helper alone, so the calling test would still
        // run on to its own next check.
        auto *iconBox = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicIconBox"));
        QVERIFY(iconBox);
        clickItem(iconBox);
        QQuickItem *item = nullptr;
        // The sheet is created after the click, so the search is repeated until the row exists.
        // The assignment inside the condition keeps the item found by the last try.
        QTRY_VERIFY((item = findItem(contentItem(), QStringLiteral("sheetItem%1").arg(row))));
        QTest::qWait(50); // the sheet takes clicks once it is laid out
        clickItem(item);
    }

    void clickItem(QQuickItem *item)
    {
        // Clicks the centre of the item through the window, so it has to be laid out and in view:
        // a row scrolled out of its list would not receive the click.
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // The album dialog's row of a file, or null while the dialog does not list it.
    QQuickItem *albumRow(const QString &fileName)
    {
        return findItem(contentItem(), {}, [fileName](QQuickItem *item) {
            return item->objectName().startsWith(QLatin1String("fileDialogDelegate"))
                && item->property("file").toUrl().fileName() == fileName;
        });
    }

    // Chooses a listed picture and presses "Open": the dialog closes and the picture goes up under
    // its own name.
    void openFromAlbum(QObject *dialog, QQuickItem *picture)
    {
        // Read before anything is clicked, because the row belongs to a dialog that is closed by
        // the time the name is compared with the upload.
        const QString fileName = picture->property("file").toUrl().fileName();
        QQuickItem *open = findItem(contentItem(), {}, [](QQuickItem *item) {
            return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("Open");
        });
        QVERIFY(open);
        clickItem(picture);
        // The button becomes enabled once a file is selected, so waiting for it also confirms that
        // the click on the picture took effect.
        QTRY_VERIFY(open->isEnabled());
        clickItem(open);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        const QString uploadPath = QStringLiteral("/tarvo/api/v1/common/file_upload/");
        QTRY_COMPARE(m_server->requestsTo(uploadPath).size(), 1);
        QVERIFY(m_server->requestsTo(uploadPath)
                    .at(0)
                    .body.contains(QStringLiteral("filename=\"%1\"").arg(fileName).toUtf8()));
    }

    void fillNameAndCategory(CreateHomeViewModel *vm)
    {
        // Leaves the form one step short of complete: name and category are set and the icon is
        // missing, so the caller can show that the picture alone enables the submit.
        auto *input = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicTitleInput"));
        input->forceActiveFocus();
        typeText(QStringLiteral("ride"));
        QCOMPARE(vm->title(), QStringLiteral("ride"));
        vm->setCategory(52, QStringLiteral("美食旅行/城市漫游"));
    }

    void albumPictureFillsTheIconAndEnablesSubmit()
    {
        makeNavigator(true);
        QZRouter::connectNavigation();
        // The host's photo library: the dialog opens in it.
        const QString album = SourceFolder::sampleFixtures() + QStringLiteral("/static/creation");
        PhotoLibrary library({ album });
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::photoLibrary), &library);
        // Declared after the library and therefore run before it is destroyed, also when a check
        // returns early. Otherwise the registry would keep a pointer to a dead stack object.
        auto unregister = qScopeGuard(
            [] { PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::photoLibrary), nullptr); });
        QDir(QDir::tempPath() + QStringLiteral("/images")).removeRecursively();

        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        CreateHomeViewModel *vm = formModel();
        fillNameAndCategory(vm);
        auto *submit = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicSubmit"));
        // The colour is taken while the form is incomplete and compared again once the icon is
        // there, so the test does not depend on a particular colour value.
        const QColor dimmed = submit->property("backgroundColor").value<QColor>();
        QVERIFY(!vm->submitEnable());

        chooseIconSource(1);
        QObject *dialog = formPage()->findChild<QObject *>(QStringLiteral("createTopicImageDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        // Shown over this window: its view is in the window, on screen, within the window.
        QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), m_nav->window());
        QQuickItem *list = findItem(contentItem(), QStringLiteral("fileDialogListView"));
        QVERIFY(list);
        QVERIFY(list->isVisible());
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QVERIFY(shown.width() > 100 && shown.height() > 100);
        QVERIFY(QRectF(0, 0, m_nav->window()->width(), m_nav->window()->height()).contains(shown));
        grab(QStringLiteral("create_form_album_dialog_light"));

        // Pick the PNG of the album, then "Open".
        QQuickItem *picture = nullptr;
        QTRY_VERIFY((picture = albumRow(QStringLiteral("topic_icon_ride.png"))));
        // Scrolled into view first, as a user would.
        const qreal below = picture->mapToScene(QPointF(0, picture->height())).y() - shown.bottom();
        // A positive value is how far the row reaches below the list's visible area. With the
        // row's bottom at 620 and the list's at 560, contentY grows by 60 and the row ends flush
        // with the edge. A row already in view is left alone.
        if (below > 0) {
            list->setProperty("contentY", list->property("contentY").toReal() + below);
        }
        openFromAlbum(dialog, picture);
        // The checks inside openFromAlbum() end that helper and not this test, so a failure there
        // has to be passed on by hand.
        if (QTest::currentTestFailed()) {
            return;
        }

        // The picked picture went up; the answered address is the icon, and the form is complete.
        QTRY_VERIFY(!vm->isUploading());
        // The picked file is topic_icon_ride.png while the expected address ends in
        // topic_icon_ai.png. The difference is useful: the icon can match only if it was taken
        // from the upload's answer and not from the local file name.
        const QString icon = m_server->baseUrl() + QStringLiteral("/static/creation/topic_icon_ai.png");
        QCOMPARE(vm->icon(), icon);
        auto *image = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicIconImage"));
        QVERIFY(image->isVisible());
        QVERIFY(vm->submitEnable());
        QVERIFY(submit->property("backgroundColor").value<QColor>() != dimmed);
        grab(QStringLiteral("create_form_with_icon_light"));

        m_server->route("POST", "/tarvo/topic/v1/create", FakeBackend::Reply::envelope(R"({"topic_id":78})"));
        clickItem(submit);
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/topic/v1/create")).size(), 1);
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/topic/v1/create"))
                    .at(0)
                    .body.contains(QStringLiteral("\"icon\":\"%1\"").arg(icon).toUtf8()));
        QTRY_COMPARE(m_nav->navigator()->topRoute()->name, QString::fromLatin1(RouteNames::subjectManagerPage));
    }

    // Qt Quick's own file dialog shows the filter as written and lists by it case-sensitively: the
    // filter reads as plain endings, a camera's "X.JPG" is listed, and once chosen it goes up.
    void albumDialogListsUpperCaseEndings()
    {
        QTemporaryDir album;
        // A real JPEG under an upper-case ending, next to an empty text file. The text file must
        // stay out of the list, which proves that the filter is in force and that X.JPG is not
        // listed merely because nothing is filtered.
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(album.filePath(QStringLiteral("X.JPG")), "JPG"));
        QFile notes(album.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        PhotoLibrary library({ album.path() });
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::photoLibrary), &library);
        auto unregister = qScopeGuard(
            [] { PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::photoLibrary), nullptr); });

        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        chooseIconSource(1);
        QObject *dialog = formPage()->findChild<QObject *>(QStringLiteral("createTopicImageDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QQuickItem *filter = nullptr;
        // The dialog's filter is found as the first visible combo box, since it has no object name
        // to go by here.
        QTRY_VERIFY((filter = findItem(contentItem(), {},
                         [](QQuickItem *item) { return item->inherits("QQuickComboBox") && item->isVisible(); })));
        const QString shown = filter->property("displayText").toString();
        QVERIFY2(shown.startsWith(QStringLiteral("图片 (*.jpg *.jpeg *.png")), qPrintable(shown));
        // Case-insensitive matching could be spelled with bracket sets such as [jJ], which would
        // then be shown to the user; the text must be free of them.
        QVERIFY2(!shown.contains(QLatin1Char('[')), qPrintable(shown));

        // Qt's folder list may list the folder once before its filters are in, on a busy machine;
        // its rows are made again then.
        QTRY_VERIFY(albumRow(QStringLiteral("X.JPG")) && !albumRow(QStringLiteral("notes.txt")));
        // Looked up again after the wait, because a row found earlier may have been destroyed when
        // the list was rebuilt.
        QQuickItem *picture = albumRow(QStringLiteral("X.JPG"));
        grab(QStringLiteral("create_form_album_filter_light"));

        openFromAlbum(dialog, picture);
    }

    void cameraViewLeavesWithoutAPicture_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("back icon") << false;
    }

    void cameraViewLeavesWithoutAPicture()
    {
        QFETCH(bool, byEscape);
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        chooseIconSource(0);
        QObject *view = nullptr;
        // The view is created when the row is chosen and is a child of the form page in the object
        // tree, although it is displayed over the whole page area. Hence the search starts at the
        // page and repeats until the view exists.
        QTRY_VERIFY((view = formPage()->findChild<QObject *>(QStringLiteral("createTopicCameraView"))));
        QTRY_VERIFY(view->property("visible").toBool());
        // Over the window, from the pages' top down, and holding the keyboard.
        auto *viewItem = qobject_cast<QQuickItem *>(view->property("contentItem").value<QObject *>());
        QVERIFY(viewItem);
        QCOMPARE(viewItem->window(), m_nav->window());
        const qreal pagesTop = m_nav->pageArea()->mapToScene(QPointF(0, 0)).y();
        QCOMPARE(view->property("width").toReal(), qreal(m_nav->window()->width()));
        // The view covers what lies below the pages' top edge. If that edge were at y = 40 in the
        // 800-high window, the view would have to be 760 high.
        QCOMPARE(view->property("height").toReal(), m_nav->window()->height() - pagesTop);
        QVERIFY(viewItem->hasActiveFocus());
        auto *unavailable = findItem(contentItem(), QStringLiteral("cameraUnavailable"));
        // The notice is visible exactly when there is no camera, so the test holds on machines
        // with one and without.
        QCOMPARE(unavailable->isVisible(), !view->property("hasCamera").toBool());
        grab(QStringLiteral("create_camera_light"));

        if (byEscape) {
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
        } else {
            clickItem(findItem(contentItem(), QStringLiteral("cameraBack")));
        }
        // Waits for the object itself to be gone and not merely hidden, so a later choice starts
        // with a new view.
        QTRY_VERIFY(!formPage()->findChild<QObject *>(QStringLiteral("createTopicCameraView")));
        QVERIFY(!findItem(contentItem(), QStringLiteral("cameraBack")));
        // Only the camera went: the form is still there, without a picture.
        QCOMPARE(m_nav->navigator()->depth(), 2);
        QVERIFY(formModel()->icon().isEmpty());
        QVERIFY(!formModel()->isUploading());
    }

    void refusedAccessLeadsToTheSettings_data()
    {
        // The row number is the one chooseIconSource() clicks. Each source names its own
        // permission in the text, camera or photos.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("拍照") << 0 << QStringLiteral("请设置“允许Lumozol App访问相机”");
        QTest::newRow("从相册选择") << 1 << QStringLiteral("请设置“允许Lumozol App访问照片”");
    }

    void refusedAccessLeadsToTheSettings()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        RefusingPermissions permissions;
        PlatformServices::registerService(QString::fromLatin1(kPermissionServiceKey), &permissions);
        auto unregister = qScopeGuard(
            [] { PlatformServices::registerService(QString::fromLatin1(kPermissionServiceKey), nullptr); });
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        chooseIconSource(row);
        QQuickItem *content = nullptr;
        QTRY_VERIFY((content = contentItem()->findChild<QQuickItem *>(QStringLiteral("dialogueContentText"))));
        QCOMPARE(content->property("text").toString(), text);
        // The two sources leave different traces: the camera view must not have been created at
        // all, while the image dialog exists with the form and must simply be invisible.
        QVERIFY(!formPage()->findChild<QObject *>(QStringLiteral("createTopicCameraView")));
        QObject *dialog = formPage()->findChild<QObject *>(QStringLiteral("createTopicImageDialog"));
        QVERIFY(!dialog->property("visible").toBool());
        // One request, although the status was already "denied": that status still permits asking,
        // and the refusal that follows is not asked about again.
        QCOMPARE(permissions.requested, 1);
    }

    void createdTopicReplacesTheFormsWithItsManagerPage()
    {
        makeNavigator(true);
        QZRouter::connectNavigation();
        m_server->route("POST", "/tarvo/topic/v1/create", FakeBackend::Reply::envelope(R"({"topic_id":77})"));
        // Two forms are stacked above the search page. After the submit both must be gone and the
        // manager page must sit directly on the search page, so the stack shrinks from four routes
        // to three.
        QVERIFY(m_nav->navigator()->pushNamed(
            QString::fromLatin1(RouteNames::searchPage), QVariant::fromValue(TrackPage::search)));
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        QVERIFY(m_nav->navigator()->pushNamed(kForm));
        m_nav->settle();
        // Cleared beforehand, so that finding it true after the submit can be put down to the
        // submit itself.
        CreateSubjectGateState::setNeedUpdate(false);
        QList<qint64> events;
        QObject listener;
        EventBusUtil::listen<CreateSubjectEvent>(
            &listener, [&events](const CreateSubjectEvent &e) { events << e.topicId; });
        CreateHomeViewModel *vm = formModel();
        vm->setTitle(QStringLiteral("城市骑行"));
        vm->setCategory(52, QStringLiteral("美食旅行/城市漫游"));
        vm->topicBean.icon = QStringLiteral("https://img.example/a.png");
        const auto answer = TestSupport::awaitFor(vm->submitTask());
        QCOMPARE(answer, std::optional<bool>(true));
        QTRY_COMPARE(events, QList<qint64>({ 77 }));
        QVERIFY(CreateSubjectGateState::needUpdate());
        m_nav->settle();
        QCOMPARE(routeNames(m_nav->navigator()),
            QStringList({ QStringLiteral("/"), QString::fromLatin1(RouteNames::searchPage),
                QString::fromLatin1(RouteNames::subjectManagerPage) }));
        // The manager page gets its topic through the route argument: the id 77 comes from the
        // server's reply, while the title is the one set on the form.
        const auto argument = m_nav->navigator()->topRoute()->arguments.value<SubjectManagerPageArgument>();
        QVERIFY(argument.justCreated);
        QCOMPARE(argument.topic.id.value_or(0), 77);
        QCOMPARE(argument.topic.status.value_or(0), 2);
        QCOMPARE(argument.topic.title.value_or(QString()), QStringLiteral("城市骑行"));
    }

    void submitOutcomesOnTheForm_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QByteArray>("reply");
        // The depth counts the root. Creating gives 2 because the manager page takes the form's
        // place, a refusal gives 2 because the form stays, and an edit gives 1 because the form
        // closes. The depth alone cannot tell the first from the last, so the error line and the
        // events decide.
        QTest::addColumn<int>("depthAfter");
        QTest::addColumn<QString>("errorLine");
        // A created topic goes on to its manager page.
        QTest::newRow("create opens the manager page")
            << false << QByteArray(R"({"status":200,"data":{"topic_id":77}})") << 2 << QString();
        QTest::newRow("edit closes") << true << QByteArray(R"({"status":200,"data":null})") << 1 << QString();
        QTest::newRow("refused stays") << false << QByteArray(R"({"status":500,"msg":"名称已被占用"})") << 2
                                       << QStringLiteral("名称已被占用");
    }

    void submitOutcomesOnTheForm()
    {
        QFETCH(bool, modify);
        QFETCH(QByteArray, reply);
        QFETCH(int, depthAfter);
        QFETCH(QString, errorLine);
        m_server->route(
            "POST", modify ? "/tarvo/topic/v1/update" : "/tarvo/topic/v1/create", FakeBackend::Reply::json(reply));
        QVariantMap argument;
        if (modify) {
            argument.insert(QStringLiteral("topicId"), 10021);
        }
        QVERIFY(m_nav->navigator()->pushNamed(kForm, modify ? QVariant(argument) : QVariant()));
        m_nav->settle();
        CreateHomeViewModel *vm = formModel();
        if (modify) {
            // For an edit the fields are filled from the loaded topic, so the submit becomes
            // possible after its answer has arrived. For a new topic the values are set right here
            // and no wait is needed.
            QTRY_VERIFY(vm->submitEnable());
        } else {
            vm->setTitle(QStringLiteral("城市骑行"));
            vm->setCategory(52, QStringLiteral("美食旅行/城市漫游"));
            vm->topicBean.icon = QStringLiteral("https://img.example/a.png");
        }
        QList<qint64> events;
        QObject listener;
        EventBusUtil::listen<CreateSubjectEvent>(
            &listener, [&events](const CreateSubjectEvent &e) { events << e.topicId; });
        // The flag of an earlier row would let the wait below pass before this submit ends.
        CreateSubjectGateState::setNeedUpdate(false);
        vm->submit();
        // submit() returns while the request is still out, so the submitting state can be seen
        // here; the flag below then signals the end of the work, for a refusal as well as for a
        // success.
        QVERIFY(vm->isSubmitting());
        QTRY_VERIFY(CreateSubjectGateState::needUpdate());
        QTRY_COMPARE(m_nav->navigator()->depth(), depthAfter);
        if (!errorLine.isEmpty()) { // refused: the form stays with its error line
            QVERIFY(!vm->isSubmitting());
            auto *line = formPage()->findChild<QQuickItem *>(QStringLiteral("createTopicErrorLine"));
            QVERIFY(line->isVisible());
            QCOMPARE(vm->errorMsgText(), errorLine);
            QVERIFY(events.isEmpty());
        } else {
            // An edit reports the id it was opened with, 10021, as its reply carries no data; a
            // creation reports the 77 from its reply.
            QTRY_COMPARE(events, QList<qint64>({ modify ? 10021 : 77 }));
        }
    }
};

int runCreateSubjectGateTests(int argc, char **argv)
{
    // One object serves all tests and rows of the run, so its members carry over unless init() and
    // cleanup() renew them. The returned count of failures is added up in main(), which has to
    // create the application object first.
    TestCreateSubjectGate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_create_subject_gate.moc"
