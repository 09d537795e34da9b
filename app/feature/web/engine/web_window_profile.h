#pragma once

#include <QObject>
#include <QQmlWebChannel>
#include <QQuickWebEngineProfile>
#include <QWebEngineCertificateError>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The browser profile of the web-view windows and embedded browsers: stored, so sign-ins on the
// service's pages survive a window, with the user-agent suffix and the app's own link scheme
// (PcWebWindowSupport filters the navigations).
class WebWindowProfile : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)

public:
    static WebWindowProfile *instance();
    static WebWindowProfile *create(QQmlEngine *, QJSEngine *);

    QQuickWebEngineProfile *profile();

    // The channel of an embedded browser's page bridge, owned by `owner`: its one object is the
    // browser's endpoint, "callHandler".
    Q_INVOKABLE QQmlWebChannel *bridgeChannel(QObject *endpoint, QObject *owner);

    // Besides the engine's own verdict, only the build's extra authority is trusted
    // (PcWebWindowSupport::answerRefusedCertificate).
    Q_INVOKABLE void certificateError(const QWebEngineCertificateError &error);

    // Makes the app's own link scheme known to the browser engine, so navigations to its links are
    // ordinary navigations that reach the filter; without it the engine drops them silently. The
    // engine accepts schemes until its first profile exists: this runs when the library loads.
    static void registerUrlSchemes();
    static bool appLinkSchemeRegistered();

private:
    WebWindowProfile() = default;
    QQuickWebEngineProfile *m_profile = nullptr;
};
