#include "common/widgets/focus_detector/shown.h"

#include "common/widgets/focus_detector/app_lifecycle.h"

#include <QHash>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

// Moves seen this long after the frames that made them: often enough that a row scrolled into
// view starts at once to the eye, seldom enough that a long scroll costs little.
constexpr int kBatchDelayMs = 80;

// The shown items of one window, checked together after frames: nothing moves on screen without
// a frame, and a window that renders nothing checks nothing.
class ShownBatch : public QObject
{
public:
    static ShownBatch *of(QQuickWindow *window)
    {
        auto &batch = batches()[window];
        if (!batch) {
            batch = new ShownBatch(window);
        }
        return batch;
    }

    void add(ShownAttached *item)
    {
        m_items.append(item);
        schedule();
    }
    void remove(ShownAttached *item) { m_items.removeOne(item); }
    void schedule()
    {
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }

    ~ShownBatch() override { batches().remove(m_window); }

private:
    explicit ShownBatch(QQuickWindow *window)
        : QObject(window)
        , m_window(window)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(kBatchDelayMs);
        connect(&m_timer, &QTimer::timeout, this, &ShownBatch::checkAll);
        connect(window, &QQuickWindow::afterAnimating, this, &ShownBatch::schedule);
        connect(window, &QWindow::visibilityChanged, this, &ShownBatch::checkAll);
        connect(window, &QWindow::widthChanged, this, &ShownBatch::schedule);
        connect(window, &QWindow::heightChanged, this, &ShownBatch::schedule);
        connect(AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &ShownBatch::checkAll);
    }

    void checkAll()
    {
        m_timer.stop();
        // A check may start or stop animations whose bindings create or drop shown items.
        const QList<ShownAttached *> items = m_items;
        for (ShownAttached *item : items) {
            if (m_items.contains(item)) {
                item->update();
            }
        }
    }

    static QHash<QQuickWindow *, ShownBatch *> &batches()
    {
        static QHash<QQuickWindow *, ShownBatch *> all;
        return all;
    }

    QQuickWindow *m_window;
    QList<ShownAttached *> m_items;
    QTimer m_timer;
};

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

ShownAttached::ShownAttached(QObject *attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem *>(attachee))
{
    if (!m_item) {
        return;
    }
    connect(m_item, &QQuickItem::visibleChanged, this, &ShownAttached::update);
    connect(m_item, &QQuickItem::opacityChanged, this, &ShownAttached::update);
    connect(m_item, &QQuickItem::windowChanged, this, [this](QQuickWindow *w) {
        setWindow(w);
        update();
    });
    setWindow(m_item->window());
    update();
}

ShownAttached::~ShownAttached()
{
    setWindow(nullptr);
}

void ShownAttached::setWindow(QQuickWindow *window)
{
    if (m_window == window) {
        return;
    }
    if (m_window) {
        ShownBatch::of(m_window)->remove(this);
    }
    m_window = window;
    if (m_window) {
        ShownBatch::of(m_window)->add(this);
    }
}

bool ShownAttached::isItemShown(const QQuickItem *item)
{
    if (!item || !item->isVisible()) {
        return false;
    }
    const QQuickWindow *w = item->window();
    if (!w || !w->isVisible() || w->visibility() == QWindow::Minimized) {
        return false;
    }
    const QRectF own = sceneRect(item);
    QRectF seen = own;
    // An item without an area (a holder of rows sized by them) counts by its place.
    const bool point = own.isEmpty();
    auto keep = [&](const QRectF &clip) {
        if (point) {
            return clip.contains(own.topLeft());
        }
        seen = seen.intersected(clip);
        return !seen.isEmpty();
    };
    if (!keep(QRectF(0, 0, w->width(), w->height()))) {
        return false;
    }
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->opacity() <= 0) {
            return false;
        }
        if (p != item && p->clip() && !keep(sceneRect(p))) {
            return false;
        }
    }
    return true;
}

void ShownAttached::update()
{
    const bool shown = isItemShown(m_item) && AppLifecycle::instance()->state() != AppLifecycleState::paused;
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    Q_EMIT shownChanged();
}
