#include "comment_test_util.h"
#include "common/config/config_manager.h"
#include "common/event_bus/event_bus_util.h"
#include "common/session/login_event.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_util.h"
#include "state_tests.h"
#include "test_support.h"

#include <QtTest>

// The comment gate's decision chain and the drafts kept per target.
class TestCommentUtil : public QObject
{
    Q_OBJECT

    QStringList m_opened;
    QList<LoginSheetOptions> m_loginRequests;
    std::unique_ptr<QObject> m_sheets;
    bool m_loginAnswer = false;
    bool m_bindAnswer = false;

private Q_SLOTS:
    // The gate tests write settings through SpUtils, so its asynchronous start has to finish
    // before the first of them.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_opened.clear();
        m_loginRequests.clear();
        // The sheets answer at once, as the user would.
        m_sheets = std::make_unique<QObject>();
        QObject::connect(
            &Navigation::instance(), &Navigation::loginRequested, m_sheets.get(), [this](LoginSheetAsk *ask) {
                m_opened << (ask->bindingOnly ? QStringLiteral("binding") : QStringLiteral("login"));
                if (!ask->bindingOnly) {
                    m_loginRequests << ask->options;
                }
                // The result is completed before it is handed back through ask->sheet, so the gate
                // receives a sheet that already has its answer. The slot must run during the emit,
                // as the ask is filled in by pointer.
                auto *sheet = new QZRouteResult(m_sheets.get());
                sheet->complete(ask->bindingOnly ? m_bindAnswer : m_loginAnswer);
                ask->sheet = sheet;
            });
        CommentUtil::get().clearForTest();
    }

    void cleanup()
    {
        m_sheets.reset();
        CommentHooks::reset();
        // The stored settings go first and the manager is reset after, so that neither the key nor
        // settings already read reach the next test.
        SpUtils::remove(QString::fromLatin1(ConfigManager::kConfigKey));
        ConfigManager::resetForTest();
        CommentTest::logOut();
    }

    // The rows follow the order of the gate's checks: the global ban, then the login, then the
    // phone binding. Sheet answers that should not matter are often set to the opposite of the
    // expected result, so a gate that consulted the wrong sheet would fail the row.
    void gate_data()
    {
        QTest::addColumn<QString>("config"); // "" no settings at all
        QTest::addColumn<QString>("session"); // out, bound, unbound, noInfo
        QTest::addColumn<bool>("loginAnswer");
        QTest::addColumn<bool>("bindAnswer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("toast");

        const QString forbidden = R"({"is_comment_global_forbidden":true})";
        const QString allowed = R"({"is_comment_global_forbidden":false})";
        QTest::newRow("no settings, bound") << ""
                                            << "bound" << false << false << true << ""
                                            << "";
        QTest::newRow("flag absent, bound") << "{}"
                                            << "bound" << false << false << true << ""
                                            << "";
        QTest::newRow("forbidden, bound") << forbidden << "bound" << true << true << false << ""
                                          << "当前时期不可评论";
        // Both sheets would say yes here, yet none may open: the ban is checked before the
        // session.
        QTest::newRow("forbidden, logged out") << forbidden << "out" << true << true << false << ""
                                               << "当前时期不可评论";
        // The binding answer is false and the result still true: after a successful login the gate
        // opens no binding sheet of its own. The login request carries needBindingPhone instead,
        // which gate() checks below.
        QTest::newRow("logged out, logs in") << allowed << "out" << true << false << true << "login"
                                             << "";
        QTest::newRow("logged out, closes sheet") << allowed << "out" << false << true << false << "login"
                                                  << "";
        QTest::newRow("unbound, binds") << allowed << "unbound" << true << true << true << "binding"
                                        << "";
        QTest::newRow("unbound, gives up") << allowed << "unbound" << true << false << false << "binding"
                                           << "";
        // A session without a stored profile counts as unbound, so the binding sheet opens rather
        // than the gate passing or failing outright.
        QTest::newRow("no profile stored") << ""
                                           << "noInfo" << true << true << true << "binding"
                                           << "";
    }

    void gate()
    {
        QFETCH(QString, config);
        QFETCH(QString, session);
        QFETCH(bool, loginAnswer);
        QFETCH(bool, bindAnswer);
        QFETCH(bool, result);
        QFETCH(QString, opened);
        QFETCH(QString, toast);
        // An empty config leaves the key unset, which is a different case from "{}", where
        // settings exist but lack the flag.
        if (!config.isEmpty()) {
            SpUtils::setString(QString::fromLatin1(ConfigManager::kConfigKey), config);
        }
        // Reset after the write, so that settings read earlier do not decide this row.
        ConfigManager::resetForTest();
        if (session == QLatin1String("out")) {
            CommentTest::logOut();
        } else if (session == QLatin1String("noInfo")) {
            CommentTest::logIn(std::nullopt);
        } else {
            CommentTest::logIn(session == QLatin1String("bound"));
        }
        m_loginAnswer = loginAnswer;
        m_bindAnswer = bindAnswer;
        CommentTest::ToastLog toasts;
        QObject context;
        const auto answer = TestSupport::awaitFor(CommentUtil::get().canComment(&context));
        // Two separate checks: the optional is empty when no answer arrived, while the value
        // inside is the gate's verdict.
        QVERIFY(answer);
        QCOMPARE(*answer, result);
        QCOMPARE(m_opened.join(','), opened);
        QCOMPARE(toasts.texts.join(','), toast);
        // first() has an element here: m_opened was just found equal to "login", and the slot
        // stores the options with each such entry.
        if (opened == QLatin1String("login")) {
            const LoginSheetOptions &request = m_loginRequests.first();
            QVERIFY(request.isFromSubscribeBtn);
            QVERIFY(request.needBindingPhone);
            QCOMPARE(request.eventPage, TrackPage::subscribe);
        }
    }

    // Without a login sheet to show the gate simply says no.
    void gateWithoutLoginFeature()
    {
        // Destroying the context drops the connection from init(), so the login request finds no
        // receiver and ask->sheet is never filled by the test. The gate must still answer instead
        // of waiting.
        m_sheets.reset();
        CommentTest::logOut();
        const auto answer = TestSupport::awaitFor(CommentUtil::get().canComment(nullptr));
        QVERIFY(answer);
        QVERIFY(!*answer);
    }

    // Drafts are kept per kind and per target; a reply to a reply is its own target.
    void draftsPerTarget()
    {
        CommentUtil &util = CommentUtil::get();
        util.saveFeedDraft(7, QStringLiteral("feed seven"));
        util.saveTopicDraft(7, QStringLiteral("topic seven"));
        util.saveReplyDraft(QStringLiteral("c1"), QStringLiteral("to the comment"));
        util.saveReplyDraft(QStringLiteral("r5"), QStringLiteral("to its reply"));
        // A text of blanks only is stored and returned unchanged; the blank check belongs to
        // sending, not to drafts.
        util.saveFeedDraft(8, QStringLiteral("   "));

        // The "-" fallback turns a missing draft into a failed comparison instead of a read of an
        // empty optional.
        QCOMPARE(util.getFeedDraft(7).value_or("-"), QStringLiteral("feed seven"));
        QCOMPARE(util.getTopicDraft(7).value_or("-"), QStringLiteral("topic seven"));
        QCOMPARE(util.getReplyDraft(QStringLiteral("c1")).value_or("-"), QStringLiteral("to the comment"));
        QCOMPARE(util.getReplyDraft(QStringLiteral("r5")).value_or("-"), QStringLiteral("to its reply"));
        QCOMPARE(util.getFeedDraft(8).value_or("-"), QStringLiteral("   "));
        QVERIFY(!util.getFeedDraft(9));

        util.saveFeedDraft(7, QStringLiteral("newer"));
        QCOMPARE(util.getFeedDraft(7).value_or("-"), QStringLiteral("newer"));
        util.removeFeedDraft(7);
        util.removeFeedDraft(7); // absent: no error
        QVERIFY(!util.getFeedDraft(7));
        // Feed 7 and topic 7 share a number but not a slot, so removing one leaves the other.
        QCOMPARE(util.getTopicDraft(7).value_or("-"), QStringLiteral("topic seven"));
        util.removeReplyDraft(QStringLiteral("c1"));
        QCOMPARE(util.getReplyDraft(QStringLiteral("r5")).value_or("-"), QStringLiteral("to its reply"));
    }

    // A draft is its writer's own: a logout keeps every one of every kind, for the same account's
    // return; a login of another account ends them, so that no one sees another user's unsent
    // text. `sessions`: the account that types the drafts, then each change (0 a logout; the same
    // account twice in a row is the same login announced again).
    void draftsEndAtALoginChange_data()
    {
        QTest::addColumn<QList<int>>("sessions");
        QTest::addColumn<bool>("kept");
        QTest::newRow("logout") << QList<int> { 7, 0 } << true;
        QTest::newRow("logout, the same account again") << QList<int> { 7, 0, 7 } << true;
        QTest::newRow("the same login announced again") << QList<int> { 7, 7 } << true;
        QTest::newRow("logout, another account") << QList<int> { 7, 0, 8 } << false;
        QTest::newRow("another account") << QList<int> { 7, 8 } << false;
        // The drafts end when account 8 logs in, and the writer's return does not bring them back.
        QTest::newRow("another account, then the writer again") << QList<int> { 7, 8, 0, 7 } << false;
    }
    void draftsEndAtALoginChange()
    {
        QFETCH(QList<int>, sessions);
        QFETCH(bool, kept);
        CommentUtil &util = CommentUtil::get();
        // Matches no account and no logout, so the first announce always sets up a session.
        int current = -1;
        const auto announce = [&current](int uid) {
            // A repeated uid skips the session change but still fires the event below. With { 7, 7
            // } the second event therefore arrives with account 7 unchanged, and the drafts must
            // stay.
            if (uid != current) {
                if (uid) {
                    CommentTest::logIn(true, uid);
                } else {
                    CommentTest::logOut();
                }
                current = uid;
            }
            // The event says only login (1) or logout (0), not which account, so the session has
            // to be switched before it is fired. For { 7, 0, 8 } the events are 1, 0, 1, and only
            // the session tells the last login from the first.
            EventBusUtil::fire(LoginEvent { uid ? 1 : 0 });
            drain();
        };
        // The writer's login is announced before the drafts are saved, so they belong to that
        // account; the loop below then replays the remaining changes.
        announce(sessions.first());
        util.saveFeedDraft(7, QStringLiteral("feed seven"));
        util.saveTopicDraft(7, QStringLiteral("topic seven"));
        util.saveReplyDraft(QStringLiteral("c1"), QStringLiteral("to the comment"));
        for (const int uid : sessions.mid(1)) {
            announce(uid);
        }
        QCOMPARE(util.getFeedDraft(7).has_value(), kept);
        QCOMPARE(util.getTopicDraft(7).has_value(), kept);
        QCOMPARE(util.getReplyDraft(QStringLiteral("c1")).has_value(), kept);
        util.clearForTest();
    }
};

QTEST_MAIN(TestCommentUtil)
#include "tst_comment_util.moc"
