#include "common/config/app_link_scheme.h"
#include "common/config/build_settings.h"
#include "common/download/image_saver.h"
#include "common/event_bus/event_bus_util.h"
#include "common/network_state/network_utils.h"
#include "common/platform/platform_services.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_bridge.h"
#include "feature/web/js_native_actions.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/preview_img_page_state.h"
#include "feature/web/share_js_event.h"
#include "feature/web/web_log_redaction.h"
#include "feature/web/web_page_status_view_model.h"
#include "one_folder.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// The keys of a JSON object, in order.
QStringList keysOf(const ordered_json &object)
{
    // ordered_json keeps keys in the order they were inserted or parsed, so comparing this list
    // checks the order of the keys as well as their presence.
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}

// Starts from a fresh in-memory store, so nothing from an earlier session shows through, then
// saves the account and the profile as two separate records. The phone number is left unset, and
// getInfoKeyOrder counts on the avatar address given here.
void logIn(qint64 uid, const QString &token, const QString &nickname)
{
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    UserModel::get().saveUserData(UserBeanData::of(uid, token));
    UserInfo info;
    info.nickname = nickname;
    info.avatar = QStringLiteral("https://img.example/a.png");
    UserModel::get().saveUserInfo(info);
}

// Settings with the service's web host, for one test function.
struct WebDomainSettings {
    QTemporaryDir dir;
    // Read by the member initializer, before the constructor body overwrites the variable. Moving
    // this into the body after qputenv would lose the value to restore.
    QByteArray previous = qgetenv("LUMO_SETTINGS");
    explicit WebDomainSettings(const QString &domain)
    {
        QSettings ini(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("web/domain"), domain);
        // The file has to be on disk before reload() below, because the settings are found again
        // through the path in LUMO_SETTINGS.
        ini.sync();
        qputenv("LUMO_SETTINGS", dir.filePath(QStringLiteral("s.ini")).toLocal8Bit());
        BuildSettings::reload();
    }
    ~WebDomainSettings()
    {
        // The variable goes back before the reload, so the reload reads the earlier settings. The
        // temporary folder still exists at this point, since members are destroyed after the
        // destructor body.
        qputenv("LUMO_SETTINGS", previous);
        BuildSettings::reload();
    }
};

// Stands in for the web engine view: records the scripts run in it and shows a fixed address.
class ScriptSink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl url MEMBER url)
public:
    // A plain field that a test may change between two requests, as getInfoOnlyForServicePages
    // does. The property declaration above also makes it readable by name through the meta-object,
    // as on a real view.
    QUrl url;
    QStringList scripts;
    // Being invokable, it can be called by name without a web engine type. Scripts are appended in
    // call order and never run.
    Q_INVOKABLE void runJavaScript(const QString &script) { scripts << script; }
};

// Holds its call, to answer later.
class HoldAction : public JsCallNativeAction
{
public:
    // Empty until exec() is called, so it also tells a test whether the message has reached the
    // action yet. The call is moved in, and the test answers through it at a time of its choosing.
    std::optional<JsCall> held;
    void exec(JsCall call) override { held = std::move(call); }
};

// Stands in for the engine's certificate error (only the engine makes those): what the answer
// reads, and which verdict it gave.
struct CertificateErrorStandIn {
    // The enumerators carry the names the answering code compares with, so renaming one here
    // breaks the match with the engine's type.
    enum Type { CertificateCommonNameInvalid = -200, CertificateAuthorityInvalid = -202 };
    Type kind = CertificateAuthorityInvalid;
    QUrl address;
    QList<QSslCertificate> chain;
    // Points to a list owned by the test, so a verdict is recorded there whichever copy of the
    // error it is given on. It must be set before the error is answered, because both verdict
    // methods write through it unchecked.
    QStringList *verdicts = nullptr;
    Type type() const { return kind; }
    QUrl url() const { return address; }
    QList<QSslCertificate> certificateChain() const { return chain; }
    QString description() const { return QStringLiteral("refused"); }
    void acceptCertificate() { *verdicts << QStringLiteral("accepted"); }
    void rejectCertificate() { *verdicts << QStringLiteral("rejected"); }
};

