/*
 * Opens the login and phone-binding sheets from small pieces of QML source built in memory. Both
 * entry points hand their source and a route name to one helper, which finds an engine, compiles
 * the source and gives the component to the half-screen host. The helper returns null when there
 * is no engine or window, or when the source does not compile, so callers must check the result.
 */
#include "feature/login/login_half_screen.h"

#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "feature/login/login_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace {
QQmlEngine *engineOf(QObject *context)
{
    // qmlEngine gives null for an object that no QML engine manages, so such a context falls
    // through to the application-wide one.
    if (QQmlEngine *engine = context ? qmlEngine(context) : nullptr) {
        return engine;
    }
    return GlobalScreenUtils::context() ? qmlEngine(GlobalScreenUtils::context()) : nullptr;
}

QZRouteResult *showSheet(QObject *context, const QByteArray &qml, const QString &routeName)
{
    QQmlEngine *engine = engineOf(context);
    if (!engine || !QZOverlay::windowOf(context)) {
        qCCritical(lcLogin) << "no window to show" << routeName << "in";
        return nullptr;
    }
    // Created without a parent, so this function owns the component until the route takes it over;
    // the error path must delete it.
    auto *view = new QQmlComponent(engine);
    view->setData(qml, QUrl(QStringLiteral("qrc:/qt/qml/App/feature/login/") + routeName + QStringLiteral(".qml")));
    if (view->isError()) {
        qCCritical(lcLogin).noquote() << routeName << "cannot be built:" << view->errorString();
        delete view;
        return nullptr;
    }
    HalfScreenViewOptions options;
    options.topPadding = 0;
    options.routeSettings = routeName;
    QZRouteResult *route = HalfScreen::showHalfScreenView(view, context, options);
    // The view's component lives as long as the sheet.
    view->setParent(route->entry() ? route->entry() : route);
    return route;
}

} // namespace

QZRouteResult *showLoginHalfScreen(QObject *context, LoginSheetOptions options)
{
    // Both analytics records are made before the sheet is built, so they count the request even
    // when null is returned.
    TrackManager::ClickArgs args;
    args.content = options.isFromSubscribeBtn ? QStringLiteral("1") : QStringLiteral("2");
    args.page = options.eventPage;
    TrackManager::click(TrackClick::loginCallUp, args);
    TrackManager::page(TrackPage::login);
    // The flag becomes a QML literal, giving for example "needBindingPhone: true". The name
    // "sheet" is not defined in this text and must come from the context that hosts the component.
    const QByteArray qml = QByteArrayLiteral("import App.feature\nLoginView { sheetRef: sheet; needBindingPhone: ")
        + (options.needBindingPhone ? "true" : "false") + " }\n";
    return showSheet(context, qml, QStringLiteral("commonHalfRouteName"));
}

QZRouteResult *showBindingPhone(QObject *context)
{
    return showSheet(context, QByteArrayLiteral("import App.feature\nBindingPhoneWidget { sheetRef: sheet }\n"),
        QStringLiteral("bindingPhoneRouteName"));
}
