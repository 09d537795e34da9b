#include "feature/web/pc_browser_widget.h"

#include "common/config/app_link_scheme.h"
#include "common/config/build_settings.h"
#include "common/config/web_domain.h"
#include "common/platform/window_placement.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/web/js_inject_utils.h"
#include "feature/web/web_engine_module.h"
#include "feature/web/web_log_redaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSslCertificate>
#include <algorithm>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace {

QPointer<QQmlEngine> &configuredEngine()
{
    static QPointer<QQmlEngine> engine;
    return engine;
}

QQmlEngine *windowEngine()
{
    if (configuredEngine()) {
        return configuredEngine();
    }
    if (QObject *context = GlobalScreenUtils::context()) {
        if (QQmlEngine *engine = qmlEngine(context)) {
            return engine;
        }
    }
    // No view yet: the windows get an engine of their own, alive for the process.
    static QQmlEngine *own = [] {
        auto *engine = new QQmlEngine;
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        return engine;
    }();
    return own;
}

// The last press of a mouse button or key (or a touch) and the window that took it. Pages cannot
// make these events, so they stand for the user's gesture; each one lets one app link through.
class UserInputWatch : public QObject
{
public:
    static UserInputWatch &get()
    {
        static UserInputWatch *watch = [] {
            auto *w = new UserInputWatch;
            if (QCoreApplication *app = QCoreApplication::instance()) {
                app->installEventFilter(w);
            }
            return w;
        }();
        return *watch;
    }

    // True once per press in `window` that is at most `withinMs` old.
    bool takeGesture(const QWindow *window, int withinMs)
    {
        if (!window || m_window != window || m_spent || !m_since.isValid() || m_since.elapsed() > withinMs) {
            return false;
        }
        m_spent = true;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            // The window takes the event first; its items get it after, from the window. The filter
            // sees every object, the browser engine's items too, whose library carries no type
            // information: `watched` is only compared with the windows, never called or cast.
            for (QWindow *window : QGuiApplication::allWindows()) {
                if (window == watched) {
                    m_window = window;
                    m_since.start();
                    m_spent = false;
                    break;
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QElapsedTimer m_since;
    bool m_spent = false;
};

X509 *toX509(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    return d2i_X509(nullptr, &data, long(der.size()));
}

} // namespace

bool PcWebWindowSupport::acceptsRefusedCertificate(
    bool unknownAuthority, const QUrl &url, const QList<QSslCertificate> &chain, const QString &description)
{
    if (unknownAuthority && trustedByExtraAuthority(chain, url.host())) {
        return true;
    }
    qCInfo(lcApp).noquote() << "web window: certificate refused for" << url.host() << description;
    return false;
}

bool PcWebWindowSupport::trustedByExtraAuthority(const QList<QSslCertificate> &chain, const QString &host)
{
    const QString caFile = BuildSettings::string(QString::fromLatin1(SettingKeys::extraCaFile));
    if (caFile.isEmpty() || chain.isEmpty()) {
        return false;
    }
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile);
    if (authorities.isEmpty()) {
        return false;
    }
    X509_STORE *store = X509_STORE_new();
    for (const QSslCertificate &authority : authorities) {
        if (X509 *x = toX509(authority)) {
            X509_STORE_add_cert(store, x);
            X509_free(x);
        }
    }
    X509 *leaf = toX509(chain.first());
    STACK_OF(X509) *untrusted = sk_X509_new_null();
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (X509 *x = toX509(chain[i])) {
            sk_X509_push(untrusted, x);
        }
    }
    bool ok = false;
    if (leaf) {
        X509_STORE_CTX *ctx = X509_STORE_CTX_new();
        if (X509_STORE_CTX_init(ctx, store, leaf, untrusted) == 1) {
            X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx);
            const QByteArray hostBytes = host.toUtf8();
            if (QHostAddress(host).isNull()) {
                X509_VERIFY_PARAM_set1_host(param, hostBytes.constData(), size_t(hostBytes.size()));
            } else {
                X509_VERIFY_PARAM_set1_ip_asc(param, hostBytes.constData());
            }
            ok = X509_verify_cert(ctx) == 1;
        }
        X509_STORE_CTX_free(ctx);
        X509_free(leaf);
    }
    sk_X509_pop_free(untrusted, X509_free);
    X509_STORE_free(store);
    return ok;
}

