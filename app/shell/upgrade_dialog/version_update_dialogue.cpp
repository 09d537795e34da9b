/*
 * Shows the upgrade dialogue and turns taps, back and closing into one integer answer for the
 * caller's callback. show() builds a VersionUpdateContent, publishes it as the singleton's current
 * content for the view, opens the route and waits for its result. The content holds the data and
 * the route; an optional dialogue completes the route on an answer, a compulsory one stays open.
 */
#include "shell/upgrade_dialog/version_update_dialogue.h"

#include "common/network_state/network_utils.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "shell/upgrade/version_update_layout.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <qcorosignal.h>

namespace {
constexpr auto kContentFile = "qrc:/qt/qml/App/shell/upgrade_dialog/VersionUpdateContentView.qml";
}

VersionUpdateContent::VersionUpdateContent(
    UpgradeDialogData data, bool isWifi, double screenW, std::function<void(int)> callback, QObject *parent)
    : QObject(parent)
    , m_data(std::move(data))
    , m_isWifi(isWifi)
    , m_callback(std::move(callback))
{
    const VersionUpdateLayout::Buttons buttons = VersionUpdateLayout::buttons(screenW);
    m_buttonWidth = buttons.width;
    m_buttonGap = buttons.gap;
}

void VersionUpdateContent::setRoute(QZRouteResult *route)
{
    m_route = route;
}

// The number ends up in AppUpgradeNotifier::answer, which casts it to UpdateDialogBtnType, so the
// values of both enums must agree.
void VersionUpdateContent::answer(Answer value)
{
    if (m_callback) {
        m_callback(int(value));
    }
}

void VersionUpdateContent::tapUpdate()
{
    if (m_data.compulsory) {
        answer(ForceUpdate);
        return;
    }
    // A finished route ignores further taps, so a double tap answers once.
    if (m_route && !m_route->done()) {
        // The completion function gets its own copy of the callback and does not touch this
        // object, which belongs to the dialogue's view and may go with it.
        const auto callback = m_callback;
        m_route->complete(true, [callback] {
            if (callback) {
                callback(int(NormalUpdate));
            }
        });
    }
}

void VersionUpdateContent::tapNotNow()
{
    if (m_data.compulsory) {
        return;
    }
    if (m_route && !m_route->done()) {
        const auto callback = m_callback;
        m_route->complete(true, [callback] {
            if (callback) {
                callback(int(DoNotUpdate));
            }
        });
    }
}

// Returns false when a compulsory dialogue refuses to close. Otherwise it counts as a decline, and
// a route already done gives no second answer.
bool VersionUpdateContent::back()
{
    if (m_data.compulsory) {
        return false;
    }
    if (m_route && !m_route->done()) {
        answer(DoNotUpdate);
        m_route->complete(false);
    }
    return true;
}

void VersionUpdateContent::closedByIcon()
{
    answer(DoNotUpdate);
}

VersionUpdateDialogue *VersionUpdateDialogue::instance()
{
    static VersionUpdateDialogue *dialogue = new VersionUpdateDialogue;
    return dialogue;
}

VersionUpdateDialogue *VersionUpdateDialogue::create(QQmlEngine *, QJSEngine *)
{
    VersionUpdateDialogue *dialogue = instance();
    // Keeps the QML engine from deleting the C++ singleton.
    QQmlEngine::setObjectOwnership(dialogue, QQmlEngine::CppOwnership);
    return dialogue;
}

QCoro::Task<void> VersionUpdateDialogue::show(
    QObject *context, UpgradeDialogData data, std::function<void(int)> callback)
{
    const bool wifi = co_await NetworkUtils::isWifi();
    QQuickWindow *window = QZOverlay::windowOf(context);
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    // A context created outside QML has no engine of its own, so its window's engine is tried
    // next.
    if (!engine && window) {
        engine = qmlEngine(window);
    }
    if (!engine) {
        qCCritical(lcApp) << "upgrade dialogue: no view to show it in";
        co_return;
    }
    const double screenW = GlobalScreenUtils::screenW() > 0 ? GlobalScreenUtils::screenW() : qzScreenWidthFor(context);
    auto *content = new VersionUpdateContent(std::move(data), wifi, screenW, callback);
    QQmlEngine::setObjectOwnership(content, QQmlEngine::CppOwnership);
    // The component is a child of the content, so deleting the content on a failure below removes
    // both. Until setParent(entry) nothing else owns them.
    auto *component = new QQmlComponent(engine, QUrl(QString::fromLatin1(kContentFile)), content);
    if (!component->isReady()) {
        qCCritical(lcApp).noquote() << "upgrade dialogue:" << component->errorString();
        delete content;
        co_return;
    }
    VersionUpdateDialogue *self = instance();
    // Published before the dialogue is created, so that the view finds its content while it loads.
    self->m_current = content;
    Q_EMIT self->currentChanged();

    QZNormalDialogueOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.clipRectRadius = 0;
    std::function<void(int)> answer = callback;
    // Captures the callback alone, not the content, whose lifetime ends with the view.
    options.closeCallBack = [answer] {
        if (answer) {
            answer(int(VersionUpdateContent::DoNotUpdate));
        }
    };
    QZRouteResult *route = QZDialogue::qzNormalDialogue(component, !content->compulsory(), context, options);
    content->setRoute(route);
    QObject *entry = route->entry();
    if (!entry) {
        qCCritical(lcApp) << "upgrade dialogue: no window to show it in";
        delete content;
        co_return;
    }
    // The content lives as long as the dialogue's view.
    content->setParent(entry);
    // The content may be gone after this wait, so only its address is compared below. A newer
    // dialogue may have taken its place by then and must stay current.
    const QVariant result = co_await awaitRouteResult(route);
    Q_UNUSED(result)
    if (self->m_current == content) {
        self->m_current = nullptr;
        Q_EMIT self->currentChanged();
    }
}
