#include "scene_harness.h"

#include "common/platform/platform_services.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "main_window.h"
#include "platform_services_impl.h"
#include "scene_items.h"
#include "shell/app_main.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/qz_router.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Wheel events carry the time they happened, as the platform stamps them: one clock for the
// whole run, never standing still between two events.
ulong wheelTimestamp()
{
    static QElapsedTimer clock;
    static ulong last = 0;
    if (!clock.isValid()) {
        clock.start();
    }
    last = qMax(last + 1, ulong(clock.elapsed()) + 1);
    return last;
}

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform cannot raise a window, which the host asks for as it shows its window,
// and says so: a line of no meaning here, which would count as a test's warning.
void withoutRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

} // namespace

SceneHarness::SceneHarness(QSize size)
    : m_window(std::make_unique<MainWindow>())
{
    // What the host does before it runs the application: the frame service of its window, the
    // import path; then the application loads its root object and shows the window as it does
    // at start-up. The other platform services are left to each test.
    m_frame = std::make_unique<HostWindowFrame>(m_window.get());
    PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), m_frame.get());
    m_window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    g_previousHandler = qInstallMessageHandler(withoutRaiseWarning);
    AppMain::_runApp(m_window.get());
    qInstallMessageHandler(g_previousHandler);
    if (m_window->status() != QQuickView::Ready || !m_window->rootObject()) {
        qFatal("the root object failed to load");
    }
    // What start-up does: Navigation's requests reach the router.
    QZRouter::connectNavigation();
    const QRect screen = m_window->screen()->availableGeometry();
    if (screen.width() < size.width() || screen.height() < size.height()) {
        qWarning("a %dx%d window on a %dx%d screen: the host keeps it on the screen (lumo_add_test's SCENE "
                 "gives the offscreen platform a larger one)",
            size.width(), size.height(), screen.width(), screen.height());
    }
    m_window->setPosition(screen.topLeft());
    // A phone's build (a test's platform) leaves the showing to its host.
    if (!m_window->isVisible()) {
        m_window->show();
    }
    resize(size);
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        qWarning("the main window was not exposed");
    }
}

