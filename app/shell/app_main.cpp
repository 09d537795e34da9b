#include "shell/app_main.h"

#include "common/platform/platform_services.h"
#include "common/utils/log.h"
#include "shell/app_config.h"

#include <QQmlEngine>
#include <QQuickView>

namespace AppMain {

void main(QQuickView *view)
{
    AppConfig::init();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    _runApp(view);
}

void _runApp(QQuickView *view)
{
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/App/shell/MyApp.qml")));
    if (view->status() == QQuickView::Error) {
        for (const auto &error : view->errors()) {
            qCCritical(lcApp).noquote() << error.toString();
        }
    }
    if (!AppConfig::isPC()) {
        return;
    }
    auto *frame = PlatformServices::get<WindowFrameService>(PlatformServiceKey::windowFrame);
    if (!frame) {
        qCCritical(lcApp) << "no window-frame service registered; the window stays hidden";
        return;
    }
    frame->setMinimumSize(QSize(500, 700));
    frame->setSize(QSize(1400, 900));
    frame->center();
    frame->show();
}

} // namespace AppMain
