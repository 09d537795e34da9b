#include "platform_services_impl.h"

#include "common/config/app_version.h"
#include "common/platform/window_placement.h"
#include "shell/crash/crash_reporter.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <utility>

#ifdef LUMO_HOST_XCB
#include <xcb/xcb.h>
#endif

namespace {

#ifdef LUMO_HOST_XCB
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The values of a property of 32-bit items (atoms, windows) of `window`.
QList<quint32> x11Property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> values;
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        values = QList<quint32>(data, data + count);
    }
    std::free(reply);
    return values;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11Root(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Whether a window manager runs and says it supports `feature` (an atom's name). A running window
// manager names its check window on the root window and on that window itself; the list of what
// it supports may be left behind by one that has quit.
bool windowManagerSupports(xcb_connection_t *connection, const char *feature)
{
    const xcb_window_t root = x11Root(connection);
    const xcb_atom_t check = x11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = x11Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t wanted = x11Atom(connection, feature);
    if (check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) {
        return false;
    }
    const QList<quint32> manager = x11Property(connection, root, check, XCB_ATOM_WINDOW);
    if (manager.isEmpty() || x11Property(connection, manager.first(), check, XCB_ATOM_WINDOW) != manager) {
        return false;
    }
    return x11Property(connection, root, supported, XCB_ATOM_ATOM).contains(wanted);
}

// Where the pointer is on the root window now while the first mouse button is down; none once it
// is up.
std::optional<QPoint> heldPointer(xcb_connection_t *connection)
{
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, x11Root(connection)), nullptr);
    std::optional<QPoint> held;
    if (reply && (reply->mask & XCB_BUTTON_MASK_1)) {
        held = QPoint(reply->root_x, reply->root_y);
    }
    std::free(reply);
    return held;
}

// A window manager's move or resize of `window` (_NET_WM_MOVERESIZE), its place, direction and
// button still to fill in.
xcb_client_message_event_t moveResizeMessage(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11Atom(connection, "_NET_WM_MOVERESIZE");
    message.data.data32[4] = 1; // asked by an application
    return message;
}

