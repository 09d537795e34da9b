/*
 * Builds modal dialogues: it measures the buttons and text up front, passes the numbers to a QML
 * view as properties, and returns a route that later carries the result. The view and its route
 * are tied together, so finishing the route removes the view. The QML entry points turn a script
 * object into the option structs, call the C++ functions and mark the route as handed to QML,
 * which decides who frees it. The views report taps back to the singleton, which completes the
 * route and lets the action run afterwards.
 */
#include "qz_dialogue.h"

#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {
constexpr double kLabelMaxWidth = 400;
// Taken off the screen width before the buttons are fitted, and off the window width before the
// content text is measured.
constexpr double kRowMargins = 120;
constexpr double kMinButtonWidth = 100;
constexpr double kMinGap = 10;
constexpr double kContentSpacing = 25;

QVariantMap layoutToMap(const DialogueButtonLayout &layout)
{
    return {
        { QStringLiteral("fontSize"), layout.fontSize },
        { QStringLiteral("labelWidth"), layout.labelWidth },
        { QStringLiteral("padding"), layout.padding },
        { QStringLiteral("gap"), layout.gap },
        { QStringLiteral("buttonWidth"), layout.buttonWidth },
    };
}
} // namespace

double measureDialogueLabel(const QString &text, double fontSize)
{
    return calculateTextWidth(text, fontSize, kLabelMaxWidth, QFont::Normal);
}

DialogueButtonLayout dialogueButtonLayout(const QString &mainText, const std::optional<QString> &cancelText,
    double screenWidth, const TextWidthMeasure &measure)
{
    DialogueButtonLayout layout;
    layout.labelWidth = measure(mainText, 14);
    if (!cancelText) {
        // A single button gets the wide padding and no gap: a label of 50 gives 50 + 2 * 40 = 130.
        layout.padding = 40;
        layout.buttonWidth = std::max(layout.labelWidth + 2 * layout.padding, kMinButtonWidth);
        return layout;
    }
    layout.labelWidth = std::max(layout.labelWidth, measure(*cancelText, 14));
    // On a screen 375 wide, labels of 56 leave 375 - 120 - 112 = 143 and stay at size 14, while
    // labels of 80 leave 95, below 100, so both are measured again at size 12.
    if (screenWidth - kRowMargins - 2 * layout.labelWidth < kMinButtonWidth) {
        layout.labelWidth = std::max(measure(mainText, 12), measure(*cancelText, 12));
        layout.fontSize = 12;
    }
    layout.padding = layout.fontSize == 12 ? 10 : 20;
    layout.buttonWidth = std::max(layout.labelWidth + 2 * layout.padding, kMinButtonWidth);
    // A third of the width the two buttons leave over: with 375 and two buttons of 100 that is 55
    // / 3, about 18.3. When little or nothing is left, the minimum of 10 holds.
    layout.gap = std::max(kMinGap, (screenWidth - kRowMargins - 2 * layout.buttonWidth) / 3);
    return layout;
}

double dialogueContentMaxHeight(double screenHeight)
{
    return 0.6 * screenHeight - 150;
}

bool dialogueContentScrolls(double textHeight, double screenHeight)
{
    // For a screen height of 800 the limit is 330, so a text of 305 still fits with its spacing
    // and anything taller scrolls.
    return textHeight + kContentSpacing > dialogueContentMaxHeight(screenHeight);
}

double dialogueContentTextHeight(const QString &text, double windowWidth)
{
    return calculateTextHeight(text, 16, QFont::Normal, windowWidth - kRowMargins, 50);
}

double qzScreenWidthFor(QObject *context)
{
    // A width of zero or less counts as missing; then the window of the context decides, and
    // without a window GlobalScreenUtils.
    if (AppScreenMedia::screenWidth() > 0) {
        return AppScreenMedia::screenWidth();
    }
    QQuickWindow *window = QZOverlay::windowOf(context);
    return window ? window->width() : GlobalScreenUtils::screenW();
}

double qzScreenHeightFor(QObject *context)
{
    if (AppScreenMedia::screenHeight() > 0) {
        return AppScreenMedia::screenHeight();
    }
    QQuickWindow *window = QZOverlay::windowOf(context);
    return window ? window->height() : GlobalScreenUtils::screenH();
}

