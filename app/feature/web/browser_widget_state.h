#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QZJsBridge;

// The "callHandler" channel object a page talks to: its one method takes the page's message text.
// Nothing else of the application is reachable through the channel.
class JsChannelEndpoint : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString &message);

Q_SIGNALS:
    void messageReceived(const QString &message);
};

// The embedded browser's state: the configured address, the load-error flag, the page bridge and
// the navigation rule, for the QML view (BrowserWidget) that holds the web engine view. Answers of
// the bridge run in this browser only.
class BrowserWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // The web engine view (set by the QML view; cleared when it goes).
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool loadError READ loadError NOTIFY loadErrorChanged)
    // The one object of the channel that carries the page's messages, "callHandler". The channel
    // itself is made by the browser engine's library (WebWindowProfile.bridgeChannel), so this
    // library does not load the channel's.
    Q_PROPERTY(QObject *channelEndpoint READ channelEndpoint CONSTANT)
    // The scripts that give the page its "callHandler" object.
    Q_PROPERTY(QString pageChannelScript READ pageChannelScript CONSTANT)
    Q_PROPERTY(QString bridgeWorldScript READ bridgeWorldScript CONSTANT)
    Q_PROPERTY(int bridgeWorldId READ bridgeWorldId CONSTANT)

public:
    // The script world of the channel's transport, apart from the page's own scripts.
    static constexpr int kBridgeWorld = 11;

    explicit BrowserWidgetState(QObject *parent = nullptr);
    ~BrowserWidgetState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QObject *view() const { return m_view.data(); }
    void setView(QObject *view);
    bool loadError() const { return m_loadError; }
    QObject *channelEndpoint() const { return m_endpoint; }
    QZJsBridge *bridge() const { return m_bridge; }
    QString pageChannelScript() const;
    QString bridgeWorldScript() const;
    int bridgeWorldId() const { return kBridgeWorld; }

    // The address the view shows now.
    QUrl currentUrl() const;

    // Navigation rule: http and https load; a link of the app's own scheme goes to the link
    // handler; anything else is refused.
    Q_INVOKABLE bool acceptNavigation(const QUrl &url, bool mainFrame = true);
    // The address the view loads: `url` when it is http(s), else nothing (a "javascript:" address
    // would run in the empty first document, which no navigation rule sees).
    Q_INVOKABLE QString loadAddress() const;
    // The view's load state changed (status as WebEngineView's LoadStatus); handled on the next
    // turn of the event loop.
    Q_INVOKABLE void loadingChanged(int status, const QUrl &url, int errorCode, const QString &errorString);
    // The blank view's retry.
    Q_INVOKABLE void retry();

    // Runs `script` in the page. `loggable` false keeps the text out of the log (answers carry the
    // user's facts).
    Q_INVOKABLE void evaluateJavascript(const QString &script, bool loggable = true);
    Q_INVOKABLE void notifyJsPassive(const QString &callbackName, const QString &replyText);
    // The page event "collectionUpdate" with this detail (an object literal made by the bridge).
    void sendJSMessage(const QString &detail);
    // The same from the item's favourite state; a negative id or count counts as absent.
    Q_INVOKABLE void sendCollectionUpdate(qint64 feedId, bool isCollection, qint64 collectionCount);
    Q_INVOKABLE void reload();

    // Whether a load error with this code leaves the page as it is (a cancelled or replaced load).
    static bool isIgnoredLoadError(int code);

Q_SIGNALS:
    void urlChanged();
    void viewChanged();
    void loadErrorChanged();
    void pageStarted(const QString &url);
    void pageFinished(const QString &url);
    // After a retry of a failed load.
    void reloadRequested();

private:
    void onMessage(const QString &message);
    void applyLoadingChange(int status, const QUrl &url, int errorCode, const QString &errorString);

    QString m_url;
    QPointer<QObject> m_view;
    bool m_loadError = false;
    JsChannelEndpoint *m_endpoint;
    QZJsBridge *m_bridge;
};
