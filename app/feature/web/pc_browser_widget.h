#pragma once

#include "common/config/app_version.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

// A web-view window that could not be made.
struct WebWindowError {
    QString message;
};

// Opens a separate web-view window of 1400 x 900 (smaller where the screen's free area is, placed
// inside it) with a 30-high title bar: the theme's brightness,
// the user-agent suffix " lumozol/2.8.0", the address loaded, the page script injected at the
// creation of every document, and navigations filtered (only http(s) loads; links of the app's
// own scheme go to the link handler). Completes once the window is up; it lives until the user
// closes it. Failures throw WebWindowError, also for an address that is not http(s): a
// "javascript:" address would run in the empty first document.
QCoro::Task<QQuickWindow *> openNewPcWebWindow(std::optional<QString> title, QString url);
// The same for callers that do not wait: a window that could not be made is only logged.
void openNewPcWebWindowDetached(std::optional<QString> title, QString url);

// What the web-view windows share: the navigation filter, the certificate rule and the window's
// measures. QML of the window binds to it; the browser profile lives in the engine's module.
class PcWebWindowSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int windowWidth MEMBER m_windowWidth CONSTANT)
    Q_PROPERTY(int windowHeight MEMBER m_windowHeight CONSTANT)
    Q_PROPERTY(int minimumWidth MEMBER m_minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight MEMBER m_minimumHeight CONSTANT)
    Q_PROPERTY(int titleBarHeight MEMBER m_titleBarHeight CONSTANT)

public:
    static constexpr auto kUserAgentSuffix = AppVersion::userAgentSuffix;
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 300;
    static constexpr int kTitleBarHeight = 30;

    // How long after a press in its window a page may hand over an app link.
    static constexpr int kGestureMs = 5000;

    static PcWebWindowSupport *instance();
    static PcWebWindowSupport *create(QQmlEngine *, QJSEngine *);

    // The page's declared colour scheme (its "color-scheme" meta, else its root's style), read after
    // each load; and whether that asks for a dark background: "dark" without "light".
    Q_INVOKABLE static QString colorSchemeScript();
    Q_INVOKABLE static bool asksForDark(const QVariant &scheme);

    // A window's frame on a screen whose free area is `available`. With the main window's frame
    // `mainFrame` it opens as a desktop opens a second window, not over the first: moved
    // kCascade down and towards the side with more room, as far as the area lets it, so that the
    // main window's title bar and a side of its pages stay in sight; centred without one.
    static QRect windowFrame(const QRect &available, const QRect &mainFrame = QRect());
    static constexpr int kCascade = 40;

    // True for an address the web views may load: http or https with a host.
    static bool isWebAddress(const QString &url);

    // The navigation filter: http and https load; everything else is refused. An address of the
    // app's own scheme is announced (appLinkFound) for the shell's link handler only when the user
    // pressed a mouse button or a key in the page's window within kGestureMs, and only once per
    // press, so a page can neither open screens by itself nor a burst of them. `view` is the web
    // view asking (its address tells whether the page is one of the service's own); none counts
    // as a page outside the service.
    Q_INVOKABLE bool acceptNavigation(const QUrl &url, QObject *view = nullptr, bool mainFrame = true);
    // Certificates: only an authority the build is configured to trust in addition to the system's
    // (setting "network/extra_ca_file") is accepted besides the engine's own verdict. Whether
    // `chain` (leaf first) verifies for `host` against that authority.
    static bool trustedByExtraAuthority(const QList<QSslCertificate> &chain, const QString &host);
    // The certificate rule for a certificate the browser engine refused itself: only one of an
    // unknown authority (`unknownAuthority`) that the extra authority vouches for is accepted; a
    // refusal is logged.
    static bool acceptsRefusedCertificate(
        bool unknownAuthority, const QUrl &url, const QList<QSslCertificate> &chain, const QString &description);
    // The answer to the engine's certificate error (both web views hand theirs to
    // WebWindowProfile::certificateError, whose whole body is this call): reads the error, asks the
    // rule and accepts or rejects it. `Error` is the engine's QWebEngineCertificateError; as only the
    // engine makes those, a type with the same members runs this without the engine beneath it, where
    // the leak check sees what runs here (the engine's own frames are left to the suppressions).
    template <class Error> static void answerRefusedCertificate(Error error);
    // The answer to a load of the app's own link scheme (the engine's scheme handler, whose whole body
    // is this call): refused, nothing is fetched. `Job` is the engine's QWebEngineUrlRequestJob, or a
    // type with its members, as above.
    template <class Job> static void refuseAppSchemeLoad(Job *job);
    Q_INVOKABLE void windowClosed(QObject *window);
    // Opens a window without waiting (the placeholder view of the pages that embed a browser).
    Q_INVOKABLE void openWindow(const QString &title, const QString &url);
    // The browser engine hands addresses of schemes it does not know to the desktop's URL
    // handlers; links of the app's own scheme come back here and go through the filter.
    Q_INVOKABLE void openExternalUrl(const QUrl &url);

    // No remote debugging port: the variable and the engine flags that would open one are removed
    // from the environment and the command line. Must run before the engine starts.
    static void disableRemoteDebugging(int &argc, char **argv);
    static QByteArray withoutRemoteDebugging(const QByteArray &flags);

    // The engine that builds the windows; by default the one of the application-wide context.
    static void setEngine(QQmlEngine *engine);

Q_SIGNALS:
    void navigationDecided(const QUrl &url, bool accepted);
    // A page navigated to a link of the app's own scheme (fully encoded text) after a user's
    // press; `fromServicePage` when the page's main frame is on the service's web domain.
    void appLinkFound(const QString &link, bool fromServicePage);

private:
    PcWebWindowSupport() = default;
    const int m_windowWidth = kWidth;
    const int m_windowHeight = kHeight;
    const int m_minimumWidth = kMinimumWidth;
    const int m_minimumHeight = kMinimumHeight;
    const int m_titleBarHeight = kTitleBarHeight;
};

template <class Error> void PcWebWindowSupport::answerRefusedCertificate(Error error)
{
    const bool unknownAuthority = error.type() == Error::CertificateAuthorityInvalid;
    if (acceptsRefusedCertificate(unknownAuthority, error.url(), error.certificateChain(), error.description())) {
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

template <class Job> void PcWebWindowSupport::refuseAppSchemeLoad(Job *job)
{
    job->fail(Job::RequestDenied);
}
