/*
 * Opens the ordinary share sheet and hands a C++ state object to the QML that shows it. open()
 * parks a ShareWidgetState in the registry under a ticket and builds a small QML component that
 * takes it back by that number. The half-screen route then owns both, and the state's two ways of
 * closing act on that route. Once the sheet is up, the caller hears from a tapped item or from a
 * close without a result.
 */
#include "feature/share/share_sheet.h"

#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "feature/share/share_widget_state.h"

#include <QQmlComponent>
#include <QQmlEngine>

ShareSheetRegistry *ShareSheetRegistry::instance()
{
    static ShareSheetRegistry *registry = [] {
        auto *r = new ShareSheetRegistry();
        // QML would otherwise take ownership of a singleton returned by create() and delete it
        // with its engine, while instance() still hands out the same pointer.
        QQmlEngine::setObjectOwnership(r, QQmlEngine::CppOwnership);
        return r;
    }();
    return registry;
}

ShareSheetRegistry *ShareSheetRegistry::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

// Ticket numbers only go up, so an old ticket cannot fetch a newer state.
int ShareSheetRegistry::put(QObject *state)
{
    const int ticket = _next++;
    _waiting.insert(ticket, state);
    return ticket;
}

// Removes the entry, so a second call with the same ticket gives null, as does a state deleted
// while it waited.
QObject *ShareSheetRegistry::take(int ticket)
{
    return _waiting.take(ticket).data();
}

namespace ShareSheet {

namespace {
QQmlEngine *engineOf(QObject *context)
{
    if (QQmlEngine *engine = context ? qmlEngine(context) : nullptr) {
        return engine;
    }
    return GlobalScreenUtils::context() ? qmlEngine(GlobalScreenUtils::context()) : nullptr;
}
} // namespace

QZRouteResult *open(QPointer<QObject> context, ShareSetupArgs args, QList<SharePlatform> platforms)
{
    QObject *where = context ? context.data() : GlobalScreenUtils::context();
    QQmlEngine *engine = engineOf(where);
    if (!engine || !QZOverlay::windowOf(where)) {
        qCCritical(lcApp) << "share: no window to show the share sheet in";
        return nullptr;
    }
    auto *state = new ShareWidgetState();
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    // Copied out first, because args is moved from just below.
    const ShareResultCallback callback = args.callback;
    const std::optional<bool> isCollection = args.isCollection;
    auto shared = std::make_shared<ShareSetupArgs>(std::move(args));
    state->configure(
        platforms,
        [shared](SharePlatform platform) -> QCoro::Task<ShareBean> {
            co_return ShareSdkUtils::buildShareBean(*shared, platform);
        },
        callback, isCollection);

    const int ticket = ShareSheetRegistry::instance()->put(state);
    auto *view = new QQmlComponent(engine);
    view->setData("import App.feature\nShareWidget { sheetRef: sheet; widgetState: ShareSheetRegistry.take("
            + QByteArray::number(ticket) + ") }\n",
        QUrl(QStringLiteral("qrc:/qt/qml/App/feature/share/ShareSheetView.qml")));
    if (view->isError()) {
        qCCritical(lcApp).noquote() << "share: the sheet cannot be built:" << view->errorString();
        // No view will claim the ticket, and neither object has a parent yet, so all three are
        // cleaned up by hand.
        ShareSheetRegistry::instance()->take(ticket);
        delete view;
        delete state;
        return nullptr;
    }
    HalfScreenViewOptions options;
    options.routeSettings = QStringLiteral("shareSheet");
    QZRouteResult *route = HalfScreen::showHalfScreenView(view, where, options);
    QObject *owner = route->entry() ? route->entry() : static_cast<QObject *>(route);
    view->setParent(owner);
    state->setParent(owner);
    QPointer<QZRouteResult> guard(route);
    // A running request keeps its own copy of this function and may call it after the route is
    // gone, hence the guarded pointer.
    state->setCloseSheet([guard] {
        if (guard) {
            guard->complete(true);
        }
    });
    state->setCancel([guard] {
        if (guard) {
            guard->dismissed();
        }
    });
    // complete(true) carries a valid value, so a tap that already told the callback is not
    // followed by a second, empty answer.
    QObject::connect(route, &QZRouteResult::finished, route, [callback](const QVariant &result) {
        if (!result.isValid() && callback) {
            callback(QString(), std::nullopt);
        }
    });
    return route;
}

} // namespace ShareSheet
