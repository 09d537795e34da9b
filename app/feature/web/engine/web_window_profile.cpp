#include "feature/web/engine/web_window_profile.h"

#include "common/config/app_link_scheme.h"
#include "common/utils/log.h"
#include "feature/web/pc_browser_widget.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Loads of the app's own scheme never fetch anything: a page navigating to such a link is handled by
// the navigation filter, and any other load of it (a frame, an image) simply fails.
class AppLinkSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // Only the call: the engine is beneath it (see certificateError).
    void requestStarted(QWebEngineUrlRequestJob *job) override { PcWebWindowSupport::refuseAppSchemeLoad(job); }
};

// The library is loaded on the first import of its module, before any of its profiles can exist.
void registerOnLoad()
{
    WebWindowProfile::registerUrlSchemes();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerOnLoad)

void WebWindowProfile::registerUrlSchemes()
{
    if (appLinkSchemeRegistered()) {
        return;
    }
    QWebEngineUrlScheme scheme { QByteArray(kAppLinkScheme) };
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool WebWindowProfile::appLinkSchemeRegistered()
{
    return !QWebEngineUrlScheme::schemeByName(QByteArray(kAppLinkScheme)).name().isEmpty();
}

WebWindowProfile *WebWindowProfile::instance()
{
    static WebWindowProfile *profile = new WebWindowProfile;
    return profile;
}

WebWindowProfile *WebWindowProfile::create(QQmlEngine *, QJSEngine *)
{
    WebWindowProfile *profile = instance();
    QQmlEngine::setObjectOwnership(profile, QQmlEngine::CppOwnership);
    return profile;
}

QQmlWebChannel *WebWindowProfile::bridgeChannel(QObject *endpoint, QObject *owner)
{
    auto *channel = new QQmlWebChannel(owner);
    if (endpoint) {
        channel->registerObject(QStringLiteral("callHandler"), endpoint);
    }
    return channel;
}

QQuickWebEngineProfile *WebWindowProfile::profile()
{
    if (!m_profile) {
        if (!appLinkSchemeRegistered()) {
            qCCritical(lcApp) << "web window: the app link scheme is unknown to the browser engine;"
                                 " app links in pages will be dropped";
        }
        m_profile = new QQuickWebEngineProfile(this);
        m_profile->setStorageName(QStringLiteral("webview_window"));
        m_profile->setHttpUserAgent(
            m_profile->httpUserAgent() + QString::fromLatin1(PcWebWindowSupport::kUserAgentSuffix));
        // The engine hands addresses of schemes it does not know to the desktop's URL handlers.
        QDesktopServices::setUrlHandler(
            QString::fromLatin1(kAppLinkScheme), PcWebWindowSupport::instance(), "openExternalUrl");
        m_profile->installUrlSchemeHandler(QByteArray(kAppLinkScheme), new AppLinkSchemeHandler(this));
    }
    return m_profile;
}

void WebWindowProfile::certificateError(const QWebEngineCertificateError &error)
{
    // Only the call: the browser engine is beneath this function, and the leak check leaves every
    // stack with an engine frame to the suppressions. What answers runs without the engine in the
    // tests (tst_web_bridge), where a leak of it is reported.
    PcWebWindowSupport::answerRefusedCertificate(error);
}
