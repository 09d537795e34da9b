/*
 * Opens two kinds of bottom sheet, a list of choices and a free view, as overlay entries, and
 * hands back a QZRouteResult that carries the outcome. The QML entry points showList and showView
 * turn script values into C++ options and pass them to showHalfScreenList and showHalfScreenView.
 * A list ends through choose or cancel, which look up the handlers stored under the route and
 * complete it with true or false; a view ends through closeView with a value of its own.
 */
#include "half_screen.h"

#include "common/channel/qz_method_channel_util.h"
#include "common/platform/host_platform.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"
#include "common/utils/log.h"
#include "common/widgets/half_screen/half_screen_item.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {
// These rows only feed the computed sheet height. A title adds 50 there whatever titleHeight the
// options ask for, as that value goes to the view alone.
constexpr double kTitleRow = 50;
constexpr double kCancelRow = 62;
constexpr double kItemRow = 50;
constexpr double kDefaultTitleHeight = 49;

// The handlers of one list sheet ride along with its result.
class SheetHandlers : public QObject
{
public:
    // The route is the parent, so the handlers are destroyed together with it.
    explicit SheetHandlers(QObject *parent)
        : QObject(parent)
    {
    }
    HalfScreen::ChoiceHandler onChoice;
    std::function<void()> onCancel;
};

SheetHandlers *handlersOf(QZRouteResult *route)
{
    for (QObject *child : route->children()) {
        // The class has no Q_OBJECT macro, so qobject_cast cannot be used on it. A route without
        // such a child, as showHalfScreenView makes, gives null.
        if (auto *handlers = dynamic_cast<SheetHandlers *>(child)) {
            return handlers;
        }
    }
    return nullptr;
}

std::optional<QString> optionalText(const QJSValue &options, const char *name)
{
    // If options is not an object, property() returns undefined, so leaving the options out
    // altogether gives every default.
    const QJSValue value = options.property(QLatin1String(name));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<double> optionalNumber(const QJSValue &options, const char *name)
{
    const QJSValue value = options.property(QLatin1String(name));
    // Only real numbers count: the string "20" is treated as absent, and the caller's default
    // applies.
    if (!value.isNumber()) {
        return std::nullopt;
    }
    return value.toNumber();
}
} // namespace

double halfScreenCancelBottomMargin(double bottomSafeInset)
{
    return HostPlatform::isIOS() && bottomSafeInset > 0 ? 0 : 14;
}

double halfScreenListHeight(bool hasTitle, int itemCount, std::optional<double> totalHeight, double bottomSafeInset)
{
    // A given height is taken as it is, even 0, and the rows are then not counted.
    if (totalHeight) {
        return *totalHeight;
    }
    // With a title, three items and a bottom margin of 14 this is 14 + 50 + 62 + 150 = 276. On iOS
    // with a bottom inset the margin is 0 and the sum is 262.
    return halfScreenCancelBottomMargin(bottomSafeInset) + (hasTitle ? kTitleRow : 0) + kCancelRow
        + kItemRow * itemCount;
}

HalfScreen *HalfScreen::instance()
{
    static HalfScreen *self = new HalfScreen();
    return self;
}

HalfScreen *HalfScreen::create(QQmlEngine *, QJSEngine *)
{
    // The engine would otherwise own the singleton and delete it on shutdown, while instance()
    // still hands out the same pointer.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QZRouteResult *HalfScreen::showHalfScreenList(
    QObject *context, const QList<HalfScreenItem *> &items, ChoiceHandler onChoice, HalfScreenListOptions options)
{
    if (HostPlatform::isAndroid()) {
        const bool dark = AppScreenMedia::theme() == Brightness::dark;
        const QString color = dark ? QStringLiteral("#000000") : QStringLiteral("#575757");
        ColorsUtil::noteAppBottomBarColor(color);
        QZMethodChannelUtil::setAndroidNavigationBarColor(color);
    }
    auto *route = new QZRouteResult();
    // Keeps the JavaScript garbage collector from deleting the route once script code has seen it.
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    auto *handlers = new SheetHandlers(route);
    handlers->onChoice = std::move(onChoice);
    handlers->onCancel = std::move(options.onCancel);

    QVariantList rows;
    for (int i = 0; i < items.size(); ++i) {
        // Writes the row number into the caller's own object, so an item used in a later list
        // takes its new position, and one listed twice keeps the last. Entries must not be null
        // here; showList filters them out beforehand.
        items[i]->index = i;
        emit items[i]->changed();
        rows.append(QVariant::fromValue(static_cast<QObject *>(items[i])));
    }
    const double bottomInset = AppScreenMedia::safaBottom();
    // A missing title or subtitle becomes an empty string, so hasTitle and hasSubTitle are what
    // tell it apart from one that was given as empty.
    QVariantMap properties {
        { QStringLiteral("route"), QVariant::fromValue(route) },
        { QStringLiteral("items"), rows },
        { QStringLiteral("title"), options.title.value_or(QString()) },
        { QStringLiteral("hasTitle"), options.title.has_value() },
        { QStringLiteral("subTitle"), options.subTitle.value_or(QString()) },
        { QStringLiteral("hasSubTitle"), options.subTitle.has_value() },
        { QStringLiteral("titleHeight"), options.titleHeight.value_or(kDefaultTitleHeight) },
        { QStringLiteral("totalHeight"),
            halfScreenListHeight(options.title.has_value(), int(items.size()), options.totalHeight, bottomInset) },
        { QStringLiteral("cancelBottomMargin"), halfScreenCancelBottomMargin(bottomInset) },
        { QStringLiteral("closeText"), options.closeText.value_or(QStringLiteral("取消")) },
        { QStringLiteral("objectName"), options.routeSettings },
    };
    QObject *entry = QZOverlay::createEntry(
        context, QStringLiteral("common/widgets/half_screen/HalfScreenListView.qml"), properties);
    qzBindEntry(entry, route, options.routeSettings);
    return route;
}

