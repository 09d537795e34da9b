#include "feature/test_pages/test_web_js_page_state.h"

#include "common/config/app_config.h"
#include "common/platform/host_platform.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/web/js_inject_utils.h"

#include <QUrl>

WebJsOpenAction webJsOpenAction(const QString &typed, bool isIOS)
{
    WebJsOpenAction action;
    if (typed.isEmpty()) {
        action.toast = QStringLiteral("请输入合法url");
        return action;
    }
    if (typed.startsWith(QLatin1String("local:"))) {
        if (isIOS) {
            action.toast = QStringLiteral("iOS cannot load local assets");
        } else {
            action.openWeb = true;
            action.webUrl = typed;
            action.webTitle = QStringLiteral("jsBridge");
        }
    } else if (typed.startsWith(QLatin1String("http:")) || typed.startsWith(QLatin1String("https:"))) {
        action.openWeb = true;
        action.webUrl = typed;
    }
    if (typed.startsWith(QLatin1String("zorvanlu:"))) {
        action.appLink = typed;
    }
    return action;
}

TestWebJsPageState::TestWebJsPageState(QObject *parent)
    : QObject(parent)
{
}

void TestWebJsPageState::openWebView(QObject *context)
{
    const WebJsOpenAction action = webJsOpenAction(_url, HostPlatform::isIOS());
    if (!action.toast.isEmpty()) {
        QZToastUtils::showToast(context, action.toast);
    }
    if (action.openWeb) {
        Q_EMIT webViewRequested(action.webUrl, action.webTitle);
    }
    if (!action.appLink.isEmpty()) {
        Q_EMIT appLinkRequested(action.appLink);
    }
}

void TestWebJsPageState::injectScript(QObject *context)
{
    if (_script.isEmpty()) {
        QZToastUtils::showToast(context, QStringLiteral("js脚本不能为空"));
        return;
    }
    // A typed script runs in every page: only a test build takes one.
    if (!AppConfig::forTest()) {
        return;
    }
    JsInjectUtils::setInjectScript(_script);
    QZToastUtils::showToast(context, QStringLiteral("注入成功，打开webview调试"));
}

void TestWebJsPageState::injectScriptUrl(QObject *context)
{
    if (_script.isEmpty()) {
        QZToastUtils::showToast(context, QStringLiteral("url不能为空"));
        return;
    }
    const QUrl address(_script, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        QZToastUtils::showToast(context, QStringLiteral("仅支持https地址"));
        return;
    }
    if (!AppConfig::forTest()) {
        return;
    }
    JsInjectUtils::downloadJsAndSaveLocal(_script);
    QZToastUtils::showToast(context, QStringLiteral("注入成功，打开webview调试"));
}