// Stands in for the engine's request of a load of the app's own scheme.
struct SchemeLoadStandIn {
    enum Error { NoError, UrlNotFound, UrlInvalid, RequestAborted, RequestDenied, RequestFailed };
    // A list instead of a single value, so a request that is failed twice shows up as two entries.
    QList<Error> failures;
    void fail(Error error) { failures << error; }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row and reads its
// columns with QFETCH; the column names and types in both must agree.
class TestWebBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, and after each row of a table, so a session set
    // up by logIn() does not reach the next one.
    void cleanup() { UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>()); }

    void replyWireFormat_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("share done") << "{\"channel\":\"wechat\"}" << 200
                                    << "{\"status\":200,\"data\":{\"channel\":\"wechat\"}}";
        QTest::newRow("share failed") << "{\"channel\":\"qq\"}" << 500
                                      << "{\"status\":500,\"data\":{\"channel\":\"qq\"}}";
        QTest::newRow("sheet closed") << "{\"channel\":\"\"}" << 503 << "{\"status\":503,\"data\":{\"channel\":\"\"}}";
        // JSON null becomes an empty object, so page code can read fields of data without checking
        // for null first.
        QTest::newRow("null data is an empty map") << "null" << 200 << "{\"status\":200,\"data\":{}}";
        QTest::newRow("text kept as is") << "{\"networkEnv\":\"网络异常\",\"q\":\"a'b\"}" << 200
                                         << "{\"status\":200,\"data\":{\"networkEnv\":\"网络异常\",\"q\":\"a'b\"}}";
    }
    void replyWireFormat()
    {
        QFETCH(QString, data);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // Compared as text, so the order of the keys, the absence of blanks and the unescaped
        // non-ASCII characters are all part of the expected format.
        QCOMPARE(QZJsBridge::replyText(ordered_json::parse(data.toStdString()), status), expected);
    }

    void collectionUpdateFormat_data()
    {
        QTest::addColumn<qint64>("feedId");
        QTest::addColumn<int>("flag"); // -1 absent
        QTest::addColumn<qint64>("count"); // -1 absent
        QTest::addColumn<QString>("expected");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. An id that passed through a
        // double on its way would come out as 9007199254740992 and fail this row.
        QTest::newRow("favourite") << qint64(9007199254740993) << 1 << qint64(12)
                                   << "{feed_id: 9007199254740993, isCollection: true, collectionCount: 12}";
        QTest::newRow("not favourite") << qint64(5) << 0 << qint64(0)
                                       << "{feed_id: 5, isCollection: false, collectionCount: 0}";
        // Absent values are written as null and their keys stay, so the page finds the same three
        // keys in each event.
        QTest::newRow("absent values") << qint64(-1) << -1 << qint64(-1)
                                       << "{feed_id: null, isCollection: null, collectionCount: null}";
    }
    void collectionUpdateFormat()
    {
        QFETCH(qint64, feedId);
        QFETCH(int, flag);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        // -1 in the table stands for an absent value, while 0 is a real one: the row with count 0
        // expects 0 in the text, not null.
        const auto opt = [](qint64 v) { return v >= 0 ? std::optional<qint64>(v) : std::nullopt; };
        // The flag has three states: -1 gives no value, 0 gives false and 1 gives true.
        const std::optional<bool> isCollection = flag < 0 ? std::nullopt : std::optional<bool>(flag == 1);
        QCOMPARE(QZJsBridge::collectionUpdateDetail(opt(feedId), isCollection, opt(count)), expected);
    }

    void callbackNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        // The accepted form is a path of plain identifiers joined by dots. The name is pasted
        // unquoted in front of the reply's bracket, so anything beyond such a path would run as
        // script of its own.
        QTest::newRow("name") << "onInfo" << true;
        QTest::newRow("path") << "window.app.cb_1" << true;
        QTest::newRow("dollar") << "$cb" << true;
        QTest::newRow("call") << "alert(1)" << false;
        QTest::newRow("statement") << "cb;fetch('/x')" << false;
        QTest::newRow("comment") << "cb//" << false;
        QTest::newRow("index") << "a['b']" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("leading digit") << "1cb" << false;
        // Each dot needs a non-empty name on both sides, which rules out this row and the trailing
        // dot below.
        QTest::newRow("empty part") << "a..b" << false;
        QTest::newRow("trailing dot") << "a." << false;
        QTest::newRow("line break") << "cb\nalert(1)" << false;
        // Made of allowed letters alone, so it can fail on nothing but its length. The row shows
        // that 300 characters are too many; it does not fix where the limit lies.
        QTest::newRow("too long") << QString(300, QLatin1Char('a')) << false;
    }
    void callbackNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(QZJsBridge::isCallbackName(name), plain);
    }

    // Messages that must not reach any action: unreadable, no handler, unknown handler, a
    // callback with script in it.
    void dispatchDrops_data()
    {
        QTest::addColumn<QString>("message");
        // The handler name the dispatched signal should carry; empty means the message must be
        // dropped without a signal.
        QTest::addColumn<QString>("handled");
        QTest::newRow("not json") << "getInfo"
                                  << "";
        QTest::newRow("not an object") << "[1,2]"
                                       << "";
        // The handler is known here, so the message is dropped for its params alone: a list is
        // refused where a map is expected.
        QTest::newRow("params not a map") << "{\"handler\":\"onSelect\",\"params\":[1]}"
                                          << "";
        QTest::newRow("no handler") << "{\"callbackHandler\":\"cb\"}"
                                    << "";
        QTest::newRow("unknown handler") << "{\"handler\":\"deleteAll\"}"
                                         << "";
        // Pasted into a reply, this name would give cb);alert(1({...}), which closes the call
        // early and starts a second one. The message is dropped before any action sees it.
        QTest::newRow("script callback") << "{\"handler\":\"onSelect\",\"callbackHandler\":\"cb);alert(1\"}"
                                         << "";
        QTest::newRow("known handler") << "{\"handler\":\"onSelect\",\"callbackHandler\":\"cb\"}"
                                       << "onSelect";
        QTest::newRow("handler as number text") << "{\"handler\":7}"
                                                << "";
        // Expected to be dispatched although registeredHandlers does not find playVideo in
        // handlerNames(). The signal therefore covers more names than that list, and the two tests
        // have to be kept in step separately.
        QTest::newRow("playVideo") << "{\"handler\":\"playVideo\"}"
                                   << "playVideo";
        // Parsed naively, this would overflow the stack.
        QTest::newRow("nested 60000 deep") << "{\"a\":" + QString(60000, QLatin1Char('['))
                + QString(60000, QLatin1Char(']')) + ",\"handler\":\"onSelect\"}"
                                           << "";
    }
    void dispatchDrops()
    {
        QFETCH(QString, message);
        QFETCH(QString, handled);
        // No browser is bound to this bridge, so parsing and dispatch must work without a view.
        QZJsBridge bridge;
        bridge.registerNativeActions();
        QSignalSpy spy(&bridge, &QZJsBridge::dispatched);
        bridge.handlerJsRequest(message);
        // Read straight after the call with no event loop in between, so dispatch has to happen
        // inside handlerJsRequest.
        QCOMPARE(spy.size(), handled.isEmpty() ? 0 : 1);
        if (!handled.isEmpty()) {
            QCOMPARE(spy.first().first().toString(), handled);
        }
    }

    // An answer goes to the browser whose page asked, even after the bridge was bound to another;
    // it is a call of the page's function with the reply text.
    void replyGoesToAskingBrowser()
    {
        BrowserWidgetState asking;
        BrowserWidgetState other;
        ScriptSink askingView;
        ScriptSink otherView;
        // Both browsers get a view of their own, so a reply sent to the wrong one is seen there
        // instead of vanishing.
        asking.setView(&askingView);
        other.setView(&otherView);
        auto *hold = new HoldAction;
        // The bridge takes ownership of the action. The raw pointer is kept to read the held call,
        // and it is valid for as long as the bridge keeps the action registered.
        asking.bridge()->registerAction(QStringLiteral("hold"), std::unique_ptr<JsCallNativeAction>(hold));
        asking.bridge()->handlerJsRequest("{\"handler\":\"hold\",\"callbackHandler\":\"app.onReply\"}");
        QVERIFY(hold->held);
        // The rebinding falls between request and reply. A reply that looked up the bridge's
        // current browser when it was sent would land in otherView.
        asking.bridge()->setUpBrowser(&other);
        hold->held->reply(ordered_json::parse("{\"a\":1}"), 200);
        const QString expected = QString::fromUtf8("javascript:app.onReply({\"status\":200,\"data\":{\"a\":1}})");
        QCOMPARE(askingView.scripts, QStringList({ expected }));
        QVERIFY(otherView.scripts.isEmpty());
        // The page event of a favourite change.
        asking.sendCollectionUpdate(4, true, 9);
        // The list already holds the reply from above, so the event is its last entry. It also
        // reaches the asking browser's own view although that browser's bridge is now bound to the
        // other one.
        QCOMPARE(askingView.scripts.last(),
            QStringLiteral("document.dispatchEvent(new CustomEvent('collectionUpdate', {detail:{feed_id: 4, "
                           "isCollection: true, collectionCount: 9}}));"));
    }

    // What the browser engine calls directly runs here too, without the engine beneath it: the
    // sanitized build's leak check leaves the engine's own frames to its suppressions, so only a
    // run like this one shows a leak of ours under these calls. First the page channel's entry, as
    // the channel calls it: by name, with the page's text.
    void pageChannelEntryReachesTheBridge()
    {
        BrowserWidgetState state;
        ScriptSink view;
        state.setView(&view);
        auto *hold = new HoldAction;
        state.bridge()->registerAction(QStringLiteral("hold"), std::unique_ptr<JsCallNativeAction>(hold));
        // invokeMethod returns false when no invokable method of that name and signature exists,
        // so this also guards the name postMessage that pages depend on.
        QVERIFY(QMetaObject::invokeMethod(state.channelEndpoint(), "postMessage",
            Q_ARG(QString, QStringLiteral("{\"handler\":\"hold\",\"callbackHandler\":\"onHold\"}"))));
        // Taken from the event loop, never under the engine's own call.
        QVERIFY(!hold->held);
        QTRY_VERIFY(hold->held);
        hold->held->reply(ordered_json::parse("{\"a\":1}"), 200);
        QCOMPARE(
            view.scripts, QStringList { QStringLiteral("javascript:onHold({\"status\":200,\"data\":{\"a\":1}})") });
    }

    // The certificate answer, as the engine asks it: only a certificate the engine refused for its
    // unknown authority, and that the extra authority (the loopback one here) vouches for on that
    // host, is accepted; every other one is rejected, each once.
    void certificateAnswer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("host");
        // Chooses the error kind below: true for an unknown authority, false for a name mismatch.
        QTest::addColumn<bool>("unknownAuthority");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("extra authority, its host") << "server.pem"
                                                   << "127.0.0.1" << true << true;
        // The same certificate as in the row before, with the same error kind. Only the host
        // differs, so this row shows that the host is checked as well as the authority.
        QTest::newRow("extra authority, another host") << "server.pem"
                                                       << "example.com" << true << false;
        // The certificate and host of the accepted row again, but with another error kind, so a
        // good chain alone does not lead to acceptance.
        QTest::newRow("refused for another reason") << "server.pem"
                                                    << "127.0.0.1" << false << false;
        QTest::newRow("beyond the authority's names") << "foreign.pem"
                                                      << "example.com" << true << false;
        QTest::newRow("untrusted authority") << "untrusted.pem"
                                             << "127.0.0.1" << true << false;
        QTest::newRow("no chain") << ""
                                  << "127.0.0.1" << true << false;
    }

    void certificateAnswer()
    {
        QFETCH(QString, file);
        QFETCH(QString, host);
        QFETCH(bool, unknownAuthority);
        QFETCH(bool, accepted);
        CertificateErrorStandIn error;
        error.chain = file.isEmpty()
            ? QList<QSslCertificate>()
            : QSslCertificate::fromPath(FakeBackend::certificateDir() + QLatin1Char('/') + file);
        // A missing or unreadable file would give an empty chain, which is rejected anyway.
        // Without this check the rows that expect a rejection would pass for the wrong reason.
        QVERIFY(file.isEmpty() || !error.chain.isEmpty());
        error.address = QUrl(QStringLiteral("https://%1:8443/page").arg(host));
        error.kind = unknownAuthority ? CertificateErrorStandIn::CertificateAuthorityInvalid
                                      : CertificateErrorStandIn::CertificateCommonNameInvalid;
        QStringList verdicts;
        error.verdicts = &verdicts;
        PcWebWindowSupport::answerRefusedCertificate(error);
        // Comparing the whole list also catches an error that is answered twice or not at all.
        QCOMPARE(verdicts, QStringList { QLatin1String(accepted ? "accepted" : "rejected") });
    }

    // Loads of the app's own scheme fetch nothing: the engine's request is refused.
    void appSchemeLoadRefused()
    {
        SchemeLoadStandIn job;
        // The test keeps ownership of the request and reads the recorded failure from it
        // afterwards.
        PcWebWindowSupport::refuseAppSchemeLoad(&job);
        QCOMPARE(job.failures, QList<SchemeLoadStandIn::Error> { SchemeLoadStandIn::RequestDenied });
    }

    // A load report of the engine's view is taken from the event loop, never under the engine's
    // own call: a finished page is announced then (a refused scheme's start is not), a failed load
    // shows the error view.
    void loadReportEntry()
    {
        BrowserWidgetState state;
        QSignalSpy started(&state, &BrowserWidgetState::pageStarted);
        QSignalSpy finished(&state, &BrowserWidgetState::pageFinished);
        // The first argument is the state of the load: in this test 0 leads to a start, 2 to a
        // finish and 3 to a failure. This mailto start must stay silent, which the single entry in
        // started shows further down.
        state.loadingChanged(0, QUrl(QStringLiteral("mailto:a@b.example")), 0, QString());
        state.loadingChanged(0, QUrl(QStringLiteral("https://m.example/a")), 0, QString());
        state.loadingChanged(2, QUrl(QStringLiteral("https://m.example/a")), 0, QString());
        // Still zero straight after the calls, which shows that the reports are queued and not
        // handled on the caller's stack.
        QCOMPARE(finished.size(), 0);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toString(), QStringLiteral("https://m.example/a"));
        // The start was reported before the finish, so once the finish has arrived the start can
        // be checked without waiting.
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().at(0).toString(), QStringLiteral("https://m.example/a"));
        // Has to be set up before the message is logged. The plus sign is a quantifier on the
        // blank before it, so the pattern accepts one or more blanks followed by -105.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("errorCode: +-105")));
        state.loadingChanged(3, QUrl(QStringLiteral("https://m.example/b")), -105, QStringLiteral("not resolved"));
        QVERIFY(!state.loadError());
        QTRY_VERIFY(state.loadError());
    }

    // The web window's colour scheme, as the page's script reports it after each load.
    void pageColourScheme_data()
    {
        QTest::addColumn<QVariant>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << QVariant(QStringLiteral("dark")) << true;
        // A page that supports both schemes does not count as asking for dark.
        QTest::newRow("light dark") << QVariant(QStringLiteral("light dark")) << false;
        QTest::newRow("normal") << QVariant(QStringLiteral("normal")) << false;
        // An invalid QVariant stands for a script that gave no result, and it must read as not
        // dark.
        QTest::newRow("nothing") << QVariant() << false;
    }
    void pageColourScheme()
    {
        QFETCH(QVariant, scheme);
        QFETCH(bool, dark);
        // The script is not run here, only checked to exist; the rows supply the values it could
        // report.
        QVERIFY(!PcWebWindowSupport::colorSchemeScript().isEmpty());
        QCOMPARE(PcWebWindowSupport::asksForDark(scheme), dark);
    }

    // The navigation rule's app-link branch: a link is handed over once per press in the asking
    // view's window, and dropped without one.
    void appLinkNavigation()
    {
        const WebDomainSettings domain(QStringLiteral("m.lumozol.example"));
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        // The click further down has to be delivered to a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem view;
        view.setParentItem(window.contentItem());
        // A plain item with a dynamic url property is enough to act as the asking view, because
        // the rule reads the page's address by property name.
        view.setProperty("url", QUrl(QStringLiteral("https://m.lumozol.example/p/1")));
        PcWebWindowSupport *rule = PcWebWindowSupport::instance();
        QSignalSpy found(rule, &PcWebWindowSupport::appLinkFound);
        const QUrl link(QString::fromLatin1(kAppLinkScheme) + QStringLiteral("://app.lumozol/discoverPage?tab=1"));
        const QRegularExpression dropped(QStringLiteral("app link from a page without a user's press dropped"));
        // Each ignoreMessage covers one message and fails the test if that message never comes, so
        // the drop is checked through the log as well as through the missing signal.
        QTest::ignoreMessage(QtCriticalMsg, dropped);
        QVERIFY(!rule->acceptNavigation(link, &view));
        QCOMPARE(found.size(), 0);
        // This press is what allows the next link. It goes to the window that holds the view.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
        // The return value is false here too: the view never loads an app link itself. What
        // differs from the dropped case is the signal.
        QVERIFY(!rule->acceptNavigation(link, &view));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().at(0).toString(), link.toString(QUrl::FullyEncoded));
        QCOMPARE(found.first().at(1).toBool(), true);
        // One press, one link.
        QTest::ignoreMessage(QtCriticalMsg, dropped);
        // The same link again without a new press. The press was used up by the link before it, so
        // the count stays at 1.
        QVERIFY(!rule->acceptNavigation(link, &view));
        QCOMPARE(found.size(), 1);
        // An ordinary web address is left to the view and needs no press.
        QVERIFY(rule->acceptNavigation(QUrl(QStringLiteral("https://m.lumozol.example/p/2")), &view));
        // The engine hands links of a scheme it does not know to the desktop's handler, which
        // brings them here: the same rule.
        QTest::ignoreMessage(QtCriticalMsg, dropped);
        rule->openExternalUrl(link);
        // The press is still used up, so the link that comes in by this way is dropped as well and
        // the count does not move.
        QCOMPARE(found.size(), 1);
    }

    // getInfo from a page of another host collects nothing and answers nothing.
    void getInfoOnlyForServicePages()
    {
        WebDomainSettings settings(QStringLiteral("m.lumo.example"));
        BrowserWidgetState browser;
        ScriptSink view;
        browser.setView(&view);
        view.url = QUrl(QStringLiteral("https://other.example/a"));
        browser.bridge()->handlerJsRequest("{\"handler\":\"getInfo\",\"callbackHandler\":\"cb\"}");
        // Nothing is expected, so there is no condition to wait for. The event loop gets its turns
        // here so that an answer sent late would show up before the check.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(view.scripts.isEmpty());
        // The same view now shows the service's page, and the same message is answered, so the
        // address is looked at for each request and not remembered from the first.
        view.url = QUrl(QStringLiteral("https://m.lumo.example/a"));
        browser.bridge()->handlerJsRequest("{\"handler\":\"getInfo\",\"callbackHandler\":\"cb\"}");
        QTRY_COMPARE(view.scripts.size(), 1);
        // Only the beginning is compared, because the session id's value is not known to the test.
        // It still fixes the callback form, the status and sessionId as the first key.
        const QString start = QString::fromUtf8("javascript:cb({\"status\":200,\"data\":{\"sessionId\":");
        QVERIFY(view.scripts.first().startsWith(start));
    }

    void registeredHandlers()
    {
        QZJsBridge bridge;
        bridge.registerNativeActions();
        QStringList names = bridge.handlerNames();
        // Sorted first, so the test does not depend on the order in which the actions are
        // registered. The list must match exactly, so adding or removing a handler means changing
        // it here.
        names.sort();
        QCOMPARE(names,
            QStringList({ "collection", "getInfo", "onSelect", "previewImagePage", "previewImagesPage", "share" }));
    }

    // The answer's keys in their order, the logged-out user part empty, the logged-in one filled
    // except the phone number.
    void getInfoKeyOrder()
    {
        // Collected before logIn() below, so this part relies on cleanup() having removed any
        // session left by an earlier test.
        ordered_json info = GetInfoAction::collect(QStringLiteral("wifi"));
        QCOMPARE(keysOf(info), QStringList({ "sessionId", "version", "channelId", "userInfo", "deviceInfo" }));
        QCOMPARE(keysOf(info["userInfo"]), QStringList({ "userId", "token", "nickname", "avatar", "tel" }));
        QCOMPARE(keysOf(info["deviceInfo"]), QStringList({ "deviceId", "networkEnv", "os", "device" }));
        // Logged out, the five keys are still there and hold empty text, neither null nor missing.
        // The device key below is the one expected to be null.
        for (const auto &value : info["userInfo"]) {
            QCOMPARE(value, ordered_json(""));
        }
        QCOMPARE(info["deviceInfo"]["networkEnv"], ordered_json("wifi"));
        QCOMPARE(info["deviceInfo"]["os"], ordered_json("5"));
        QVERIFY(info["deviceInfo"]["device"].is_null());
        QCOMPARE(info["version"], ordered_json("2.8.0"));

        // The user id goes in as the number 77 and is expected back as the text "77", so a page
        // never has to read it as a number.
        logIn(77, QStringLiteral("tok-abcdefgh"), QStringLiteral("小鹿"));
        info = GetInfoAction::collect(QStringLiteral("网络异常"));
        const ordered_json user = info["userInfo"];
        const ordered_json expectedUser
            = ordered_json::parse("{\"userId\":\"77\",\"token\":\"tok-abcdefgh\",\"nickname\":\"小鹿\",\"avatar\":"
                                  "\"https://img.example/a.png\",\"tel\":\"\"}");
        // Comparing two ordered_json objects takes key order into account, so this checks order
        // and values in one step.
        QCOMPARE(user, expectedUser);
        QCOMPARE(info["deviceInfo"]["networkEnv"], ordered_json("网络异常"));
    }

    void servicePage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ours");
        QTest::newRow("own host") << "https://m.lumo.example/a?b=1" << true;
        // Host names do not depend on letter case, so this address is the service's own.
        QTest::newRow("letter case") << "https://M.Lumo.Example/a" << true;
        QTest::newRow("plain http") << "http://m.lumo.example/a" << false;
        // The host has to match as a whole; neither a subdomain nor, in the next row, a longer
        // name that begins with it is accepted.
        QTest::newRow("subdomain") << "https://x.m.lumo.example/" << false;
        QTest::newRow("look-alike") << "https://m.lumo.example.evil.test/" << false;
        QTest::newRow("host in path") << "https://evil.test/m.lumo.example" << false;
        // Everything before the @ is user info, so the host here is evil.test although the address
        // begins with the service's name.
        QTest::newRow("user info") << "https://m.lumo.example@evil.test/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void servicePage()
    {
        QFETCH(QString, url);
        QFETCH(bool, ours);
        // Must be in place before isServicePage is called, since the host it compares with comes
        // from these settings.
        WebDomainSettings settings(QStringLiteral("m.lumo.example"));
        QCOMPARE(GetInfoAction::isServicePage(QUrl(url)), ours);
    }

    void redaction_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("token and uid keys") << "https://m.example/p?id=3&token=tok-secret-1&uid=77"
                                            << "https://m.example/p?id=3&token=***&uid=***";
        // The keys t and u say nothing, so these values are found by comparing them with the
        // session's token and uid. The 7 stays because it is not the whole uid 77.
        QTest::newRow("session values under other keys") << "https://m.example/p?t=tok-secret-1&u=77&n=7"
                                                         << "https://m.example/p?t=***&u=***&n=7";
        QTest::newRow("token in the path") << "https://m.example/s/tok-secret-1/x"
                                           << "https://m.example/s/***/x";
        // The value zz is not the session's token, so here the key alone decides, whatever its
        // letter case.
        QTest::newRow("key letter case") << "https://m.example/?Access_Token=zz"
                                         << "https://m.example/?Access_Token=***";
        QTest::newRow("fragment") << "https://m.example/#token=tok-secret-1&a=1"
                                  << "https://m.example/#token=***&a=1";
        QTest::newRow("user info dropped") << "https://bob:pw@m.example/"
                                           << "https://m.example/";
        QTest::newRow("nothing to hide") << "https://m.example/a?b=1#c"
                                         << "https://m.example/a?b=1#c";
        // The token is masked in the path too, but the uid is short and would match by chance: 77
        // as a path part stays, and so does 177, which merely contains it.
        QTest::newRow("uid digits elsewhere kept") << "https://m.example/77?a=177"
                                                   << "https://m.example/77?a=177";
        // Empty input gives a fixed placeholder, so a log line still shows that an address was
        // meant.
        QTest::newRow("not an address") << ""
                                        << "<address>";
    }
    void redaction()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(WebLogRedaction::redactedAddress(url, QStringLiteral("tok-secret-1"), QStringLiteral("77")), expected);
    }

    void galleryImages_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("index");
        // Width and height may come as text, as numbers or not at all without the image being
        // refused.
        QTest::newRow("in order") << "{\"imgs\":[{\"url\":\"https://a/"
                                     "1.png\",\"width\":\"10\",\"height\":5},{\"url\":\"https://a/2.png\"}],\"i\":1}"
                                  << QStringList({ "https://a/1.png", "https://a/2.png" }) << 1;
        // Index 9 does not fit a list of one, so the gallery starts at 0 and not at the last
        // image.
        QTest::newRow("index past the end")
            << "{\"imgs\":[{\"url\":\"https://a/1.png\"}],\"i\":9}" << QStringList({ "https://a/1.png" }) << 0;
        QTest::newRow("negative index")
            << "{\"imgs\":[{\"url\":\"https://a/1.png\"},{\"url\":\"https://a/2.png\"}],\"i\":-4}"
            << QStringList({ "https://a/1.png", "https://a/2.png" }) << 0;
        // The index refers to the list as the page sent it. Index 2 means 3.png; once the local
        // file before it is left out, that picture sits at 2 - 1 = 1.
        QTest::newRow("local files left out") << "{\"imgs\":[{\"url\":\"file:///etc/passwd\"},{\"url\":\"https://a/"
                                                 "2.png\"},{\"url\":\"https://a/3.png\"}],\"i\":2}"
                                              << QStringList({ "https://a/2.png", "https://a/3.png" }) << 1;
        QTest::newRow("empty list") << "{\"imgs\":[],\"i\":0}" << QStringList() << 0;
        QTest::newRow("no list") << "{\"i\":0}" << QStringList() << 0;
    }
    void galleryImages()
    {
        QFETCH(QString, params);
        QFETCH(QStringList, urls);
        QFETCH(int, index);
        // Starts at a value no row expects, so an index that was never written fails the
        // comparison.
        int chosen = -1;
        const QVariantList images = PreviewImgsNativeAction::images(ordered_json::parse(params.toStdString()), &chosen);
        QStringList got;
        for (const QVariant &image : images) {
            got << image.toMap().value(QStringLiteral("url")).toString();
        }
        QCOMPARE(got, urls);
        // With no images left there is nothing to open, so the index has no meaning and is not
        // compared.
        if (!urls.isEmpty()) {
            QCOMPARE(chosen, index);
        }
    }

    // Through the bridge: the gallery opens with the cleaned list; a missing index and an empty list
    // open nothing; the one-image preview takes web addresses only.
    void previewsOpen()
    {
        QList<QPair<int, int>> galleries;
        QStringList previews;
        QObject listener;
        // Navigation is a single shared object, so the connection has to end with this function.
        // The listener is declared after the two lists the lambda writes to and is therefore
        // destroyed before them, which ends the connection while they still exist.
        QObject::connect(&Navigation::instance(), &Navigation::pushRequested, &listener,
            [&](const QString &name, const QVariant &argument) {
                if (name == Navigation::routeName(Navigation::PhotoViewGallery)) {
                    const QVariantMap map = argument.toMap();
                    galleries << qMakePair(int(map.value("images").toList().size()), map.value("index").toInt());
                } else if (name == Navigation::routeName(Navigation::PreviewImgPage)) {
                    previews << argument.toString();
                }
            });
        QZJsBridge bridge;
        bridge.registerNativeActions();
        // The index is sent as text and still counts as 1, so the expected pair is two images with
        // index 1.
        bridge.handlerJsRequest("{\"handler\":\"previewImagesPage\",\"params\":{\"imgs\":[{\"url\":\"https://a/"
                                "1.png\"},{\"url\":\"https://a/2.png\"}],\"i\":\"1\"}}");
        bridge.handlerJsRequest(
            "{\"handler\":\"previewImagesPage\",\"params\":{\"imgs\":[{\"url\":\"https://a/1.png\"}]}}");
        bridge.handlerJsRequest("{\"handler\":\"previewImagesPage\",\"params\":{\"imgs\":[],\"i\":0}}");
        // One entry after three requests shows that the missing index and the empty list opened
        // nothing.
        QCOMPARE(galleries, (QList<QPair<int, int>>({ { 2, 1 } })));
        bridge.handlerJsRequest("{\"handler\":\"previewImagePage\",\"params\":{\"url\":\"https://a/big.jpg\"}}");
        bridge.handlerJsRequest(
            "{\"handler\":\"previewImagePage\",\"params\":{\"url\":\"file:///home/u/.ssh/id_rsa\"}}");
        bridge.handlerJsRequest("{\"handler\":\"previewImagePage\",\"params\":{\"url\":5}}");
        // The local file and the number were both refused, which leaves the first address alone.
        QCOMPARE(previews, QStringList({ "https://a/big.jpg" }));
    }

    void collectionParams_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("feedId"); // -1 absent
        QTest::newRow("numbers") << "{\"feed_id\":12,\"isCollection\":true,\"collectionCount\":3}" << true
                                 << qint64(12);
        QTest::newRow("decimal text") << "{\"feed_id\":\"12\",\"collectionCount\":\"3\"}" << true << qint64(12);
        // A feed id that cannot be read counts as absent and the rest is still used, whereas a
        // missing count or a flag of the wrong kind makes the whole read throw.
        QTest::newRow("feed id not a number") << "{\"feed_id\":\"x\",\"collectionCount\":3}" << true << qint64(-1);
        QTest::newRow("count missing") << "{\"feed_id\":12}" << false << qint64(-1);
        QTest::newRow("flag of the wrong kind")
            << "{\"feed_id\":12,\"isCollection\":\"yes\",\"collectionCount\":3}" << false << qint64(-1);
    }
    void collectionParams()
    {
        QFETCH(QString, params);
        QFETCH(bool, readable);
        QFETCH(qint64, feedId);
        try {
            const auto read = CollectionAction::read(ordered_json::parse(params.toStdString()));
            // Reached when read() did not throw, so a row marked unreadable fails here. The check
            // in the catch block covers the opposite case.
            QVERIFY(readable);
            QCOMPARE(read.feedId.value_or(-1), feedId);
        } catch (const std::exception &) {
            QVERIFY(!readable);
        }
    }

    // Share requests that are not links go to the detail page with the callback name.
    void shareOtherKindsFireEvent()
    {
        // Ties the listener to this function, since the lambda writes to a local list.
        QObject context;
        QList<QString> names;
        // A missing callback name is recorded as "-", which keeps it apart from an empty one.
        EventBusUtil::listen<ShareJsEvent>(
            &context, [&](const ShareJsEvent &e) { names << e.callbackHandler.value_or("-"); });
        QZJsBridge bridge;
        bridge.registerNativeActions();
        bridge.handlerJsRequest(
            "{\"handler\":\"share\",\"params\":{\"type\":\"feed\"},\"callbackHandler\":\"onShare\"}");
        // Waits, so the event may arrive through the event loop. The comparison is on the whole
        // list, so a second event present at that moment fails it.
        QTRY_COMPARE(names, QList<QString>({ "onShare" }));
    }

    void remoteDebuggingFlags_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("port") << QByteArray("--remote-debugging-port=9222 --disable-gpu")
                              << QByteArray("--disable-gpu");
        // The flag for allowed origins goes as well, though its name does not begin with
        // --remote-debugging.
        QTest::newRow("pipe and origins")
            << QByteArray("--remote-debugging-pipe --remote-allow-origins=* --x") << QByteArray("--x");
        // The flags are split at blanks and joined again with one, so the double blank shrinks
        // even when nothing is removed.
        QTest::newRow("nothing") << QByteArray("--disable-gpu  --y") << QByteArray("--disable-gpu --y");
    }
    void remoteDebuggingFlags()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, kept);
        QCOMPARE(PcWebWindowSupport::withoutRemoteDebugging(flags), kept);
    }

    void remoteDebuggingArguments()
    {
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");
        // The arrays own the text that argv points into, so they have to outlive the call. The
        // list ends with a null pointer, as the one passed to main does.
        QByteArray a0("lumo_pc"), a1("--remote-debugging-port=9222"), a2("--other");
        char *argv[] = { a0.data(), a1.data(), a2.data(), nullptr };
        int argc = 3;
        PcWebWindowSupport::disableRemoteDebugging(argc, argv);
        // argc is changed in place. With the entry at index 1 removed, --other moves from index 2
        // to index 1 and the program name stays first.
        QCOMPARE(argc, 2);
        QCOMPARE(QByteArray(argv[1]), QByteArray("--other"));
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    }

    // A page start while offline raises the no-network overlay, one while online or the retry
    // clears it; the close icon shows while the browser is away from the page's own address.
    void webPageStatus()
    {
        const QString own = QStringLiteral("https://m.example/a");
        WebPageStatusViewModel model;
        // Replaces the connectivity source for the whole process, so it is set back at the end of
        // the test.
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::none; });
        model.pageStarted(own, own);
        // Status 1 is the no-network overlay and 0 is none. The connectivity answer may come later
        // than the call, hence the waiting comparison.
        QTRY_COMPARE(model.pageStatus(), 1);
        QVERIFY(!model.closeVisible());
        model.retry();
        // Checked at once, while the source still reports no network: the retry clears the overlay
        // by itself, without waiting for a connectivity answer.
        QCOMPARE(model.pageStatus(), 0);
        // The first argument is the address being loaded and the second the page's own. They
        // differ here, so the close icon appears along with the overlay.
        model.pageStarted(QStringLiteral("https://m.example/b"), own);
        QTRY_COMPARE(model.pageStatus(), 1);
        QVERIFY(model.closeVisible());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        model.pageStarted(own, own);
        QTRY_COMPARE(model.pageStatus(), 0);
        QVERIFY(!model.closeVisible());
        // An empty source removes the replacement, so later tests do not see the forced wifi
        // answer.
        NetworkUtils::setSourceForTest({});
    }

    void gifAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("gif");
        QTest::newRow("upper case") << "https://a/b/ANIM.GIF" << true;
        // The address has no .gif ending, so looking at the file name's ending alone would miss
        // it.
        QTest::newRow("in the query") << "https://a/b?fmt=gif" << true;
        QTest::newRow("png") << "https://a/b/c.png" << false;
    }
    void gifAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, gif);
        QCOMPARE(PreviewImgPageState::isGif(url), gif);
    }

    // Two saves fetch the picture once; an animated picture is saved from its file with its bytes
    // unchanged; pictures from other hosts go without the session's "Authorization".
    void previewSave_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        // The length is given explicitly and covers the 8 bytes of the PNG signature plus 14 of
        // text: 8 + 14 = 22.
        QTest::newRow("png") << "/img/pic.png" << QByteArray("\x89PNG\r\n\x1a\nbytes-of-a-png", 22);
        QTest::newRow("gif") << "/img/Spark.GIF" << QByteArray("GIF89a-frames");
    }
    void previewSave()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QTemporaryDir downloads;
        TestSupport::OneFolder folders(downloads.path());
        // Registered as a plain pointer to a local object, so it has to be taken out again at the
        // end, before that object is destroyed.
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::standardFolders), &folders);
        FakeBackend server;
        server.setRejectBadSignature(false);
        QVERIFY(server.start() > 0);
        // The GIF row is also served as image/png, so the content type gives no hint that the
        // picture is animated; its address does.
        server.route(QStringLiteral("GET"), path,
            FakeBackend::Reply { 200, bytes, { { "Content-Type", "image/png" } }, 0, false });
        // Makes another host the service's own, which turns the local server into a foreign one
        // for the session rule.
        TestSupport::ScopedHosts hosts(QStringLiteral("https://api.other.example"));
        // There has to be a session that could be sent. Without the login, a missing Authorization
        // header would prove nothing.
        logIn(5, QStringLiteral("tok-preview-1"), QStringLiteral("n"));

        PreviewImgPageState state;
        state.setUrl(server.baseUrl() + path);
        QSignalSpy saved(&state, &PreviewImgPageState::saveFinished);
        state.downloadImg(nullptr);
        // The first save has to finish before the second begins, so the second one can use the
        // picture already fetched.
        QTRY_COMPARE(saved.size(), 1);
        state.downloadImg(nullptr);
        QTRY_COMPARE(saved.size(), 2);
        // Two saves with one request: the second came from the picture kept after the first.
        QCOMPARE(server.requestsTo(path).size(), 1);
        QVERIFY(server.requestsTo(path).first().header("Authorization").isEmpty());
        for (const auto &call : saved) {
            QFile file(call.first().toString());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
        // Two files, so the second save took a name of its own and did not overwrite the first.
        QCOMPARE(QDir(downloads.path()).entryList(QDir::Files).size(), 2);
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::standardFolders), nullptr);
    }

    // The service's own host gets the session with the picture request.
    void previewFetchOwnHost()
    {
        FakeBackend server;
        server.setRejectBadSignature(false);
        QVERIFY(server.start() > 0);
        server.route(QStringLiteral("GET"), QStringLiteral("/own.png"),
            FakeBackend::Reply { 200, "png", { { "Content-Type", "image/png" } }, 0, false });
        // The counterpart of previewSave: here the local server itself is the service's host, so
        // the session header is expected.
        TestSupport::ScopedHosts hosts(server.baseUrl());
        logIn(5, QStringLiteral("tok-preview-2"), QStringLiteral("n"));
        const auto bytes = TestSupport::awaitFor(ImageSaver::fetchImage(server.baseUrl() + QStringLiteral("/own.png")));
        QVERIFY(bytes);
        QCOMPARE(*bytes, QByteArray("png"));
        // The header's value is the word token, a blank and the session's token, not the bare
        // token.
        QCOMPARE(server.requestsTo(QStringLiteral("/own.png")).first().header("Authorization"),
            QByteArray("token tok-preview-2"));
    }
};

// Creates the application object and runs the slots. The moc include that follows is needed
// because classes with Q_OBJECT are defined in a source file and not in a header.
QTEST_MAIN(TestWebBridge)
#include "tst_web_bridge.moc"
