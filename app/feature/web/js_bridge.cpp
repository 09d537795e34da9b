/*
 * Turns the text a page posts into a call of a registered action, and turns answers and events
 * back into script text run in a browser. handlerJsRequest parses the message, checks the callback
 * name, looks the handler up in m_actions and passes on a JsCall whose reply leads through
 * replyText to notifyJsPassive. The static overloads work on a given browser, the others on the
 * one bound by setUpBrowser. Actions must be registered before messages arrive, or their messages
 * are dropped.
 */
#include "feature/web/js_bridge.h"

#include "common/net/json_reply.h"
#include "common/utils/log.h"
#include "common/widgets/video/qz_video_globals.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_native_actions.h"
#include "model/web/js_request_bean.h"

#include <QRegularExpression>

using nlohmann::ordered_json;

QZJsBridge::QZJsBridge(QObject *parent)
    : QObject(parent)
{
}

QZJsBridge::~QZJsBridge() = default;

void QZJsBridge::registerNativeActions()
{
    registerAction(QStringLiteral("share"), std::make_unique<ShareNativeAction>());
    registerAction(QStringLiteral("previewImagePage"), std::make_unique<PreviewImgNativeAction>());
    registerAction(QStringLiteral("onSelect"), std::make_unique<SelectAction>());
    registerAction(QStringLiteral("collection"), std::make_unique<CollectionAction>());
    registerAction(QStringLiteral("getInfo"), std::make_unique<GetInfoAction>());
    registerAction(QStringLiteral("previewImagesPage"), std::make_unique<PreviewImgsNativeAction>());
}

void QZJsBridge::registerAction(const QString &handler, std::unique_ptr<JsCallNativeAction> action)
{
    // A second action under the same name replaces and destroys the first.
    m_actions[handler] = std::move(action);
}

QStringList QZJsBridge::handlerNames() const
{
    // The names come in the map's sorted order, not in the order of registration.
    QStringList names;
    for (const auto &entry : m_actions) {
        names << entry.first;
    }
    return names;
}

void QZJsBridge::setUpBrowser(BrowserWidgetState *browser)
{
    // Held as a QPointer: the bridge does not own the browser, and the binding reads as null once
    // the browser is destroyed.
    m_browser = browser;
}

// "app.onReply" passes; an empty name, "app." and "f()" do not, since every part between dots
// needs at least one character and parentheses are not in the set. Names over 256 characters are
// refused before the pattern runs.
bool QZJsBridge::isCallbackName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return name.size() <= 256 && pattern.match(name).hasMatch();
}

void QZJsBridge::handlerJsRequest(const QString &message)
{
    JsRequestBean request;
    try {
        // Any page can post here: a message nested too deep must not overflow the stack.
        const ordered_json json = JsonReply::parse(message.toUtf8());
        if (json.is_discarded()) {
            qCDebug(lcApp) << "callHandler: unreadable message dropped";
            return;
        }
        // Decoding stays inside the try as well, so that a message of valid JSON but the wrong
        // shape is dropped and does not throw into the signal's caller.
        request = JsRequestBean::fromJson(json);
    } catch (const std::exception &) {
        qCDebug(lcApp) << "callHandler: unreadable message dropped";
        return;
    }
    const QString handler = request.handlerText();
    if (handler.isEmpty()) {
        return;
    }
    const QString callback = request.callbackText();
    // The name is pasted into a script that runs in the page: anything but a plain function name
    // or path could run code of the page's choosing with the answer (the login token) in reach.
    if (!callback.isEmpty() && !isCallbackName(callback)) {
        qCInfo(lcApp) << "callHandler: callback name refused for" << handler;
        return;
    }
    // Answered by the network check alone: it has no entry in m_actions, so it must be caught
    // before the lookup, and its callback is not run.
    if (handler == QLatin1String("playVideo")) {
        Q_EMIT dispatched(handler);
        QZVideoGlobals::checkNet();
        return;
    }
    const auto it = m_actions.find(handler);
    if (it == m_actions.end()) {
        return;
    }
    // The answer goes to the browser that asked, even when another one was bound since.
    QPointer<BrowserWidgetState> asking = m_browser;
    JsCall call;
    call.params = request.paramsMap();
    call.callbackName = callback;
    call.browser = asking;
    // An action may keep this and answer long after the function has returned, so browser and name
    // are captured by value. If the browser is gone by then, the pointer is null and the answer is
    // dropped.
    call.reply = [asking, callback](ordered_json data, int status) {
        notifyJsPassive(asking.data(), callback, replyText(data, status));
    };
    Q_EMIT dispatched(handler);
    // Catches only what exec throws directly; an exception inside a coroutine that exec starts
    // goes to that coroutine's task instead.
    try {
        it->second->exec(std::move(call));
    } catch (const std::exception &e) {
        // A value of the wrong kind in the parameters: the call is dropped.
        qCDebug(lcApp) << "callHandler: request dropped:" << handler << e.what();
    }
}

void QZJsBridge::notifyJsPassive(BrowserWidgetState *browser, const QString &callbackName, const QString &replyText)
{
    // The name is checked again because this is also reached without handlerJsRequest. With the
    // name "cb" and the text {"status":200,"data":{}} the page runs cb({"status":200,"data":{}}).
    if (!browser || callbackName.isEmpty() || !isCallbackName(callbackName)) {
        return;
    }
    browser->evaluateJavascript(
        QStringLiteral("javascript:") + callbackName + QLatin1Char('(') + replyText + QLatin1Char(')'), false);
}

void QZJsBridge::notifyJsPassive(const QString &callbackName, const QString &replyText)
{
    notifyJsPassive(m_browser.data(), callbackName, replyText);
}

void QZJsBridge::execJsFunction(BrowserWidgetState *browser, const QString &detail)
{
    if (!browser) {
        return;
    }
    // The detail is pasted in as source text, so it must already be a valid object literal, as
    // collectionUpdateDetail makes it.
    browser->evaluateJavascript(QStringLiteral("document.dispatchEvent(new CustomEvent('")
        + QStringLiteral("collectionUpdate") + QStringLiteral("', {detail:") + detail + QStringLiteral("}));"));
}

void QZJsBridge::execJsFunction(const QString &detail)
{
    execJsFunction(m_browser.data(), detail);
}

QString QZJsBridge::replyText(const ordered_json &data, int status)
{
    ordered_json reply = ordered_json::object();
    reply["status"] = status;
    // Null data becomes an empty object, so a page can read fields of "data" without a null check:
    // null with 503 gives {"status":503,"data":{}}.
    reply["data"] = data.is_null() ? ordered_json::object() : data;
    // Invalid UTF-8 is replaced by the substitute character; the default handler would throw.
    return QString::fromStdString(reply.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

ordered_json QZJsBridge::shareCallbackData(const QString &channel)
{
    ordered_json data = ordered_json::object();
    data["channel"] = channel.toStdString();
    return data;
}

int QZJsBridge::shareStatus(std::optional<bool> result)
{
    return result ? (*result ? 200 : 500) : 503;
}

QString QZJsBridge::collectionUpdateDetail(
    std::optional<qint64> feedId, std::optional<bool> isCollection, std::optional<qint64> collectionCount)
{
    const auto number = [](std::optional<qint64> v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    const QString flag
        = isCollection ? (*isCollection ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
    // The three values go in with one arg call. Feed 5, no flag and count 0 give "{feed_id: 5,
    // isCollection: null, collectionCount: 0}".
    return QStringLiteral("{feed_id: %1, isCollection: %2, collectionCount: %3}")
        .arg(number(feedId), flag, number(collectionCount));
}
