#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class BrowserWidgetState;

// One call of a page to the application, as an action sees it. `reply` answers the page that
// asked (and no other): it runs the call's callback function with {"status":..,"data":..}.
struct JsCall {
    nlohmann::ordered_json params;
    QString callbackName;
    QPointer<BrowserWidgetState> browser;
    std::function<void(nlohmann::ordered_json data, int status)> reply;
};

// One handler of the page bridge.
class JsCallNativeAction
{
public:
    virtual ~JsCallNativeAction() = default;
    virtual void exec(JsCall call) = 0;
};

// The page bridge of the embedded browser: decodes the page's "callHandler" messages, hands each
// to the action registered under its handler name and sends answers and page events back into
// the page. A message is dropped without an answer when it can not be read, names no or an
// unknown handler, or names a callback that is not a plain function name or dotted path.
class QZJsBridge : public QObject
{
    Q_OBJECT

public:
    explicit QZJsBridge(QObject *parent = nullptr);
    ~QZJsBridge() override;

    // The six actions: share, previewImagePage, onSelect, collection, getInfo, previewImagesPage.
    void registerNativeActions();
    void registerAction(const QString &handler, std::unique_ptr<JsCallNativeAction> action);
    QStringList handlerNames() const;

    void setUpBrowser(BrowserWidgetState *browser);
    BrowserWidgetState *browser() const { return m_browser.data(); }

    void handlerJsRequest(const QString &message);
    // Runs "<callbackName>(<replyText>)" in the bound browser; nothing without one or when the
    // name is not a plain function name or dotted path.
    void notifyJsPassive(const QString &callbackName, const QString &replyText);
    // Dispatches the page event "collectionUpdate" with `detail` (an object literal).
    void execJsFunction(const QString &detail);

    // {"status":<status>,"data":<data>}, compact.
    static QString replyText(const nlohmann::ordered_json &data, int status);
    // How a share the page asked for ended, as the page is told: the data {"channel": <sub-channel
    // id>} and the status 200 (done), 500 (failed) or 503 (the sheet closed without a choice).
    static nlohmann::ordered_json shareCallbackData(const QString &channel);
    static int shareStatus(std::optional<bool> result);
    // "{feed_id: 1, isCollection: true, collectionCount: 3}"; absent values as null.
    static QString collectionUpdateDetail(
        std::optional<qint64> feedId, std::optional<bool> isCollection, std::optional<qint64> collectionCount);
    // A JavaScript identifier or a dotted path of identifiers (letters, digits, "_" and "$").
    static bool isCallbackName(const QString &name);
    static void notifyJsPassive(BrowserWidgetState *browser, const QString &callbackName, const QString &replyText);
    static void execJsFunction(BrowserWidgetState *browser, const QString &detail);

Q_SIGNALS:
    // A message was handed to an action (for tests and logs): its handler name.
    void dispatched(const QString &handler);

private:
    QPointer<BrowserWidgetState> m_browser;
    std::map<QString, std::unique_ptr<JsCallNativeAction>> m_actions;
};
