#include "feature/web/browser_widget_state.h"

#include "common/platform/host_platform.h"
#include "common/utils/log.h"
#include "feature/web/js_bridge.h"
#include "feature/web/js_inject_utils.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/web_log_redaction.h"

#include <QFile>

namespace {
// WebEngineView.LoadStatus
constexpr int kLoadStarted = 0;
constexpr int kLoadSucceeded = 2;
constexpr int kLoadFailed = 3;
// The event that carries a message from the page's world to the bridge's.
constexpr auto kMessageEvent = "lumo-callhandler";
} // namespace

void JsChannelEndpoint::postMessage(const QString &message)
{
    Q_EMIT messageReceived(message);
}

BrowserWidgetState::BrowserWidgetState(QObject *parent)
    : QObject(parent)
    , m_endpoint(new JsChannelEndpoint(this))
    , m_bridge(new QZJsBridge(this))
{
    m_bridge->registerNativeActions();
    m_bridge->setUpBrowser(this);
    // The channel hands a message over from inside the browser engine's own task. The bridge takes
    // it from the event loop instead: an action may open screens, start requests or close this
    // browser, none of which belongs under the engine's frames (and a leak there would be taken
    // for the engine's).
    connect(
        m_endpoint, &JsChannelEndpoint::messageReceived, this, &BrowserWidgetState::onMessage, Qt::QueuedConnection);
}

BrowserWidgetState::~BrowserWidgetState() = default;

void BrowserWidgetState::setUrl(const QString &url)
{
    if (m_url == url) {
        return;
    }
    m_url = url;
    Q_EMIT urlChanged();
}

void BrowserWidgetState::setView(QObject *view)
{
    if (m_view == view) {
        return;
    }
    m_view = view;
    if (view) {
        m_bridge->setUpBrowser(this);
        qCDebug(lcApp).noquote() << "onWebViewCreated: loadUrl :" << WebLogRedaction::redactedAddress(m_url);
    }
    Q_EMIT viewChanged();
}

QString BrowserWidgetState::pageChannelScript() const
{
    // The page's own world gets a frozen object whose one method hands the text over as a DOM
    // event; the transport itself stays in the bridge's world, out of the page scripts' reach.
    return QStringLiteral("(function(){var d=document;"
                          "var h=Object.freeze({postMessage:function(m){"
                          "d.dispatchEvent(new CustomEvent('%1',{detail:String(m)}));}});"
                          "Object.defineProperty(window,'callHandler',{value:h,writable:false,configurable:false});"
                          "})();")
        .arg(QLatin1String(kMessageEvent));
}

QString BrowserWidgetState::bridgeWorldScript() const
{
    static const QString transport = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    if (transport.isEmpty()) {
        qCCritical(lcApp) << "web channel script missing; pages can not call the application";
        return {};
    }
    return transport
        + QStringLiteral("\n(function(){var q=[],t=null;"
                         "document.addEventListener('%1',function(e){var m=String(e.detail);"
                         "if(t){t.postMessage(m);}else{q.push(m);}});"
                         "new QWebChannel(qt.webChannelTransport,function(c){t=c.objects.callHandler;"
                         "while(q.length){t.postMessage(q.shift());}});})();")
              .arg(QLatin1String(kMessageEvent));
}

QUrl BrowserWidgetState::currentUrl() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

bool BrowserWidgetState::acceptNavigation(const QUrl &url, bool mainFrame)
{
    return PcWebWindowSupport::instance()->acceptNavigation(url, m_view, mainFrame);
}

QString BrowserWidgetState::loadAddress() const
{
    if (PcWebWindowSupport::isWebAddress(m_url)) {
        return m_url;
    }
    qCCritical(lcApp).noquote() << "browser refused an address that is not http(s):"
                                << WebLogRedaction::redactedAddress(m_url.left(64));
    return {};
}

bool BrowserWidgetState::isIgnoredLoadError(int code)
{
    // 102 and -999 are the phone engines' "interrupted" and "cancelled"; -3 is this engine's
    // aborted load (a newer navigation replaced it).
    return code == 102 || code == -999 || code == -3;
}

void BrowserWidgetState::loadingChanged(int status, const QUrl &url, int errorCode, const QString &errorString)
{
    // Reported from inside the browser engine's task: what a report starts (the page's listeners,
    // a connection check, dropping the failed view) runs from the event loop, as the bridge does.
    QMetaObject::invokeMethod(
        this, [this, status, url, errorCode, errorString] { applyLoadingChange(status, url, errorCode, errorString); },
        Qt::QueuedConnection);
}

void BrowserWidgetState::applyLoadingChange(int status, const QUrl &url, int errorCode, const QString &errorString)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    const QString scheme = url.scheme().toLower();
    if (status == kLoadStarted) {
        // A navigation the rule refused (another scheme) starts no page.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            Q_EMIT pageStarted(address);
        }
    } else if (status == kLoadSucceeded) {
        Q_EMIT pageFinished(address);
        const QString script = JsInjectUtils::getInjectScript();
        if (!script.isEmpty()) {
            evaluateJavascript(script, false);
        }
    } else if (status == kLoadFailed) {
        qCCritical(lcApp).noquote() << "errorCode: " << errorCode << "  errorDesc: " << errorString;
        if (!HostPlatform::isAndroid() && isIgnoredLoadError(errorCode)) {
            return;
        }
        if (!m_loadError) {
            m_loadError = true;
            Q_EMIT loadErrorChanged();
        }
    }
}

void BrowserWidgetState::retry()
{
    if (m_loadError) {
        m_loadError = false;
        Q_EMIT loadErrorChanged();
    }
    Q_EMIT reloadRequested();
}

void BrowserWidgetState::evaluateJavascript(const QString &script, bool loggable)
{
    if (!m_view) {
        return;
    }
    if (loggable) {
        qCDebug(lcApp).noquote() << "jsStr:" << script;
    } else {
        qCDebug(lcApp).noquote() << "jsStr: (" << script.size() << "characters, not logged )";
    }
    const bool ok = QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script));
    if (ok) {
        qCDebug(lcApp) << "evaluateJavascript success";
    } else {
        qCDebug(lcApp) << "evaluateJavascript error: the view does not run scripts";
    }
}

void BrowserWidgetState::notifyJsPassive(const QString &callbackName, const QString &replyText)
{
    QZJsBridge::notifyJsPassive(this, callbackName, replyText);
}

void BrowserWidgetState::sendJSMessage(const QString &detail)
{
    QZJsBridge::execJsFunction(this, detail);
}

void BrowserWidgetState::sendCollectionUpdate(qint64 feedId, bool isCollection, qint64 collectionCount)
{
    sendJSMessage(QZJsBridge::collectionUpdateDetail(feedId >= 0 ? std::optional<qint64>(feedId) : std::nullopt,
        isCollection, collectionCount >= 0 ? std::optional<qint64>(collectionCount) : std::nullopt));
}

void BrowserWidgetState::reload()
{
    if (m_view) {
        QMetaObject::invokeMethod(m_view, "reload");
    }
}

void BrowserWidgetState::onMessage(const QString &message)
{
    qCDebug(lcApp) << "callHandler: " << message.size() << "characters";
    m_bridge->handlerJsRequest(message);
}