QByteArray PcWebWindowSupport::withoutRemoteDebugging(const QByteArray &flags)
{
    QList<QByteArray> kept;
    for (const QByteArray &flag : flags.split(' ')) {
        if (flag.isEmpty() || flag.startsWith("--remote-debugging") || flag.startsWith("--remote-allow-origins")) {
            continue;
        }
        kept << flag;
    }
    return kept.join(' ');
}

void PcWebWindowSupport::disableRemoteDebugging(int &argc, char **argv)
{
    // The engine opens a debugging port to anyone on the machine (or the network) when asked by
    // the environment or the command line; the pages hold the user's session.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withoutRemoteDebugging(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    }
    int out = 0;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (i > 0 && arg.startsWith("--remote-debugging")) {
            continue;
        }
        argv[out++] = argv[i];
    }
    if (out < argc) {
        argv[out] = nullptr;
    }
    argc = out;
}

PcWebWindowSupport *PcWebWindowSupport::instance()
{
    static PcWebWindowSupport *support = [] {
        // Watching from the start: the press that leads to a page's first app link comes first.
        UserInputWatch::get();
        return new PcWebWindowSupport;
    }();
    return support;
}

PcWebWindowSupport *PcWebWindowSupport::create(QQmlEngine *, QJSEngine *)
{
    PcWebWindowSupport *support = instance();
    QQmlEngine::setObjectOwnership(support, QQmlEngine::CppOwnership);
    return support;
}

void PcWebWindowSupport::setEngine(QQmlEngine *engine)
{
    configuredEngine() = engine;
}

QString PcWebWindowSupport::colorSchemeScript()
{
    return QStringLiteral(
        "(function() {"
        " var meta = document.querySelector('meta[name=\"color-scheme\"]');"
        " if (meta && meta.content) return meta.content;"
        " return document.documentElement ? getComputedStyle(document.documentElement).colorScheme : '';"
        "})()");
}

bool PcWebWindowSupport::asksForDark(const QVariant &scheme)
{
    if (scheme.typeId() != QMetaType::QString) {
        return false;
    }
    const QStringList words = scheme.toString().simplified().toLower().split(u' ', Qt::SkipEmptyParts);
    return words.contains(QStringLiteral("dark")) && !words.contains(QStringLiteral("light"));
}

QRect PcWebWindowSupport::windowFrame(const QRect &available, const QRect &mainFrame)
{
    QRect frame = WindowPlacement::fit(QSize(kWidth, kHeight), QSize(kMinimumWidth, kMinimumHeight), available);
    if (!mainFrame.isValid() || !available.isValid()) {
        return frame;
    }
    // On an area too small for both, the window gives up kCascade of its size rather than hide
    // the main window's title bar and edge.
    frame.setSize(frame.size()
                      .boundedTo(available.size() - QSize(kCascade, kCascade))
                      .expandedTo(QSize(kMinimumWidth, kMinimumHeight)));
    // Towards the side with more room: as far as the area holds the window, at least kCascade.
    const bool right = available.right() - mainFrame.right() >= mainFrame.left() - available.left();
    const int x = right ? std::max(mainFrame.left() + kCascade, available.right() + 1 - frame.width())
                        : std::min(mainFrame.left() - kCascade, available.left());
    // Below the main window's title bar, as far down as the area holds the window.
    const int y = mainFrame.top() + kCascade;
    // Never out of the area at the top or left, so its own title bar can be reached.
    frame.moveTopLeft(QPoint(std::max(available.left(), std::min(x, available.right() + 1 - frame.width())),
        std::max(available.top(), std::min(y, available.bottom() + 1 - frame.height()))));
    return frame;
}

