/*
 * Exercises UserModel, the process-wide holder of the logged-in user, against stores that behave
 * in different ways: plain memory, gated writes, no credential service, and answers that come
 * late. A test installs its store with resetForTest(), then saves, loads or clears through the
 * model. The model's own state changes at once while the store work follows in a queue, so drain()
 * runs before entries are inspected. Login events and captured log lines are checked as well,
 * since other parts of the program see the session through them.
 */
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/keychain_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/session_store.h"
#include "common/session/user_model.h"
#include "silent_protected_store.h"
#include "state_tests.h"
#include "test_support.h"

#include <QLoggingCategory>
#include <QtTest>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

// A distinctive text that can be searched for in log lines. Several tests spell it out again
// inside their JSON strings, so a change here has to be made there too.
const QString kToken = QStringLiteral("tok-SECRET-7f3a9c");

// Every log line of the process, whatever its level.
QStringList g_lines;
// Holds what qInstallMessageHandler() returned, so that recordLine passes each message on and Qt
// Test still sees it.
QtMessageHandler g_previous = nullptr;
void recordLine(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    g_lines << msg;
    g_previous(type, ctx, msg);
}

// A credential store whose writes wait until the test releases them, and which records the
// order in which operations finished.
class GatedStore : public QObject, public InMemoryProtectedStore
{
    Q_OBJECT
public:
    QStringList finished;
    // Once open, the gate stays open. Setting it before the first write turns the class into a
    // store that merely records the order.
    bool gateOpen = false;

    // The strings are taken by value because the coroutine may be suspended for long: its frame
    // keeps the copies, where references could outlive the caller's strings.
    QCoro::Task<void> write(QString key, QString value) override
    {
        // The flag is tested before waiting, so a write that starts after release() does not wait
        // for a signal that has already gone by.
        while (!gateOpen) {
            auto opened = qCoro(this, &GatedStore::released);
            co_await opened;
        }
        co_await InMemoryProtectedStore::write(key, value);
        finished << QStringLiteral("write ") + key;
    }
    // Does not look at the gate. A removal sent while a write is still held would therefore finish
    // first, and the wrong order would show up in the finished list.
    QCoro::Task<void> remove(QString key) override
    {
        co_await InMemoryProtectedStore::remove(key);
        finished << QStringLiteral("remove ") + key;
    }
    void release()
    {
        // Set before the signal, since a resumed write tests the flag again and would go back to
        // waiting if it were still false.
        gateOpen = true;
        Q_EMIT released();
    }
Q_SIGNALS:
    void released();
};

// What QtKeychain gives on a machine without a Secret Service.
class NoServiceStore : public ProtectedStore
{
public:
    int calls = 0;
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++calls;
        throw ProtectedStoreError { true, QStringLiteral("no service") };
        // Never reached, but co_return is what makes this function a coroutine. The exception is
        // then kept in the task and thrown at whoever awaits it, as with a real store, instead of
        // leaving the call itself.
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString) override
    {
        ++calls;
        throw ProtectedStoreError { true, QStringLiteral("no service") };
        co_return;
    }
    QCoro::Task<void> remove(QString) override
    {
        ++calls;
        throw ProtectedStoreError { true, QStringLiteral("no service") };
        co_return;
    }
};

// Reads through the store the model is using now, which after a fallback is the one in memory. An
// absent entry and a read that gave no result both come out as nullopt.
std::optional<QString> readEntry(const char *key)
{
    const QString k = QString::fromLatin1(key);
    auto r = TestSupport::awaitFor(UserModel::get().store()->read(k));
    return r ? *r : std::nullopt;
}

UserBeanData user(qint64 uid, const QString &token)
{
    UserBeanData d;
    d.uid = uid;
    d.token = token;
    return d;
}

} // namespace

class TestUserModel : public QObject
{
    Q_OBJECT

    // A store already holding `entries`, as after an earlier run.
    static void restartWith(QHash<QString, QString> entries)
    {
        // The entries go straight into the store, past the checks and events of the model, so a
        // test can plant texts that saveUserData() would not write. QVERIFY returns from the
        // function it stands in: a failure here ends this helper and is recorded, but the calling
        // test goes on.
        auto store = std::make_unique<InMemoryProtectedStore>();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            QVERIFY(TestSupport::awaitVoid(store->write(it.key(), it.value())));
        }
        UserModel::resetForTest(std::move(store));
        QVERIFY(TestSupport::awaitVoid(UserModel::get().load()));
    }