SceneHarness::~SceneHarness()
{
    QZNavigatorObserver::getInstance().detachForTest();
    m_window.reset();
    m_frame.reset();
    // The pages' deferred deletions run before the next test builds its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQuickView *SceneHarness::window() const
{
    return m_window.get();
}

QQmlEngine *SceneHarness::engine() const
{
    return m_window->engine();
}

QQuickItem *SceneHarness::root() const
{
    return m_window->rootObject();
}

QQuickItem *SceneHarness::frame() const
{
    return m_window->contentItem()->findChild<QQuickItem *>(QStringLiteral("windowFrame"));
}

QQuickItem *SceneHarness::titleBar() const
{
    return m_window->contentItem()->findChild<QQuickItem *>(QStringLiteral("titleBarDragArea"));
}

QQuickItem *SceneHarness::pageArea() const
{
    return root()->findChild<QQuickItem *>(QStringLiteral("windowPageArea"));
}

QZNavigator *SceneHarness::navigator() const
{
    return QZNavigatorObserver::getInstance().navigator();
}

QQuickItem *SceneHarness::rootStack() const
{
    return navigator() ? navigator()->stackView() : nullptr;
}

void SceneHarness::resize(QSize size)
{
    m_window->resize(size);
    QTRY_COMPARE(root()->size(), QSizeF(size));
}

bool SceneHarness::push(const QString &route, const QVariant &arguments)
{
    QZNavigator *nav = navigator();
    if (!nav || !nav->pushNamed(route, arguments)) {
        return false;
    }
    settle();
    return true;
}

void SceneHarness::settle() const
{
    QQuickItem *stack = rootStack();
    QVERIFY(stack);
    QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
}

QQuickItem *SceneHarness::topPage() const
{
    QZNavigator *nav = navigator();
    const auto top = nav ? nav->topRoute() : std::nullopt;
    return top ? nav->pageOf(top->name) : nullptr;
}

QQuickItem *SceneHarness::tabPage(int tab) const
{
    QQuickItem *tabs = root()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
    if (!tabs) {
        return nullptr;
    }
    // Each tab's page is the item of its loader in the page stack.
    for (QQuickItem *item : TestSupport::sceneItems(tabs)) {
        if (item->inherits("QQuickLoader") && item->property("index").toInt() == tab
            && item->property("chosen").isValid()) {
            return item->property("item").value<QQuickItem *>();
        }
    }
    return nullptr;
}

QQuickItem *SceneHarness::showTab(int tab)
{
    QQuickItem *item = find(QStringLiteral("bottomBarItem_%1").arg(tab));
    if (!item) {
        qWarning("no side bar item for tab %d", tab);
        return nullptr;
    }
    tap(item);
    QQuickItem *page = nullptr;
    QTest::qWaitFor([&] { return (page = tabPage(tab)) && page->isVisible(); }, 10000);
    if (page) {
        nextFrame();
    }
    return page;
}

QQmlComponent *SceneHarness::component(const QByteArray &qml) const
{
    auto *made = new QQmlComponent(engine(), root());
    made->setData(qml, QUrl(QStringLiteral("qrc:/scene_harness/View.qml")));
    if (made->isError()) {
        qWarning().noquote() << made->errorString();
        delete made;
        return nullptr;
    }
    return made;
}

QPointer<QZRouteResult> SceneHarness::openSheet(const QByteArray &viewQml, HalfScreenViewOptions options)
{
    QQmlComponent *view = component(viewQml);
    return view ? HalfScreen::showHalfScreenView(view, root(), std::move(options)) : nullptr;
}

QPointer<QZRouteResult> SceneHarness::openDialogue(const QByteArray &childQml, bool showClose)
{
    QQmlComponent *child = component(childQml);
    return child ? QZDialogue::qzNormalDialogue(child, showClose, root()) : nullptr;
}

QList<QQuickItem *> SceneHarness::openPopups() const
{
    QList<QQuickItem *> out;
    for (QQuickItem *layer : m_window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem *item : layer->childItems()) {
            if (item->inherits("QQuickPopupItem") && item->isVisible()) {
                out << item;
            }
        }
    }
    return out;
}

bool SceneHarness::waitForNoPopups(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return openPopups().isEmpty(); }, timeoutMs);
}

bool SceneHarness::waitForOpenPopup(int timeoutMs) const
{
    const bool open = QTest::qWaitFor(
        [this] {
            const QList<QQuickItem *> popups = openPopups();
            return !popups.isEmpty() && std::all_of(popups.begin(), popups.end(), [](const QQuickItem *item) {
                // The popup item's object parent is its popup.
                return item->parent() && item->parent()->property("opened").toBool();
            });
        },
        timeoutMs);
    // Its rows are placed in the frame after it opened.
    nextFrame();
    return open;
}

QQuickItem *SceneHarness::find(const QString &objectName) const
{
    const QList<QQuickItem *> items = findAll(objectName);
    return items.isEmpty() ? nullptr : items.first();
}

QList<QQuickItem *> SceneHarness::findAll(const QString &objectName) const
{
    return TestSupport::visibleItems(m_window->contentItem(), objectName);
}

QRectF SceneHarness::sceneRect(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QPointF SceneHarness::centreOf(const QQuickItem *item)
{
    return sceneRect(item).center();
}

void SceneHarness::wheel(
    QPointF at, QPoint angleDelta, QPoint pixelDelta, Qt::ScrollPhase phase, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, m_window->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, modifiers, phase, false);
    event.setTimestamp(wheelTimestamp());
    QGuiApplication::sendEvent(m_window.get(), &event);
}