bool PcWebWindowSupport::isWebAddress(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

bool PcWebWindowSupport::acceptNavigation(const QUrl &url, QObject *view, bool mainFrame)
{
    // The service's pages carry the user's id and token: those never reach the log.
    qCInfo(lcApp).noquote() << "url:" << WebLogRedaction::redactedAddress(url.toString(QUrl::FullyEncoded));
    const QString scheme = url.scheme().toLower();
    bool accepted = false;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        accepted = true;
    } else {
        const QString text = url.toString(QUrl::FullyEncoded);
        if (text.startsWith(QLatin1String(kAppLinkScheme) + QLatin1Char(':'))) {
            auto *item = qobject_cast<QQuickItem *>(view);
            if (UserInputWatch::get().takeGesture(item ? item->window() : nullptr, kGestureMs)) {
                const QString page = view ? view->property("url").toUrl().toString(QUrl::FullyEncoded) : QString();
                Q_EMIT appLinkFound(text, mainFrame && WebDomain::isServiceWebAddress(page));
            } else {
                qCCritical(lcApp).noquote()
                    << "app link from a page without a user's press dropped:" << WebLogRedaction::redactedAddress(text);
            }
        }
    }
    Q_EMIT navigationDecided(url, accepted);
    return accepted;
}

void PcWebWindowSupport::openExternalUrl(const QUrl &url)
{
    acceptNavigation(url);
}

void PcWebWindowSupport::windowClosed(QObject *window)
{
    qCDebug(lcApp) << "on close webWindow";
    if (window) {
        window->deleteLater();
    }
}

QCoro::Task<QQuickWindow *> openNewPcWebWindow(std::optional<QString> title, QString url)
{
    if (!PcWebWindowSupport::isWebAddress(url)) {
        qCCritical(lcApp).noquote() << "web window refused an address that is not http(s):"
                                    << WebLogRedaction::redactedAddress(url.left(64));
        throw WebWindowError { QStringLiteral("not a web address") };
    }
    QObject *context = GlobalScreenUtils::context();
    if (context) {
        QZLoading::showLoading(context);
    }
    QQmlEngine *engine = windowEngine();
    // The first window loads the browser engine.
    QQmlComponent *component = WebEngineModule::component(engine, QStringLiteral("PcWebWindow"));
    const bool available = component && component->isReady();
    qCInfo(lcApp).noquote() << "可用" << available << "====原始url:" << WebLogRedaction::redactedAddress(url);
    QVariantMap properties;
    properties.insert(QStringLiteral("pageTitle"), title.value_or(QString()));
    properties.insert(QStringLiteral("dark"), AppScreenMedia::instance()->isDark());
    properties.insert(QStringLiteral("injectScript"), JsInjectUtils::getInjectScript());
    properties.insert(QStringLiteral("address"), QUrl(url));
    QObject *object = available ? component->createWithInitialProperties(properties) : nullptr;
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (context) {
        QZLoading::dismissLoading();
    }
    if (!window) {
        const QString reason = component ? component->errorString() : QString();
        delete object;
        qCCritical(lcApp).noquote() << "web window not created:" << reason;
        // A browser engine that cannot start or load leaves the user a word of it, not a click
        // that did nothing.
        if (!available) {
            QZToastUtils::showToast(context, QStringLiteral("网页窗口无法打开"));
        }
        throw WebWindowError { reason.isEmpty() ? QStringLiteral("no web window") : reason };
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // The main window is the one the application's pages live in (the in-app detail page too).
    QWindow *main = nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(context)) {
        main = item->window();
    } else if (auto *own = qobject_cast<QWindow *>(context)) {
        main = own;
    }
    QScreen *screen = main && main->isVisible() ? main->screen() : window->screen();
    if (screen) {
        window->setScreen(screen);
        const QRect mainFrame = main && main->isVisible() ? main->frameGeometry() : QRect();
        window->setGeometry(PcWebWindowSupport::windowFrame(screen->availableGeometry(), mainFrame));
    }
    window->show();
    co_return window;
}

namespace {
QCoro::Task<void> openWindowTask(std::optional<QString> title, QString url)
{
    try {
        QQuickWindow *window = co_await openNewPcWebWindow(std::move(title), std::move(url));
        Q_UNUSED(window)
    } catch (const WebWindowError &e) {
        qCCritical(lcApp).noquote() << "web window not opened:" << e.message;
    } catch (...) {
        qCCritical(lcApp) << "web window not opened";
    }
}
} // namespace

void openNewPcWebWindowDetached(std::optional<QString> title, QString url)
{
    openWindowTask(std::move(title), std::move(url));
}

void PcWebWindowSupport::openWindow(const QString &title, const QString &url)
{
    openNewPcWebWindowDetached(title, url);
}
