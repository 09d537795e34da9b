#include "shell/app_main.h"

#include "common/config/app_config.h"
#include "common/platform/platform_services.h"
#include "common/utils/log.h"
#include "shell/app_delegate.h"
#include "shell/crash/crash_reporter.h"
#include "shell/first_frame.h"
#include "shell/push/apn_platform_call_handler.h"
#include "shell/service_wiring.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <cstdio>
#include <exception>

namespace {

// Qt Quick packs small pictures into one texture sized after the window: 2048 x 1024 for the
// desktop window, 8 MiB held from the first icon on, in memory where the GPU is the CPU. The
// pictures that go there are the app's icons and thumbnails; 512 x 512 holds them, and a picture
// that no longer fits gets a texture of its own. A size set in the environment is kept.
void limitTextureAtlas()
{
    for (const char *name : { "QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT" }) {
        if (!qEnvironmentVariableIsSet(name)) {
            qputenv(name, "512");
        }
    }
}

// Start-up measurements: with LUMO_REPORT_FIRST_FRAME set, one line on standard output when the
// window has shown its first frame.
void reportFirstFrame(QQuickView *view)
{
    if (!qEnvironmentVariableIsSet("LUMO_REPORT_FIRST_FRAME")) {
        return;
    }
    QObject::connect(
        view, &QQuickWindow::frameSwapped, view,
        [] {
            std::fputs("lumo: first frame\n", stdout);
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
}

} // namespace

namespace AppMain {

void main(QQuickView *view)
{
    AppConfig::init();
    limitTextureAtlas();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Before the crash reporter starts, so a push click during start-up is already handled.
    installApnPlatformCallHandler();
    ServiceWiring::install();
    CrashReporter::instance().init(AppConfig::crashReporterAddress());
    reportFirstFrame(view);
    CrashReporter::guard(_appRunner(view));
}

QCoro::Task<void> _appRunner(QQuickView *view)
{
    QPointer<QQuickView> window(view);
    std::exception_ptr failure;
    try {
        co_await AppDelegate::get().setupBeforeWindow();
    } catch (...) {
        failure = std::current_exception();
    }
    // The window and the first screen come before the slow steps (the credential read, the database
    // build, the requests); what needs their results waits for them instead. Whatever the set-up
    // left usable, the user gets a window rather than a process without one.
    if (window) {
        _runApp(window);
        // The steps after the window load the TLS back end and the network-state plugin on this
        // thread: they wait until the user sees the window.
        FirstFrame::Shown shown { window.data() };
        co_await shown;
    }
    if (!failure) {
        try {
            co_await AppDelegate::get().setupAfterWindow();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void _runApp(QQuickView *view)
{
    // One locale for every text, date and number, whatever the system's.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    view->engine()->setUiLanguage(QStringLiteral("zh_CN"));
    view->setTitle(QStringLiteral("Lumozol"));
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