void SceneHarness::wheelNotches(QPointF at, int notches, Qt::Orientation orientation, int stepMs)
{
    const int sign = notches < 0 ? -1 : 1;
    for (int i = 0; i < qAbs(notches); ++i) {
        const QPoint angle = orientation == Qt::Vertical ? QPoint(0, sign * 120) : QPoint(sign * 120, 0);
        wheel(at, angle);
        if (stepMs > 0) {
            QTest::qWait(stepMs);
        }
    }
}

void SceneHarness::trackpadBegin(QPointF at)
{
    wheel(at, QPoint(), QPoint(), Qt::ScrollBegin);
}

void SceneHarness::trackpadStep(QPointF at, QPointF pixels)
{
    const QPoint delta = pixels.toPoint();
    wheel(at, delta, delta, Qt::ScrollUpdate);
}

void SceneHarness::trackpadEnd(QPointF at)
{
    wheel(at, QPoint(), QPoint(), Qt::ScrollEnd);
}

void SceneHarness::trackpadScroll(QPointF at, QPointF pixels, int steps, int stepMs, bool momentum)
{
    steps = qMax(1, steps);
    trackpadBegin(at);
    // Whole pixels per step, the rounding carried so the steps sum to `pixels`.
    QPoint sent;
    for (int i = 1; i <= steps; ++i) {
        const QPoint target = (pixels * i / steps).toPoint();
        trackpadStep(at, QPointF(target - sent));
        sent = target;
        if (stepMs > 0) {
            QTest::qWait(stepMs);
        }
    }
    if (momentum) {
        // The fingers lift; the platform goes on with shrinking steps in the momentum phase.
        wheel(at, QPoint(), QPoint(), Qt::ScrollEnd);
        QPointF step = pixels / steps;
        for (int i = 0; i < 6; ++i) {
            step *= 0.6;
            const QPoint delta = step.toPoint();
            wheel(at, delta, delta, Qt::ScrollMomentum);
            if (stepMs > 0) {
                QTest::qWait(stepMs);
            }
        }
        wheel(at, QPoint(), QPoint(), Qt::ScrollEnd);
        return;
    }
    trackpadEnd(at);
}

void SceneHarness::press(QPointF at, Qt::MouseButton button)
{
    QTest::mousePress(m_window.get(), button, {}, at.toPoint());
}

void SceneHarness::moveTo(QPointF at, int delayMs)
{
    QTest::mouseMove(m_window.get(), at.toPoint(), delayMs);
}

void SceneHarness::release(QPointF at, Qt::MouseButton button)
{
    QTest::mouseRelease(m_window.get(), button, {}, at.toPoint(), 16);
}

void SceneHarness::tap(QPointF at, Qt::MouseButton button)
{
    QTest::mouseClick(m_window.get(), button, {}, at.toPoint());
}

void SceneHarness::tap(const QQuickItem *item)
{
    QVERIFY2(item, "nothing to tap");
    tap(centreOf(item));
}

void SceneHarness::doubleClick(QPointF at)
{
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, at.toPoint());
}

void SceneHarness::drag(QPointF from, QPointF to, int steps, int stepMs)
{
    steps = qMax(1, steps);
    press(from);
    for (int i = 1; i <= steps; ++i) {
        moveTo(from + (to - from) * i / steps, stepMs);
    }
    release(to);
}

void SceneHarness::dragOnScreen(QPointF from, QPoint delta, int steps, int stepMs)
{
    steps = qMax(1, steps);
    const QPoint start = m_window->position() + from.toPoint();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(m_window.get(), start + delta * i / steps - m_window->position(), stepMs);
    }
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, start + delta - m_window->position(), stepMs);
}

void SceneHarness::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), key, modifiers);
}

void SceneHarness::keyClicks(const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, m_window.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void SceneHarness::nextFrame() const
{
    QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
    m_window->update();
    swapped.wait(2000);
}

QImage SceneHarness::grab() const
{
    return m_window->grabWindow();
}