private Q_SLOTS:
    void init()
    {
        HostPlatform::resetForTest();
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    }
    // Lets queued store work finish before the next init() replaces the store.
    void cleanup() { drain(); }

    void emptyStoreIsLoggedOut()
    {
        restartWith({});
        QCOMPARE(UserModel::get().getToken(), QString());
        QVERIFY(UserModel::get().isTokenEmpty());
        QVERIFY(!UserModel::get().isTokenNotEmpty());
        QVERIFY(!UserModel::get().getUserData());
    }

    void saveAndLoadRoundTrip()
    {
        UserModel &model = UserModel::get();
        model.saveUserData(user(1234, kToken));
        UserInfo info;
        info.uid = 1234;
        info.nickname = QStringLiteral("小明");
        info.isBindMobile = true;
        model.saveUserInfo(info);
        QCOMPARE(model.getToken(), kToken); // at once, before the store write finishes
        drain();
        const auto userText = readEntry(UserModel::kUserKey);
        const auto infoText = readEntry(UserModel::kUserInfoKey);
        QVERIFY(userText && infoText);
        // Pins the exact stored text, because entries written by one run have to be readable by
        // the next.
        QCOMPARE(*userText, QStringLiteral(R"({"uid":1234,"token":"tok-SECRET-7f3a9c"})"));

        // A fresh store and model get nothing but the two texts, so what follows can only have
        // come from them.
        restartWith({ { "user", *userText }, { "user_info", *infoText } });
        QCOMPARE(UserModel::get().getUserData()->uid, 1234);
        QCOMPARE(UserModel::get().getToken(), kToken);
        QCOMPARE(UserModel::get().getUserInfo()->nickname, QStringLiteral("小明"));
        QCOMPARE(UserModel::get().getUserInfo()->isBindMobile, true);
        // A field that was never set comes back unset, not as an empty string.
        QCOMPARE(UserModel::get().getUserInfo()->avatar, std::nullopt);
    }

    void storedUidTextLoadsAsNumber()
    {
        restartWith({ { "user", R"({"uid":"1234","token":"abc"})" }, { "user_info", R"({"uid":"1234"})" } });
        QCOMPARE(UserModel::get().getUserData()->uid, 1234);
        QCOMPARE(UserModel::get().getUserInfo()->uid, 1234);
    }

    void unreadableEntryLoadsLoggedOut()
    {
        // Announced before the load, as the message comes during it. Qt Test also fails the test
        // if an announced message does not appear, so this checks the report as well as silencing
        // it.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("session entry user is not a JSON object"));
        restartWith({ { "user", "{not json " + kToken } });
        QVERIFY(UserModel::get().isTokenEmpty());

        // JSON, but a "uid" that is no number: the record fails, the session stays logged out.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("stored credentials cannot be read"));
        restartWith({ { "user", R"({"uid":true,"token":"abc"})" } });
        QVERIFY(!UserModel::get().getUserData());
        QVERIFY(UserModel::get().isTokenEmpty());
    }

    // A token that would break out of the "Authorization" header is refused from a login and
    // from the store alike: the user stays as before (here logged out), nothing is stored.
    void tokenUnfitForAHeaderIsRefused_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("CR LF") << QStringLiteral("t\r\nX-Injected: 1");
        QTest::newRow("LF") << QStringLiteral("t\nX-Injected: 1");
        QTest::newRow("NUL") << QStringLiteral("t") + QChar(0) + QStringLiteral("x");
        QTest::newRow("space") << QStringLiteral("t x");
        QTest::newRow("non-ASCII") << QStringLiteral("t令牌");
    }
    void tokenUnfitForAHeaderIsRefused()
    {
        QFETCH(QString, token);
        UserModel &model = UserModel::get();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("token holds control or non-ASCII characters"));
        // A refused token is reported through the return value, besides the critical message.
        QVERIFY(!model.saveUserData(user(5, token)));
        drain();
        QVERIFY(model.isTokenEmpty());
        QVERIFY(!readEntry(UserModel::kUserKey));
        QVERIFY(BaseRequestParams::getBaseHeader().isEmpty());

        // Plants the same token in the store directly, as the model would not write it. Dumping to
        // JSON escapes the control characters, so the entry parses and it is the token check that
        // turns it down.
        UserBeanData stored = user(5, token);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("stored token cannot be sent in a header"));
        restartWith({ { "user", QString::fromStdString(stored.toJson().dump()) } });
        QVERIFY(UserModel::get().isTokenEmpty());
        QVERIFY(!UserModel::get().getUserData());
    }

    void saveNoneChangesNothing()
    {
        UserModel &model = UserModel::get();
        model.saveUserData(user(7, kToken));
        drain();
        // Passing no user is not a logout: the token and the stored entry both stay.
        model.saveUserData(std::nullopt);
        drain();
        QCOMPARE(model.getToken(), kToken);
        QVERIFY(readEntry(UserModel::kUserKey));
    }

    void clearRemovesBothAndFiresLogoutOnce()
    {
        UserModel &model = UserModel::get();
        model.saveUserData(user(7, kToken));
        model.saveUserInfo(UserInfo {});
        drain();
        QObject owner;
        QList<int> statuses;
        // Registered once the login has settled, so the list holds what the clearing fires and
        // nothing earlier.
        EventBusUtil::listen<LoginEvent>(&owner, [&](const LoginEvent &e) { statuses << e.loginStatus; });
        // Started but not yet awaited: the coroutine has run up to its first suspension, which is
        // the moment the next check looks at.
        auto clearing = model.clearUserData();
        QVERIFY(model.isTokenEmpty()); // cleared before the first wait
        QVERIFY(TestSupport::awaitVoid(std::move(clearing)));
        drain();
        QCOMPARE(statuses, QList<int> { 0 });
        QCOMPARE(readEntry(UserModel::kUserKey), std::nullopt);
        QCOMPARE(readEntry(UserModel::kUserInfoKey), std::nullopt);
        QVERIFY(!model.getUserInfo());
    }

    // Every request refused for want of a session logs out again: with nobody logged in that
    // touches no entry and tells no screen, or each logout would reload the screens into another.
    void clearWithNobodyLoggedInChangesNothing()
    {
        auto gated = std::make_unique<GatedStore>();
        // The model takes ownership of the store below; this pointer is for looking at it and is
        // valid as long as the model keeps that store.
        GatedStore *store = gated.get();
        store->gateOpen = true;
        UserModel::resetForTest(std::move(gated));
        UserModel &model = UserModel::get();
        model.saveUserData(user(7, kToken));
        drain();
        QObject owner;
        QList<int> statuses;
        EventBusUtil::listen<LoginEvent>(&owner, [&](const LoginEvent &e) { statuses << e.loginStatus; });
        // The first round ends the session, the other two find nobody logged in. If each round did
        // the full work, there would be three logout events and seven finished operations (one
        // write and three times two removals) instead of one event and three operations.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(TestSupport::awaitVoid(model.clearUserData()));
        }
        drain();
        QCOMPARE(statuses, QList<int> { 0 });
        QCOMPARE(store->finished, (QStringList { "write user", "remove user", "remove user_info" }));
    }

    void storeKeepsTheOrderOfWritesAndRemovals()
    {
        auto gated = std::make_unique<GatedStore>();
        GatedStore *store = gated.get();
        UserModel::resetForTest(std::move(gated));
        UserModel::get().saveUserData(user(1, kToken)); // its write hangs until released
        bool cleared = false;
        // The flag is a parameter, not a capture. The lambda object is gone at the end of this
        // statement while its coroutine is still suspended, so captures would dangle; parameters
        // are copied into the coroutine frame.
        auto clearing = [](bool *flag) -> QCoro::Task<void> {
            co_await UserModel::get().clearUserData();
            *flag = true;
        }(&cleared);
        drain();
        QVERIFY(store->finished.isEmpty()); // the removal waits behind the write
        QVERIFY(!cleared);
        store->release();
        drain();
        QVERIFY(cleared);
        QCOMPARE(store->finished, (QStringList { "write user", "remove user", "remove user_info" }));
        // Had the removal overtaken the write, the write would have landed last and left the token
        // in the store after the logout.
        QVERIFY(!store->contains("user"));
    }

    void noCredentialServiceFallsBackToMemory()
    {
        auto missing = std::make_unique<NoServiceStore>();
        NoServiceStore *primary = missing.get();
        QTest::ignoreMessage(QtInfoMsg, "no credential service: the session is kept in memory for this run only");
        UserModel::resetForTest(std::move(missing));
        // The first read throws with noService set, and that is what makes the model switch to
        // memory.
        QVERIFY(TestSupport::awaitVoid(UserModel::get().load()));
        QVERIFY(UserModel::get().store()->usesMemory());
        UserModel::get().saveUserData(user(5, kToken));
        drain();
        QCOMPARE(readEntry(UserModel::kUserKey), QStringLiteral(R"({"uid":5,"token":"tok-SECRET-7f3a9c"})"));
        // The save and readEntry() above came after the switch, so neither reached the primary
        // store.
        QCOMPARE(primary->calls, 1); // asked once, then never again
    }

    void keychainWithoutSecretServiceFallsBack()
    {
        // The test sandbox has no Secret Service: the real keychain backend must report that as
        // "no service" so the session falls back instead of failing every save.
        if (qEnvironmentVariableIsSet("LUMO_TEST_HAS_KEYRING")) {
            QSKIP("a keyring is running here");
        }
        KeychainProtectedStore keychain(QStringLiteral("lumo-state-test"));
        bool noService = false;
        try {
            auto r = TestSupport::awaitFor(keychain.read(QStringLiteral("probe")), 20000);
            // Reached when the read did not throw. An empty result means the wait ran out; a
            // normal answer passes here but leaves noService false, so the last check fails.
            QVERIFY(r.has_value()); // answered in time
        } catch (const ProtectedStoreError &e) {
            noService = e.noService;
        }
        QVERIFY(noService);
    }

    // A store that answers after the read time-out: the load gives up waiting (start-up goes on
    // logged out) but keeps the store, and the late answer still brings the session in, unless a
    // login came first. A late error is not "no credential service".
    void lateStoreAnswer_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("lateError");
        QTest::addColumn<QString>("tokenAfter");
        // The number of login events and of lateSessionArrived signals expected once the store
        // answers; a session that arrives late causes one of each.
        QTest::addColumn<int>("loginsFromLoad");
        QTest::newRow("session arrives late") << QString() << false << kToken << 1;
        QTest::newRow("a login came first") << QStringLiteral("login") << false << QStringLiteral("newer") << 0;
        QTest::newRow("a logout came first") << QStringLiteral("logout") << false << QString() << 0;
        QTest::newRow("late time-out error") << QString() << true << QString() << 0;
    }
    void lateStoreAnswer()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, lateError);
        QFETCH(QString, tokenAfter);
        QFETCH(int, loginsFromLoad);
        auto silent = std::make_unique<SilentProtectedStore>();
        SilentProtectedStore *store = silent.get();
        store->hold(QStringLiteral("user"), QStringLiteral(R"({"uid":5,"token":"tok-SECRET-7f3a9c"})"));
        if (lateError) {
            store->failWith = ProtectedStoreError { false, QStringLiteral("Timeout was reached") };
        }
        UserModel::resetForTest(std::move(silent));
        // Short, so that load() gives up while the store is still silent; nothing answers until
        // answer() is called further down.
        UserModel::setReadTimeoutForTest(10);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the credential store has not answered")));
        UserModel &model = UserModel::get();
        QObject owner;
        int logins = 0;
        // Adds up the statuses instead of counting events: a login carries 1 and a logout 0, so
        // the logout row does not change the sum.
        EventBusUtil::listen<LoginEvent>(&owner, [&logins](const LoginEvent &e) { logins += e.loginStatus; });
        int lateSignals = 0;
        connect(&model, &UserModel::lateSessionArrived, &owner, [&lateSignals] { ++lateSignals; });

        QVERIFY(TestSupport::awaitVoid(model.load()));
        QVERIFY(!model.isLoading());
        QVERIFY(model.isTokenEmpty());
        // Giving up does not cancel the read: it is still pending and can deliver the session
        // later.
        QCOMPARE(store->waitingReads, 1);
        // Keeps the logout task alive past the branch that starts it. It can be awaited only after
        // answer(), because its removals are queued behind the read that has no answer yet.
        std::optional<QCoro::Task<void>> logout;
        if (meanwhile == QLatin1String("login")) {
            model.saveUserData(user(9, QStringLiteral("newer")));
        } else if (meanwhile == QLatin1String("logout")) {
            logout.emplace(model.clearUserData()); // its removals wait behind the silent read
        }
        drain();
        // Taken after the login or logout made in between, so that its events are not put down to
        // the late answer.
        const int loginsBefore = logins;

        store->answer();
        QTRY_COMPARE(store->waitingReads, 0);
        if (logout) {
            QVERIFY(TestSupport::awaitVoid(std::move(*logout)));
        }
        drain();
        QCOMPARE(model.getToken(), tokenAfter);
        QCOMPARE(logins - loginsBefore, loginsFromLoad);
        QCOMPARE(lateSignals, loginsFromLoad);
        // Holds for the error row too: a time-out with noService false must not move the session
        // to memory, where it would be lost at exit.
        QVERIFY(!model.store()->usesMemory());
    }

    // Answered within the time-out: whatever needed the session waited for it, so nothing is told
    // to read it again (the home and discover pages would send their first requests twice).
    void storeAnswerInTimeFiresNoLogin()
    {
        auto silent = std::make_unique<SilentProtectedStore>();
        SilentProtectedStore *store = silent.get();
        store->hold(QStringLiteral("user"), QStringLiteral(R"({"uid":5,"token":"tok-SECRET-7f3a9c"})"));
        UserModel::resetForTest(std::move(silent));
        UserModel &model = UserModel::get();
        QObject owner;
        int events = 0;
        EventBusUtil::listen<LoginEvent>(&owner, [&events](const LoginEvent &) { ++events; });
        // Both ways of announcing a session feed one counter, so zero rules out either.
        connect(&model, &UserModel::lateSessionArrived, &owner, [&events] { ++events; });

        // The answer comes while load() is waiting. This needs a read time-out well above 20, so
        // the 10 set by lateStoreAnswer must not carry over past resetForTest(). With the store as
        // context object, the timer does nothing if the store is destroyed first.
        QTimer::singleShot(20, store, [store] { store->answer(); });
        QVERIFY(TestSupport::awaitVoid(model.load()));
        drain();
        QCOMPARE(model.getToken(), QStringLiteral("tok-SECRET-7f3a9c"));
        QCOMPARE(events, 0);
    }

    void keychainErrorsMeaningNoService_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noService");
        QTest::newRow("no backend") << int(QKeychain::NoBackendAvailable) << QString() << true;
        QTest::newRow("not implemented") << int(QKeychain::NotImplemented) << QString() << true;
        // OtherError covers several causes, so the text has to decide. This row and the next two
        // share the code, but only the missing service name means there is no service; a time-out
        // or a lost reply comes from one that may still answer.
        QTest::newRow("libsecret without a service")
            << int(QKeychain::OtherError)
            << QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files") << true;
        QTest::newRow("libsecret time-out")
            << int(QKeychain::OtherError) << QStringLiteral("Timeout was reached") << false;
        QTest::newRow("D-Bus no reply") << int(
            QKeychain::OtherError) << QStringLiteral("org.freedesktop.DBus.Error.NoReply: Did not receive a reply.")
                                        << false;
        QTest::newRow("access denied") << int(QKeychain::AccessDenied) << QStringLiteral("denied") << false;
    }
    void keychainErrorsMeaningNoService()
    {
        QFETCH(int, error);
        QFETCH(QString, text);
        QFETCH(bool, noService);
        QCOMPARE(keychainErrorMeansNoService(error, text), noService);
    }

    void tokenNeverReachesTheLog()
    {
        // Switches on the lower levels of these categories as well, so that debug lines are also
        // searched for the token.
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.*=true"));
        g_lines.clear();
        g_previous = qInstallMessageHandler(recordLine);

        UserModel &model = UserModel::get();
        QObject owner;
        EventBusUtil::listen<LoginEvent>(&owner, [](const LoginEvent &) {});
        model.saveUserData(user(4321, kToken));
        UserInfo info;
        info.uid = 4321;
        model.saveUserInfo(info);
        EventBusUtil::fire(LoginEvent { 1 });
        drain();
        const auto stored = readEntry(UserModel::kUserKey);
        // The second entry is deliberately malformed and contains the token, so the error report
        // for an unreadable entry is among the lines searched.
        restartWith({ { "user", stored.value_or(QString()) }, { "user_info", "[" + kToken + "]" } });
        QVERIFY(TestSupport::awaitVoid(UserModel::get().clearUserData()));
        drain();

        // The handler is put back before the recorded lines are checked: a failing check returns
        // at once, and its own output would otherwise be appended to the list being looped over.
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
        // Guards against an empty pass: with nothing recorded, the search for the token would
        // succeed without proving anything.
        QVERIFY(g_lines.size() >= 3); // the cycle was logged
        // The user does appear in the log, but by uid.
        QVERIFY(g_lines.join('\n').contains(QStringLiteral("{uid:4321}")));
        for (const QString &line : std::as_const(g_lines)) {
            QVERIFY2(!line.contains(kToken), qPrintable(line));
        }
    }
};

LUMO_STATE_TEST_MAIN(TestUserModel)

#include "tst_user_model.moc"
