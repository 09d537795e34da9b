// The login screens' logic against the sample back end's account routes: the phone pane, the
// code pane, the 60-second throttle, the binding operations, and what reaches the log.
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/update_user_info.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/login/binding_phone_state.h"
#include "feature/login/binding_phone_view_model.h"
#include "feature/login/login_phone_text.h"
#include "feature/login/login_view_model.h"
#include "feature/login/login_view_state.h"
#include "feature/login/user_login_api.h"
#include "feature/login/verify_page_state.h"
#include "login_routes.h"
#include "test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Its last four digits, 5678, reappear in the nickname expected below and in the check of the
// throttle key. On screen the number is grouped 3-4-4, as "138 1234 5678".
const QString kPhone = QStringLiteral("13812345678");

// Globals rather than members of the test, because qInstallMessageHandler takes a plain function
// pointer that cannot carry an object. logHoldsNoSecrets() empties the list before it installs the
// handler and reads it after taking the handler out again.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message;
    if (g_previous) {
        g_previous(type, context, message);
    }
}
} // namespace

// Each test gets a new back end, an empty session store and a clock moved an hour ahead, all set
// up in init(). The toast list, the clock and the preferences outlive a single test, which is why
// init() clears or advances them.
class TestLoginFlow : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QStringList m_toasts;
    // Milliseconds, read by the throttle through the clock set in initTestCase(). Tests move time
    // by changing this number instead of waiting; throttle() adds 20'000 to stand 20 seconds
    // later.
    qint64 m_now = 1'700'000'000'000;

    int sendCodeRequests() const { return int(m_server->requestsTo(UserLoginApi::kSendCodePath).size()); }

    // A phone pane with `phone` typed and the agreement ticked.
    void prepare(LoginViewState &state, const QString &phone = kPhone, bool agreed = true)
    {
        state.phoneTextDidChange(phone);
        state.setChecked(agreed);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        // Connected once for the whole run. The showing() check keeps out changes that do not put
        // a toast on screen, so tests can compare m_toasts as a whole list of messages.
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            if (QZToastUtils::instance()->showing()) {
                m_toasts << QZToastUtils::instance()->msg();
            }
        });
        LoginCodeThrottle::setClockForTest([this] { return m_now; });
    }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        // The order matters: routes go in before the server starts, and its base URL is asked for
        // once it is running. A new server per test also starts with an empty request list, on
        // which the exact counts below rely.
        m_server = new FakeBackend;
        installLoginRoutes(*m_server);
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_toasts.clear();
        // The row "clock set back" takes 30'000 off, and this step still leaves the clock
        // 3'570'000 ms ahead of that test's send.
        m_now += 3'600'000; // an hour later: no earlier send counts
        // The preferences file outlives the run; a send stored by an earlier run lies in this
        // run's future and would read as a clock set back.
        for (const QString &phone : { kPhone, QStringLiteral("13912345678") }) {
            SpUtils::remove(LoginCodeThrottle::preferenceKey(phone));
        }
    }

    void cleanup()
    {
        m_hosts.reset();
        delete m_server;
    }

    // Qt Test runs phoneText() once per row. Typed is the whole content of the field after an edit
    // that starts from an empty state, shown is what the field must then display, and valid goes
    // with eleven displayed digits.
    void phoneText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        // The first space comes with the fourth digit, the second with the eighth, and none trails
        // behind: 1381 gives "138 1", eleven digits give 3-4-4.
        QTest::newRow("four digits") << "1381"
                                     << "138 1" << false;
        QTest::newRow("five digits") << "13812"
                                     << "138 12" << false;
        QTest::newRow("eleven digits") << "13812345678"
                                       << "138 1234 5678" << true;
        QTest::newRow("twelfth digit refused") << "138123456789"
                                               << "138 1234 5678" << true;
        QTest::newRow("pasted with hyphens") << "138-1234-5678"
                                             << "138 1234 5678" << true;
        QTest::newRow("letters dropped") << "13a8 12"
                                         << "138 12" << false;
        QTest::newRow("one deleted") << "138 1234 567"
                                     << "138 1234 567" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        // Pasted: non-digits go before the 11 digits are counted.
        QTest::newRow("pasted international form") << "+86 138 1234 5678"
                                                   << "138 1234 5678" << true;
        // The thirteen digits 8613812345678 lose the leading 86. A plain cut after eleven would
        // keep 86138123456 and show "861 3812 3456".
        QTest::newRow("pasted international, no spaces") << "+8613812345678"
                                                         << "138 1234 5678" << true;
        QTest::newRow("pasted with brackets and dots") << "(138) 1234.5678"
                                                       << "138 1234 5678" << true;
        QTest::newRow("pasted with spaces and a tab") << " 138\t1234  5678 "
                                                      << "138 1234 5678" << true;
        QTest::newRow("pasted link form") << "tel:138-1234-5678"
                                          << "138 1234 5678" << true;
        QTest::newRow("pasted too long, first 11 kept") << "1381234567899"
                                                        << "138 1234 5678" << true;
        QTest::newRow("pasted without digits") << "abc-+"
                                               << "" << false;
    }

    // A digit typed or pasted into a whole number is refused wherever the cursor stands; replacing
    // a digit of it is taken.
    void phoneFieldFullRefusesMore_data()
    {
        // Edited is the whole text of the field after the edit, made while it holds 138 1234 5678.
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed at the end") << "138 1234 56789"
                                          << "138 1234 5678";
        // The text has twelve digits, 138912345678. Cutting at eleven would give "138 9123 4567",
        // so the expected value shows that the old number is put back rather than the new text
        // trimmed.
        QTest::newRow("typed in the middle") << "1389 1234 5678"
                                             << "138 1234 5678";
        QTest::newRow("pasted at the end") << "138 1234 5678+86 139 0000 1111"
                                           << "138 1234 5678";
        QTest::newRow("one digit replaced") << "139 1234 5678"
                                            << "139 1234 5678";
        QTest::newRow("all replaced by a paste") << "+86 159-1234-5678"
                                                 << "159 1234 5678";
    }

    void phoneFieldFullRefusesMore()
    {
        QFETCH(QString, edited);
        QFETCH(QString, shown);
        LoginViewState state;
        // The field has to be full first, since whether an edit is refused depends on the number
        // already held.
        state.phoneTextDidChange(QStringLiteral("13812345678"));
        QCOMPARE(state.phoneTextDidChange(edited), shown);
        QVERIFY(state.phoneValid());
        QCOMPARE(state.phoneDigits(), QString(shown).remove(QLatin1Char(' ')));
    }

    void phoneText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        LoginViewState state;
        QCOMPARE(state.phoneTextDidChange(typed), shown);
        QCOMPARE(state.phoneValid(), valid);
        QCOMPARE(state.clearVisible(), !shown.isEmpty());
        BindingPhoneState binding;
        QCOMPARE(binding.phoneTextDidChange(typed), shown);
        QCOMPARE(binding.phoneValid(), valid);
    }

    void displayFormOfLooseText()
    {
        // Misplaced spaces are dropped before grouping: groups of 3, 5 and 3 digits come out as
        // 3-4-4. The reverse call strips spaces at the ends as well as inside.
        QCOMPARE(LoginPhoneText::getShowPhoneText(QStringLiteral("138 12345 678")), QStringLiteral("138 1234 5678"));
        QCOMPARE(LoginPhoneText::getOriginalPhoneText(QStringLiteral(" 138 1234 5678 ")), kPhone);
    }

    // The whole code login: the code is sent, checked, the session stored, LoginEvent 1 fired, and
    // every later request carries the token.
    void codeLoginStoresTheSession()
    {
        QList<int> events;
        QObject listener;
        // Filled by reference, so the list also shows how often the event came, not just that it
        // came.
        EventBusUtil::listen<LoginEvent>(&listener, [&events](const LoginEvent &e) { events << e.loginStatus; });

        LoginViewState pane;
        prepare(pane);
        QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
        pane.getCode();
        QVERIFY(pane.requesting());
        QTRY_COMPARE(verify.size(), 1);
        QCOMPARE(verify.first().at(0).toString(), kPhone);
        // 60 is the full countdown after a real send. throttle() shows the smaller values passed
        // when an earlier code still counts.
        QCOMPARE(verify.first().at(1).toInt(), 60);
        QVERIFY(!pane.requesting());
        const auto sent = m_server->requestsTo(UserLoginApi::kSendCodePath);
        QCOMPARE(sent.size(), 1);
        // The number travels encrypted, so the fake server decrypts it for the comparison. A
        // failed decryption becomes an empty string and fails the check.
        QCOMPARE(FakeBackend::decryptPhone(sent.first().body).value_or(QString()), kPhone);
        QVERIFY(sent.first().body.contains("\"code_type\":1"));

        VerifyPageState page;
        page.setMobile(kPhone);
        page.setTimeCount(60);
        page.start();
        QSignalSpy done(&page, &VerifyPageState::loginSucceeded);
        page.checkCode(QString::fromLatin1(kSampleLoginCode));
        QVERIFY(page.checking());
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(!page.checking());
        QVERIFY(UserModel::get().isTokenNotEmpty());
        QCOMPARE(UserModel::get().getUserInfo()->nickname.value_or(QString()), QStringLiteral("读者5678"));
        QVERIFY(UserModel::get().getUserInfo()->isBindMobile.value_or(false));
        // The event may arrive after loginSucceeded, so it is waited for; the whole list is
        // compared, which would expose a second one that had come by then.
        QTRY_COMPARE(events, QList<int> { 1 });
        QVERIFY(m_toasts.contains(QStringLiteral("登录成功")));

        // From now on requests carry the session's token; the sample back end knows the user.
        QVERIFY(TestSupport::awaitVoid(updateUserInfo()));
        const auto info = m_server->requestsTo(QStringLiteral("/tarvo/api/v1/user/info/"));
        QCOMPARE(info.size(), 1);
        QCOMPARE(info.first().header("Authorization"), QByteArray("token ") + UserModel::get().getToken().toLatin1());
        QCOMPARE(UserModel::get().getUserInfo()->nickname.value_or(QString()), QStringLiteral("读者5678"));
    }

    void refusedChecksStoreNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        // Three sources of text: a refusal shows the server's own message, a 200 without a usable
        // session shows the login failure text, and a reply that is not JSON shows the network
        // text.
        QTest::newRow("wrong code") << QByteArray(R"({"status":1001,"message":"验证码错误，请重新输入"})")
                                    << "验证码错误，请重新输入";
        QTest::newRow("200 without data") << QByteArray(R"({"status":200,"message":"成功"})") << "登录失败，请重试";
        QTest::newRow("200 without token") << QByteArray(R"({"status":200,"data":{"uid":3}})") << "登录失败，请重试";
        QTest::newRow("not json") << QByteArray("<html>") << "网络开小差了，刷新试试～";
        // It would add the server's own headers to every later request.
        QTest::newRow("token with a line break")
            << QByteArray(R"({"status":200,"data":{"uid":3,"token":"t\r\nX-Injected: 1"}})") << "登录失败，请重试";
        // A user id that names no user, and a token no back end gives (over 10,000 characters it
        // would even arrive cut): no session is made of them.
        QTest::newRow("negative uid") << QByteArray(R"({"status":200,"data":{"uid":-5,"token":"tok"}})")
                                      << "登录失败，请重试";
        QTest::newRow("uid 0") << QByteArray(R"({"status":200,"data":{"uid":0,"token":"tok"}})") << "登录失败，请重试";
        // One more than the largest signed 64-bit number, 9223372036854775807, so it must not wrap
        // round to some other id.
        QTest::newRow("uid 2^63") << QByteArray(R"({"status":200,"data":{"uid":9223372036854775808,"token":"tok"}})")
                                  << "登录失败，请重试";
        QTest::newRow("uid 1e300") << QByteArray(R"({"status":200,"data":{"uid":1e300,"token":"tok"}})")
                                   << "登录失败，请重试";
        QTest::newRow("token of 4097 characters")
            << "{\"status\":200,\"data\":{\"uid\":3,\"token\":\"" + QByteArray(4097, 't') + "\"}}"
            << "登录失败，请重试";
        QTest::newRow("token of 20,000 characters")
            << "{\"status\":200,\"data\":{\"uid\":3,\"token\":\"" + QByteArray(20000, 't') + "\"}}"
            << "登录失败，请重试";
    }

    void refusedChecksStoreNothing()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        // Replaces the sample answer for this path, and just for this test, since the server is
        // new each time. In the row with a line break the raw string keeps \r\n as JSON escapes;
        // parsing turns them into a real line break inside the token.
        m_server->route("POST", UserLoginApi::kVerifyCodePath, FakeBackend::Reply::json(reply));
        QList<int> events;
        QObject listener;
        EventBusUtil::listen<LoginEvent>(&listener, [&events](const LoginEvent &e) { events << e.loginStatus; });
        VerifyPageState page;
        page.setMobile(kPhone);
        QSignalSpy done(&page, &VerifyPageState::loginSucceeded);
        page.checkCode(QStringLiteral("000000"));
        QTRY_VERIFY(!page.checking());
        QCOMPARE(done.size(), 0);
        QVERIFY(UserModel::get().isTokenEmpty());
        QCOMPARE(m_toasts, QStringList { toast });
        QVERIFY(!m_toasts.contains(QStringLiteral("登录成功")));
        // An event that must not come cannot be waited for, so a late one gets 30 ms to show up.
        TestSupport::spin(30);
        QVERIFY(events.isEmpty());
    }

    // The 60-second throttle per number, on an injected clock.
    void throttle_data()
    {
        // sentAgoMs is how far the clock moves after the first send. The countdown is the rest of
        // the 60 seconds, rounded up: 60 - 20 = 40, and 0.1 s left still reads 1. At exactly 60 s
        // the wait is over.
        QTest::addColumn<qint64>("sentAgoMs");
        QTest::addColumn<QString>("otherPhone");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<int>("countdown");
        QTest::newRow("20 s after") << qint64(20'000) << QString() << false << 40;
        QTest::newRow("59.9 s after") << qint64(59'900) << QString() << false << 1;
        QTest::newRow("60 s after") << qint64(60'000) << QString() << true << 60;
        QTest::newRow("another number") << qint64(20'000) << QStringLiteral("13912345678") << true << 60;
        // The stored time now lies 30 s ahead. The wait is held at 60 instead of growing to 90,
        // and nothing is sent.
        QTest::newRow("clock set back") << qint64(-30'000) << QString() << false << 60;
    }

    void throttle()
    {
        QFETCH(qint64, sentAgoMs);
        QFETCH(QString, otherPhone);
        QFETCH(bool, sends);
        QFETCH(int, countdown);
        {
            // The block destroys the first pane, so the second can learn of the earlier send just
            // from what was stored.
            LoginViewState first;
            prepare(first);
            QSignalSpy verify(&first, &LoginViewState::verifyPaneRequested);
            first.getCode();
            QTRY_COMPARE(verify.size(), 1);
        }
        QCOMPARE(sendCodeRequests(), 1);
        m_now += sentAgoMs;

        LoginViewState again; // the sheet was closed and opened again
        prepare(again, otherPhone.isEmpty() ? kPhone : otherPhone);
        QSignalSpy verify(&again, &LoginViewState::verifyPaneRequested);
        again.getCode();
        // The code pane is asked for whether or not a code is sent; the seconds and the request
        // count tell the cases apart.
        QTRY_COMPARE(verify.size(), 1);
        QCOMPARE(verify.first().at(1).toInt(), countdown);
        QCOMPARE(sendCodeRequests(), sends ? 2 : 1);
    }

    // The preference holds a hash, never the number.
    void throttleKeyIsAHash()
    {
        LoginViewState pane;
        prepare(pane);
        QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
        pane.getCode();
        QTRY_COMPARE(verify.size(), 1);
        const QString key = LoginCodeThrottle::preferenceKey(kPhone);
        // The last four digits are looked for, so a key with a shortened or masked number would
        // fail too.
        QVERIFY(!key.contains(QStringLiteral("5678")));
        QCOMPARE(SpUtils::getInt(key).value_or(0), m_now);
        // Preferences may still be in memory; sync() writes them out so that the file read next
        // has the new entry.
        SpUtils::preferences()->sync();
        QFile file(SpUtils::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(kPhone.toLatin1()));
    }

    void getCodeGuards_data()
    {
        // Three guards with three answers: eleven digits of a wrong form give a toast, a missing
        // tick gives the tip, and a short number gives nothing at all.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("tip");
        QTest::newRow("second digit 2") << "12812345678" << true << "手机号格式不正确" << false;
        QTest::newRow("agreement unticked") << kPhone << false << "" << true;
        QTest::newRow("ten digits") << "1381234567" << true << "" << false;
    }

    void getCodeGuards()
    {
        QFETCH(QString, phone);
        QFETCH(bool, agreed);
        QFETCH(QString, toast);
        QFETCH(bool, tip);
        LoginViewState pane;
        prepare(pane, phone, agreed);
        QSignalSpy replay(&pane, &LoginViewState::tipReplayRequested);
        pane.getCode();
        // Gives a request sent by mistake time to reach the server before the count is taken as
        // zero.
        TestSupport::spin(30);
        QCOMPARE(sendCodeRequests(), 0);
        QCOMPARE(m_toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        QCOMPARE(pane.tipVisible(), tip);
        QCOMPARE(replay.size(), tip ? 1 : 0);
        if (tip) {
            pane.setChecked(true);
            QVERIFY(!pane.tipVisible());
        }
    }

    void failedSendShowsTheErrorAndKeepsNoTime()
    {
        m_server->route(
            "POST", UserLoginApi::kSendCodePath, FakeBackend::Reply::envelope({}, 1005, QStringLiteral("发送太频繁")));
        LoginViewState pane;
        prepare(pane);
        QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
        pane.getCode();
        QTRY_VERIFY(!pane.requesting());
        QCOMPARE(verify.size(), 0);
        QCOMPARE(m_toasts, QStringList { QStringLiteral("发送太频繁") });
        // 0 means no send is on record, so the user can try again at once. A stored time here
        // would hold the number back for 60 seconds without a code having gone out.
        QCOMPARE(LoginCodeThrottle::lastSendTime(kPhone), 0);
    }

    // The resend button: counts down from the given seconds, then offers a new code.
    void countdown()
    {
        VerifyPageState page;
        page.setMobile(kPhone);
        // A tick of 5 ms stands for a second, so three steps take about 15 ms.
        page.setTickInterval(5);
        page.setTimeCount(3);
        QList<int> shown;
        connect(&page, &VerifyPageState::changed, this, [&] {
            // A change may be signalled more than once for the same count, so repeats are skipped.
            // Asking for running() keeps the 60 set at the end out of the list.
            if (page.running() && (shown.isEmpty() || shown.last() != page.timeCount())) {
                shown << page.timeCount();
            }
        });
        page.start();
        QTRY_VERIFY(!page.running());
        QCOMPARE(shown, (QList<int> { 3, 2, 1, 0 }));
        QCOMPARE(page.timeCount(), 60);
        // Running: taps do nothing.
        VerifyPageState busy;
        busy.setMobile(kPhone);
        busy.start();
        busy.resend();
        busy.requestVoice();
        TestSupport::spin(30);
        QCOMPARE(sendCodeRequests(), 0);
    }

    void voiceCodeRestartsTheCountdown()
    {
        VerifyPageState page;
        page.setMobile(kPhone);
        page.setTickInterval(5);
        // With zero seconds to count, the button becomes available after a few milliseconds;
        // requestVoice() does nothing while the countdown runs.
        page.setTimeCount(0);
        page.start();
        QTRY_VERIFY(!page.running());
        // Ticks are now 100 seconds apart, so the fresh countdown still reads 60 when it is
        // checked.
        page.setTickInterval(100000);
        page.requestVoice();
        QTRY_VERIFY(page.running());
        QCOMPARE(page.timeCount(), 60);
        const auto sent = m_server->requestsTo(UserLoginApi::kSendCodePath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().body.contains("\"code_type\":2"));
        // A voice code sets the same stored time as a text code, so it holds back the next send
        // for the number as well.
        QCOMPARE(LoginCodeThrottle::lastSendTime(kPhone), m_now);
    }

    void bindingCodeStatuses_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        // 200 and 552 come back without a toast, leaving 552 to the caller. The other two rows
        // show the server's message, or the fixed text when there is none.
        QTest::newRow("200") << QByteArray(R"({"status":200})") << 200 << "";
        QTest::newRow("552") << QByteArray(R"({"status":552,"message":"已注册"})") << 552 << "";
        QTest::newRow("500 empty") << QByteArray(R"({"status":500})") << 500 << "验证码发送失败，请重试";
        QTest::newRow("503 message") << QByteArray(R"({"status":503,"message":"稍后再试"})") << 503 << "稍后再试";
    }

    void bindingCodeStatuses()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, toast);
        m_server->route("POST", UserLoginApi::kBindSendCodePath, FakeBackend::Reply::json(reply));
        const auto result = TestSupport::awaitFor(bindingSendVerifyCode(kPhone, VerifyCodeType::forceBind));
        QCOMPARE(result.value_or(0), status);
        QCOMPARE(m_toasts, toast.isEmpty() ? QStringList() : QStringList { toast });
        QVERIFY(m_server->requests().first().body.endsWith(",\"biz\":2}"));
    }

    void bindingMarksTheProfileBound()
    {
        UserInfo info;
        info.uid = 5;
        info.isBindMobile = false;
        UserModel::get().saveUserInfo(info);
        const auto ok = TestSupport::awaitFor(
            bindingMobile(kPhone, QString::fromLatin1(kSampleLoginCode), VerifyCodeType::normalBind));
        QVERIFY(ok.value_or(false));
        QVERIFY(UserModel::get().getUserInfo()->isBindMobile.value_or(false));
        const auto wrong
            = TestSupport::awaitFor(bindingMobile(kPhone, QStringLiteral("111111"), VerifyCodeType::normalBind));
        // No result at all reads as true here and fails the check; it must be a real false.
        QVERIFY(!wrong.value_or(true));
        QCOMPARE(m_toasts, QStringList { QStringLiteral("验证码错误，请重新输入") });
    }

    // The binding sheet's control: 59 at once after a 200, back to idle after 0, bind button rules.
    void bindingSheetCountdown()
    {
        BindingPhoneState sheet;
        sheet.setTickInterval(5);
        sheet.phoneTextDidChange(kPhone);
        sheet.setCode(QStringLiteral("12345"));
        QVERIFY(!sheet.bindingCanEdit());
        sheet.setCode(QStringLiteral("123456"));
        QVERIFY(sheet.bindingCanEdit());
        QSignalSpy focus(&sheet, &BindingPhoneState::codeFocusRequested);
        sheet.getCode();
        QVERIFY(sheet.codeRequested());
        sheet.getCode(); // a second tap before the reply sends nothing
        QTRY_COMPARE(focus.size(), 1);
        // With 5 ms ticks a few steps may have passed by now, so the check is for at most 59
        // rather than exactly 59.
        QVERIFY(sheet.countdown() <= 59);
        QTRY_VERIFY(!sheet.codeRequested());
        // Idle again, the count stands at its full value, not at the 0 it ran down to.
        QCOMPARE(sheet.countdown(), 60);
        QCOMPARE(m_server->requestsTo(UserLoginApi::kBindSendCodePath).size(), 1);
    }

    void logoutOutcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cidOp");
        // cidOp 0 is the starting value of reported, so it means the hook was not called with an
        // operation; an accepted logout calls it with 3.
        QTest::newRow("accepted") << QByteArray(R"({"status":200,"data":"ok"})") << 200 << "退出登录成功" << 3;
        QTest::newRow("refused") << QByteArray(R"({"status":500,"message":"请稍后"})") << 200 << "请稍后" << 0;
        QTest::newRow("unreachable") << QByteArray("{}") << 502 << "网络开小差了，刷新试试～" << 0;
    }

    void logoutOutcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, httpStatus);
        QFETCH(QString, text);
        QFETCH(int, cidOp);
        int reported = 0;
        // A global hook holding a reference to a local variable. It is cleared before the
        // comparisons, because a failed QCOMPARE returns from the test at once.
        LoginHooks::updateCid = [&reported](int op) { reported = op; };
        m_server->route("POST", UserLoginApi::kLogoutPath, FakeBackend::Reply::json(reply, httpStatus));
        QString result;
        // The text of the outcome arrives in two ways, returned or inside a NetException, and the
        // row compares whichever came.
        try {
            result = TestSupport::awaitFor(logout()).value_or(QString());
        } catch (const NetException &e) {
            result = e.ret();
        }
        LoginHooks::updateCid = nullptr;
        QCOMPARE(result, text);
        QCOMPARE(reported, cidOp);
        QCOMPARE(m_server->requests().first().body, QByteArray("{}"));
    }

    // A whole login, a refused code and a failed send with debug logging on: neither the number,
    // nor a code, nor the token reaches the log.
    void logHoldsNoSecrets()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.*.debug=true"));
        g_log.clear();
        g_previous = qInstallMessageHandler(captureLog);

        m_server->route("POST", UserLoginApi::kBindSendCodePath, FakeBackend::Reply::json("<html>", 500));
        TestSupport::awaitFor(bindingSendVerifyCode(kPhone, VerifyCodeType::normalBind));
        LoginViewState pane;
        prepare(pane);
        QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
        pane.getCode();
        QTRY_COMPARE(verify.size(), 1);
        VerifyPageState page;
        page.setMobile(kPhone);
        page.checkCode(QStringLiteral("654321"));
        QTRY_VERIFY(!page.checking());
        QSignalSpy done(&page, &VerifyPageState::loginSucceeded);
        page.checkCode(QString::fromLatin1(kSampleLoginCode));
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(TestSupport::awaitVoid(updateUserInfo()));
        TestSupport::spin(50);

        // Handler and rules go back before the checks, so a failure message, which prints the
        // captured log, is not itself captured.
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
        const QString token = UserModel::get().getToken();
        QVERIFY(!token.isEmpty());
        // An empty log would pass the search below without proving anything.
        QVERIFY2(!g_log.isEmpty(), "debug logging produced nothing to check");
        const QString all = g_log.join(QLatin1Char('\n'));
        for (const QString &secret : { kPhone, QStringLiteral("138 1234 5678"), QStringLiteral("654321"),
                 QString::fromLatin1(kSampleLoginCode), token }) {
            QVERIFY2(!all.contains(secret), qPrintable(QStringLiteral("the log holds a secret:\n") + all));
        }
    }
};

QTEST_MAIN(TestLoginFlow)
#include "tst_login_flow.moc"
