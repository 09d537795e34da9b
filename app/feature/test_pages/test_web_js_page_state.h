#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What "打开 webview " does with the typed text.
struct WebJsOpenAction {
    QString toast;
    QString webUrl; // open in the in-app browser when not empty
    QString webTitle;
    QString appLink; // hand to the app's link handler when not empty
    bool openWeb = false;
};
WebJsOpenAction webJsOpenAction(const QString &typed, bool isIOS);

// The web and page-script tester: open an address, replace the injected script with a typed one
// or with one fetched from an https address. The script and script-address fields share one value.
class TestWebJsPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url MEMBER _url NOTIFY changed)
    Q_PROPERTY(QString script MEMBER _script NOTIFY changed)

public:
    explicit TestWebJsPageState(QObject *parent = nullptr);

    Q_INVOKABLE void openWebView(QObject *context);
    Q_INVOKABLE void injectScript(QObject *context);
    Q_INVOKABLE void injectScriptUrl(QObject *context);

Q_SIGNALS:
    void changed();
    void webViewRequested(const QString &url, const QString &title);
    void appLinkRequested(const QString &link);

private:
    QString _url;
    QString _script;
};