void qzBindEntry(QObject *entry, QZRouteResult *route, const QString &routeName)
{
    if (!entry) {
        // No window to show it in: the result never finishes; it stays with the singletons.
        route->setParent(QZDialogue::instance());
        return;
    }
    Navigation::instance().trackNamedSheet(entry, routeName);
    // The view keeps its result alive while it is open.
    route->setParent(entry);
    // With the entry as receiver, this handler goes when the entry is destroyed. The route is
    // detached first, because as a child it would be destroyed along with the removed entry.
    QObject::connect(route, &QZRouteResult::finished, entry, [entry, route] {
        route->setParent(nullptr);
        // A route QML holds is left to the garbage collector. For a C++ caller it is deleted from
        // the event loop, after the other finished handlers have run, so the pointer must not be
        // kept beyond that.
        if (route->handedToQml()) {
            QQmlEngine::setObjectOwnership(route, QQmlEngine::JavaScriptOwnership);
        } else {
            route->deleteLater();
        }
        QZOverlay::removeEntry(entry);
    });
}

QZDialogue *QZDialogue::instance()
{
    static QZDialogue *self = new QZDialogue();
    return self;
}

QZDialogue *QZDialogue::create(QQmlEngine *, QJSEngine *)
{
    // C++ code uses the same instance, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QZRouteResult *QZDialogue::qzShowDialogue(DialogueAction *action, QObject *context, QZDialogueOptions options)
{
    auto *route = new QZRouteResult();
    // The route has no parent yet, and without this the QML engine could take ownership and
    // collect it while the dialogue is open.
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    if (!action) {
        qCWarning(lcApp) << "qzShowDialogue without a main action";
        route->deleteLater();
        return nullptr;
    }
    // Default colours are written into the actions themselves, resolved for the current theme.
    if (!action->bgColor().isValid()) {
        action->setBgColor(ColorsTheme(QColor(0xFF000000), QColor(0xFFFFFFFF)));
    }
    if (!action->textColor().isValid()) {
        action->setTextColor(ColorsTheme(QColor(0xFFFFFFFF), QColor(0xFF212126)));
    }
    if (options.cancel) {
        if (!options.cancel->bgColor().isValid()) {
            options.cancel->setBgColor(ColorsTheme(QColor(0xFFF2F6F9), QColor(0xFF57575D)));
        }
        if (!options.cancel->textColor().isValid()) {
            options.cancel->setTextColor(ColorsTheme(QColor(0xFF646B72), QColor(0xFFC2C5CD)));
        }
    }
    const double screenWidth = qzScreenWidthFor(context);
    const double screenHeight = qzScreenHeightFor(context);
    QQuickWindow *window = QZOverlay::windowOf(context);
    // The text wraps within the real window, so its width is preferred here even when
    // AppScreenMedia reports another screen width.
    const double windowWidth = window ? window->width() : screenWidth;

    const std::optional<QString> cancelText
        = options.cancel ? std::optional<QString>(options.cancel->text()) : std::nullopt;
    const DialogueButtonLayout layout = dialogueButtonLayout(action->text(), cancelText, screenWidth);
    const QString contentText = options.contentText.value_or(QString());
    const bool hasTitle = options.title && !options.title->isEmpty();
    // With a child given, the text height plays no part and contentScrolls stays false.
    const bool scrolls
        = !options.child && dialogueContentScrolls(dialogueContentTextHeight(contentText, windowWidth), screenHeight);

    QVariantMap properties {
        { QStringLiteral("route"), QVariant::fromValue(route) },
        { QStringLiteral("action"), QVariant::fromValue(action) },
        { QStringLiteral("cancelAction"), QVariant::fromValue(options.cancel) },
        { QStringLiteral("canBack"), options.canBack },
        { QStringLiteral("title"), hasTitle ? *options.title : QString() },
        { QStringLiteral("contentText"), contentText },
        { QStringLiteral("child"), QVariant::fromValue(options.child) },
        { QStringLiteral("contentScrolls"), scrolls },
        { QStringLiteral("contentMaxHeight"), dialogueContentMaxHeight(screenHeight) },
        { QStringLiteral("buttons"), layoutToMap(layout) },
    };
    QObject *entry
        = QZOverlay::createEntry(context, QStringLiteral("common/widgets/qz_dialogue/DialogueView.qml"), properties);
    qzBindEntry(entry, route);
    return route;
}

QZRouteResult *QZDialogue::qzNormalDialogue(
    QQmlComponent *child, bool showClose, QObject *context, QZNormalDialogueOptions options)
{
    auto *route = new QZRouteResult();
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    QJSValue closeCallBack = options.closeCallBackJs;
    if (options.closeCallBack) {
        // A native callback rides along as a property of the route, run by tapClose.
        auto callback = options.closeCallBack;
        // The callback runs only for a close by the icon: tapClose sets closedByIcon, and a back
        // action finishes with no value. It is captured by copy because the options are gone by
        // the time the route finishes.
        QObject::connect(route, &QZRouteResult::finished, route, [route, callback](const QVariant &value) {
            if (value.isValid() && route->property("closedByIcon").toBool()) {
                callback();
            }
        });
    }
    QVariantMap properties {
        { QStringLiteral("route"), QVariant::fromValue(route) },
        { QStringLiteral("child"), QVariant::fromValue(child) },
        { QStringLiteral("showClose"), showClose },
        { QStringLiteral("backgroundColor"), options.backgroundColor },
        { QStringLiteral("clipRectRadius"), options.clipRectRadius },
        { QStringLiteral("closeCallBack"), QVariant::fromValue(closeCallBack) },
    };
    QObject *entry = QZOverlay::createEntry(
        context, QStringLiteral("common/widgets/qz_dialogue/NormalDialogueView.qml"), properties);
    qzBindEntry(entry, route);
    return route;
}

QZRouteResult *QZDialogue::showDialogue(DialogueAction *action, QObject *context, const QJSValue &options)
{
    QZDialogueOptions o;
    const QJSValue canBack = options.property(QStringLiteral("canBack"));
    // Omitted options are an undefined value whose properties read as undefined too, so the
    // defaults hold throughout; canBack needs this check because undefined would convert to false.
    o.canBack = canBack.isUndefined() ? true : canBack.toBool();
    // A missing value or an object of another type casts to null, which means no cancel button.
    o.cancel = qobject_cast<DialogueAction *>(options.property(QStringLiteral("cancel")).toQObject());
    o.child = qobject_cast<QQmlComponent *>(options.property(QStringLiteral("child")).toQObject());
    const QJSValue contentText = options.property(QStringLiteral("contentText"));
    // Null is treated like a missing key; toString would otherwise show the word "null" as the
    // text.
    if (!contentText.isUndefined() && !contentText.isNull()) {
        o.contentText = contentText.toString();
    }
    const QJSValue title = options.property(QStringLiteral("title"));
    if (!title.isUndefined() && !title.isNull()) {
        o.title = title.toString();
    }
    QZRouteResult *route = qzShowDialogue(action, context, o);
    if (route) {
        // The finished handler in qzBindEntry reads this mark, so it has to be set before the
        // dialogue can close.
        route->setHandedToQml(true);
    }
    return route;
}

QZRouteResult *QZDialogue::normalDialogue(
    QQmlComponent *child, bool showClose, QObject *context, const QJSValue &options)
{
    QZNormalDialogueOptions o;
    const QJSValue background = options.property(QStringLiteral("backgroundColor"));
    if (!background.isUndefined() && !background.isNull()) {
        o.backgroundColor = background.toVariant().value<QColor>();
    }
    const QJSValue radius = options.property(QStringLiteral("clipRectRadius"));
    // Anything but a number keeps the default radius of 10.
    if (radius.isNumber()) {
        o.clipRectRadius = radius.toNumber();
    }
    o.closeCallBackJs = options.property(QStringLiteral("closeCallBack"));
    QZRouteResult *route = qzNormalDialogue(child, showClose, context, o);
    route->setHandedToQml(true);
    return route;
}

void QZDialogue::tapAction(QZRouteResult *route, DialogueAction *action)
{
    if (!route) {
        return;
    }
    // The action may be destroyed before the callback gets its turn; the guarded pointer is then
    // null and nothing runs.
    QPointer<DialogueAction> guard(action);
    route->complete(true, [guard] {
        if (guard) {
            guard->run();
        }
    });
}

void QZDialogue::tapClose(QZRouteResult *route, const QJSValue &closeCallBack)
{
    if (!route) {
        return;
    }
    // Set before complete, because the finished handler of qzNormalDialogue looks at it to tell
    // the icon from other ways of closing.
    route->setProperty("closedByIcon", true);
    QJSValue callback = closeCallBack;
    route->complete(true, [callback]() mutable {
        // The dialogue closes in either case; a value that is no function is just not called.
        if (callback.isCallable()) {
            callback.call();
        }
    });
}