QZRouteResult *HalfScreen::showHalfScreenView(QQmlComponent *view, QObject *context, HalfScreenViewOptions options)
{
    auto *route = new QZRouteResult();
    QQmlEngine::setObjectOwnership(route, QQmlEngine::CppOwnership);
    // viewBound passes on whether the component was declared with bound component behaviour; a
    // null view gives false. A topPadding of 0 is kept as 0, and only a missing one falls back to
    // the safe area.
    QVariantMap properties {
        { QStringLiteral("route"), QVariant::fromValue(route) },
        { QStringLiteral("view"), QVariant::fromValue(view) },
        { QStringLiteral("viewBound"), view && view->isBound() },
        { QStringLiteral("sheetLeftPadding"), options.leftPadding },
        { QStringLiteral("sheetRightPadding"), options.rightPadding },
        // Read at the call, as the window stands now.
        { QStringLiteral("sheetTopInset"), options.topPadding.value_or(AppScreenMedia::safaTop()) },
        { QStringLiteral("sheetBottomInset"), AppScreenMedia::safaBottom() },
        { QStringLiteral("objectName"), options.routeSettings },
    };
    // Added only when set, so that without the option no colour is passed to the sheet at all.
    if (options.bgColor) {
        properties.insert(QStringLiteral("bgColor"), *options.bgColor);
    }
    QObject *entry = QZOverlay::createEntry(
        context, QStringLiteral("common/widgets/half_screen/HalfScreenViewSheet.qml"), properties);
    qzBindEntry(entry, route, options.routeSettings);
    return route;
}

QZRouteResult *HalfScreen::showList(
    QObject *context, const QVariantList &items, const QJSValue &onChoice, const QJSValue &options)
{
    QList<HalfScreenItem *> list;
    for (const QVariant &v : items) {
        // Anything that is not a HalfScreenItem is dropped, and the row numbers count only what is
        // left: with a foreign value between two items, the second item gets index 1.
        if (auto *item = qobject_cast<HalfScreenItem *>(v.value<QObject *>())) {
            list.append(item);
        }
    }
    HalfScreenListOptions o;
    o.title = optionalText(options, "title");
    o.subTitle = optionalText(options, "subTitle");
    o.titleHeight = optionalNumber(options, "titleHeight");
    o.totalHeight = optionalNumber(options, "totalHeight");
    o.closeText = optionalText(options, "closeText");
    o.routeSettings = optionalText(options, "routeSettings").value_or(QString());
    QJSValue onCancel = options.property(QStringLiteral("onCancel"));
    // A value that cannot be called leaves the handler empty, and cancel then completes the route
    // without calling anything.
    if (onCancel.isCallable()) {
        o.onCancel = [onCancel]() mutable { onCancel.call(); };
    }
    ChoiceHandler handler;
    if (onChoice.isCallable()) {
        // The engine is needed to wrap the chosen item for the script call. If this object belongs
        // to no engine, the handler does nothing.
        QJSEngine *engine = qjsEngine(this);
        handler = [onChoice, engine](HalfScreenItem *item) mutable {
            if (engine) {
                onChoice.call({ engine->newQObject(item) });
            }
        };
    }
    QZRouteResult *route = showHalfScreenList(context, list, std::move(handler), std::move(o));
    // Set only on the QML entry points; C++ callers of showHalfScreenList receive the route
    // without this mark.
    route->setHandedToQml(true);
    return route;
}

QZRouteResult *HalfScreen::showView(QQmlComponent *view, QObject *context, const QJSValue &options)
{
    HalfScreenViewOptions o;
    const QJSValue bg = options.property(QStringLiteral("bgColor"));
    if (!bg.isUndefined() && !bg.isNull()) {
        o.bgColor = bg.toVariant().value<QColor>();
    }
    o.leftPadding = optionalNumber(options, "leftPadding").value_or(20);
    o.rightPadding = optionalNumber(options, "rightPadding").value_or(20);
    // Stays optional, unlike the side paddings with their default of 20, because
    // showHalfScreenView fills it from the safe area.
    o.topPadding = optionalNumber(options, "topPadding");
    o.routeSettings = optionalText(options, "routeSettings").value_or(QString());
    QZRouteResult *route = showHalfScreenView(view, context, std::move(o));
    route->setHandedToQml(true);
    return route;
}

void HalfScreen::choose(QZRouteResult *route, HalfScreenItem *item)
{
    if (!route) {
        return;
    }
    SheetHandlers *handlers = handlersOf(route);
    // Copied out, so that the closure does not depend on the route's child still existing when it
    // runs.
    auto onChoice = handlers ? handlers->onChoice : ChoiceHandler();
    // If the item is destroyed before the closure runs, the guard is null and the choice handler
    // is not called; the route still completes with true.
    QPointer<HalfScreenItem> guard(item);
    route->complete(true, [onChoice, guard] {
        if (onChoice && guard) {
            onChoice(guard.data());
        }
    });
}

void HalfScreen::cancel(QZRouteResult *route)
{
    if (!route) {
        return;
    }
    SheetHandlers *handlers = handlersOf(route);
    auto onCancel = handlers ? handlers->onCancel : std::function<void()>();
    // False marks a cancelled list, against true from choose, so the result alone tells the two
    // apart even without handlers.
    route->complete(false, [onCancel] {
        if (onCancel) {
            onCancel();
        }
    });
}

void HalfScreen::closeView(QZRouteResult *route, const QVariant &value)
{
    // The caller's value is the result as it stands; a null route is ignored, as in choose and
    // cancel.
    if (route) {
        route->complete(value);
    }
}