void sendMoveResize(xcb_connection_t *connection, const xcb_client_message_event_t &message)
{
    xcb_send_event(connection, 0, x11Root(connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// `frame` with the dragged `edges` moved by `delta`, no smaller than `minimum`.
QRect resizedBy(QRect frame, Qt::Edges edges, QPoint delta, QSize minimum)
{
    const QSize least = minimum.expandedTo(QSize(1, 1));
    if (edges & Qt::LeftEdge) {
        frame.setLeft(std::min(frame.left() + delta.x(), frame.right() + 1 - least.width()));
    }
    if (edges & Qt::RightEdge) {
        frame.setRight(std::max(frame.right() + delta.x(), frame.left() + least.width() - 1));
    }
    if (edges & Qt::TopEdge) {
        frame.setTop(std::min(frame.top() + delta.y(), frame.bottom() + 1 - least.height()));
    }
    if (edges & Qt::BottomEdge) {
        frame.setBottom(std::max(frame.bottom() + delta.y(), frame.top() + least.height() - 1));
    }
    return frame;
}

// The direction of a window manager's move or resize (_NET_WM_MOVERESIZE) for the dragged edges.
uint32_t moveResizeDirection(Qt::Edges edges)
{
    static const std::pair<Qt::Edges, uint32_t> directions[] = {
        { Qt::TopEdge | Qt::LeftEdge, 0 },
        { Qt::TopEdge, 1 },
        { Qt::TopEdge | Qt::RightEdge, 2 },
        { Qt::RightEdge, 3 },
        { Qt::BottomEdge | Qt::RightEdge, 4 },
        { Qt::BottomEdge, 5 },
        { Qt::BottomEdge | Qt::LeftEdge, 6 },
        { Qt::LeftEdge, 7 },
    };
    for (const auto &[dragged, direction] : directions) {
        if (dragged == edges) {
            return direction;
        }
    }
    return 8; // a move
}
#endif

} // namespace

HostWindowFrame::HostWindowFrame(QWindow *window, QObject *parent)
    : WindowFrameService(parent)
    , m_window(window)
{
    if (window) {
        connect(window, &QWindow::visibilityChanged, this, &HostWindowFrame::keepOnScreen);
        connect(window, &QWindow::xChanged, this, &HostWindowFrame::keepOnScreen);
        connect(window, &QWindow::yChanged, this, &HostWindowFrame::keepOnScreen);
        connect(window, &QWindow::widthChanged, this, &HostWindowFrame::keepOnScreen);
        connect(window, &QWindow::heightChanged, this, &HostWindowFrame::keepOnScreen);
    }
}

void HostWindowFrame::keepOnScreen()
{
    if (!m_window) {
        return;
    }
    const QWindow::Visibility visibility = m_window->visibility();
    if (visibility == QWindow::Maximized || visibility == QWindow::FullScreen) {
        // What comes back after the restore is the window system's, until the user moves it again.
        m_userMoving = false;
        m_dragStart.reset();
        return;
    }
    if (visibility != QWindow::Windowed) {
        return;
    }
    const QRect area = availableArea();
    const QRect frame = m_window->geometry();
    if (!area.isValid() || frame.isEmpty()) {
        return;
    }
    // Only a move the drag made is the user's: a drag that moved nothing (the window manager
    // refused it) leaves the rule on.
    if (m_dragStart && frame.topLeft() != *m_dragStart) {
        m_userMoving = true;
    }
    if (m_userMoving) {
        m_userFrame = frame;
    }
    if (frame.width() < area.width() || frame.height() < area.height()) {
        m_lastOrdinary = frame;
        return;
    }
    // As large as the area and inside it is a frame the user may have made (or a maximize on its
    // way); out of it, the window's bottom or side would be out of reach, unless the user put it
    // there: a window as large as the screen moves out of the area with every drag, and a restore
    // brings it back where the user left it.
    if (area.contains(frame) || m_userMoving || (m_userFrame && frame == *m_userFrame)) {
        return;
    }
    const QRect back = m_lastOrdinary && area.contains(*m_lastOrdinary)
        ? *m_lastOrdinary
        : WindowPlacement::fit(m_lastOrdinary ? m_lastOrdinary->size() : frame.size(), m_window->minimumSize(), area);
    m_window->setGeometry(back);
}

void HostWindowFrame::setMinimumSize(QSize size)
{
    if (m_window) {
        m_window->setMinimumSize(size);
    }
}

QRect HostWindowFrame::availableArea() const
{
    QScreen *screen = m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void HostWindowFrame::setSize(QSize size)
{
    // A window larger than the screen would put its title bar and side bar out of reach.
    if (m_window) {
        m_window->resize(WindowPlacement::fit(size, m_window->minimumSize(), availableArea()).size());
    }
}

void HostWindowFrame::center()
{
    const QRect available = availableArea();
    if (!m_window || !available.isValid()) {
        return;
    }
    m_window->setPosition(WindowPlacement::fit(m_window->size(), m_window->minimumSize(), available).topLeft());
}

void HostWindowFrame::show()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
}

bool HostWindowFrame::startSystemMove(QPoint pressedAt)
{
    if (!m_window || m_window->visibility() != QWindow::Windowed) {
        return false;
    }
    // Every frame from the drag's first move to the next maximize is where the user's drag put the
    // window, whether the window manager moves it (its last move may come after the button is let
    // go) or the caller does.
    m_dragStart = m_window->position();
    return startMoveResize({}, pressedAt);
}

bool HostWindowFrame::startSystemResize(Qt::Edges edges, QPoint pressedAt)
{
    if (!m_window || edges == Qt::Edges() || m_window->visibility() != QWindow::Windowed) {
        return false;
    }
    return startMoveResize(edges, pressedAt);
}

bool HostWindowFrame::startMoveResize(Qt::Edges edges, QPoint pressedAt)
{
#ifdef LUMO_HOST_XCB
    // Qt's own call starts from where the pointer is when it is made, which on a busy client is
    // already some way into the drag: the window would lag behind the pointer by that much, or
    // not move at all when the pointer has come to rest by then (the window manager moves it by
    // the motion it sees after it has taken the pointer). The window takes here what the pointer
    // has moved since the press, and the window manager the rest.
    if (xcb_connection_t *connection = x11Connection()) {
        if (!windowManagerSupports(connection, "_NET_WM_MOVERESIZE")) {
            return false;
        }
        // A window manager asked once the button is up would move the window with the pointer
        // until the next click: a client that late moves the window itself.
        const std::optional<QPoint> pointer = heldPointer(connection);
        if (!pointer) {
            return false;
        }
        // The X server's pixels from Qt's and back (Qt's scaling keeps each screen's corner).
        const QScreen *screen = m_window->screen();
        const QPointF corner = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
        const qreal ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
        const QPoint now = (corner + (QPointF(*pointer) - corner) / ratio).toPoint();
        const QPoint moved = now - pressedAt;
        if (edges == Qt::Edges()) {
            m_window->setPosition(m_window->position() + moved);
        } else {
            m_window->setGeometry(resizedBy(m_window->geometry(), edges, moved, m_window->minimumSize()));
        }
        xcb_client_message_event_t message = moveResizeMessage(connection, xcb_window_t(m_window->winId()));
        message.data.data32[0] = uint32_t(pointer->x());
        message.data.data32[1] = uint32_t(pointer->y());
        message.data.data32[2] = moveResizeDirection(edges);
        message.data.data32[3] = XCB_BUTTON_INDEX_1;
        // The window manager takes the pointer, which the press gave to the window until now.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        sendMoveResize(connection, message);
        return true;
    }
#endif
    return edges == Qt::Edges() ? m_window->startSystemMove() : m_window->startSystemResize(edges);
}

void HostWindowFrame::cancelSystemMoveResize()
{
#ifdef LUMO_HOST_XCB
    xcb_connection_t *connection = x11Connection();
    if (!m_window || !connection) {
        return;
    }
    xcb_client_message_event_t message = moveResizeMessage(connection, xcb_window_t(m_window->winId()));
    message.data.data32[2] = 11; // _NET_WM_MOVERESIZE_CANCEL
    sendMoveResize(connection, message);
#endif
}

void HostWindowFrame::minimize()
{
    if (m_window) {
        m_window->showMinimized();
    }
}

bool HostWindowFrame::windowSystemMaximizes()
{
#ifdef LUMO_HOST_XCB
    xcb_connection_t *connection = x11Connection();
    return !connection || windowManagerSupports(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
#else
    return true;
#endif
}

void HostWindowFrame::toggleMaximize()
{
    if (!m_window) {
        return;
    }
    if (m_window->visibility() == QWindow::Maximized) {
        m_window->showNormal();
        if (m_restoreGeometry) {
            m_window->setGeometry(*m_restoreGeometry);
            m_restoreGeometry.reset();
        }
        return;
    }
    const QRect normal = m_window->geometry();
    m_window->showMaximized();
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!windowSystemMaximizes() && screen) {
        m_restoreGeometry = normal;
        m_window->setGeometry(screen->availableGeometry());
    }
}

void HostWindowFrame::close()
{
    if (m_window) {
        m_window->close();
    }
}

WindowFrameService *HostWindowFrame::frameOf(QWindow *window)
{
    if (!window) {
        return nullptr;
    }
    if (window == m_window) {
        return this;
    }
    // One frame a window, owned by the window: it goes with it.
    if (auto *frame = window->findChild<HostWindowFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        return frame;
    }
    return new HostWindowFrame(window, window);
}

bool HostNetworkState::isOnline() const
{
    const auto *info = QNetworkInformation::instance();
    // Without a backend nothing can be known: treat the machine as connected.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString HostNetworkState::backendName() const
{
    const auto *info = QNetworkInformation::instance();
    return info ? info->backendName() : QString();
}

bool HostWebViewWindows::isAvailable() const
{
    return true;
}

QString HostPackageInfo::appName() const
{
    return QCoreApplication::applicationName();
}

QString HostPackageInfo::version() const
{
    return QString::fromLatin1(AppVersion::name);
}

QString HostPackageInfo::buildNumber() const
{
    return QString::fromLatin1(AppVersion::buildNumber);
}

QString HostStandardFolders::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString HostStandardFolders::caches() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString HostStandardFolders::temporary() const
{
    // A per-user folder rather than the shared /tmp.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp");
}

QString HostStandardFolders::downloads() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QStringList HostPhotoLibrary::libraryFolders() const
{
    return QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
}

void HostCrashReporter::start(const QString &address)
{
    m_started = true;
    if (!CrashReporter::instance().isStarted()) {
        CrashReporter::instance().init(address);
    }
}

void HostCrashReporter::captureError(const QString &text)
{
    CrashReporter::instance().captureError(text);
}

QString HostPreferences::storePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString HostDatabase::databaseFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool HostUrlLauncher::launch(const QUrl &url)
{
    static const QStringList allowed { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
        QStringLiteral("tel") };
    if (!url.isValid() || !allowed.contains(url.scheme().toLower())) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

HostWakeLock::~HostWakeLock()
{
    disable();
}

void HostWakeLock::enable()
{
    if (m_cookie) {
        return;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (!saver.isValid()) {
        qCInfo(lcApp) << "wake lock: no screen saver service on the session bus";
        return;
    }
    const QDBusReply<uint> reply
        = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), QStringLiteral("Playing video"));
    if (reply.isValid()) {
        m_cookie = reply.value();
    }
}

void HostWakeLock::disable()
{
    if (!m_cookie) {
        return;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (saver.isValid()) {
        saver.call(QStringLiteral("UnInhibit"), *m_cookie);
    }
    m_cookie.reset();
}
