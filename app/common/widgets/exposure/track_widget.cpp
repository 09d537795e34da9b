/*
 * Tests whether a piece of content lies inside the area of its enclosing Flickable and signals
 * when the answer flips. Completion queues one check after the next frame, and scrolling checks
 * directly; both end in _checkVisibility, which compares two rectangles in scene coordinates and
 * keeps the last answer in m_lastVisible.
 */
#include "common/widgets/exposure/track_widget.h"

#include <QQuickWindow>
#include <QTimer>

bool trackWidgetVisible(const QRectF &child, const std::optional<QRectF> &viewport, ShowPolicy policy)
{
    const QRectF v = viewport.value_or(QRectF());
    const double top = child.top(), bottom = child.top() + child.height();
    const double left = child.left(), right = child.left() + child.width();
    const double vTop = v.top(), vBottom = v.top() + v.height();
    const double vLeft = v.left(), vRight = v.left() + v.width();
    double e = 0, f = 0;
    // e and f are how much of the height and width must be inside, measured from whichever edge is
    // in view. With center, a viewport from 0 to 600 and a child 200 high, e is 100: the top may
    // be as low as 500, or the bottom as high as 100.
    if (policy == ShowPolicy::center) {
        e = child.height() / 2;
        f = child.width() / 2;
    } else if (policy == ShowPolicy::end) {
        e = child.height();
        f = child.width();
    }
    const bool vertical = (vTop <= top && top <= vBottom - e) || (vTop + e <= bottom && bottom <= vBottom);
    const bool horizontal = (vLeft <= left && left <= vRight - f) || (vLeft + f <= right && right <= vRight);
    return vertical && horizontal;
}

TrackWidget::TrackWidget(QQuickItem *parent)
    : QZListenPrimaryController(parent)
{
}

void TrackWidget::setShowPolicy(int policy)
{
    const auto p = ShowPolicy(qBound(0, policy, 2));
    if (p == m_policy) {
        return;
    }
    m_policy = p;
    Q_EMIT configChanged();
}

// The connections made here call this method again, so the previous pair must go first; otherwise
// each resize would add another pair and multiply the calls.
void TrackWidget::didChangeDependencies()
{
    QZListenPrimaryController::didChangeDependencies();
    // A new window size runs the attachment again.
    disconnect(m_windowWidth);
    disconnect(m_windowHeight);
    if (QQuickWindow *w = window()) {
        m_windowWidth = connect(w, &QWindow::widthChanged, this, [this] { didChangeDependencies(); });
        m_windowHeight = connect(w, &QWindow::heightChanged, this, [this] { didChangeDependencies(); });
    }
}

void TrackWidget::componentComplete()
{
    QZListenPrimaryController::componentComplete();
    checkAfterNextFrame();
}

void TrackWidget::checkAfterNextFrame()
{
    QQuickWindow *w = window();
    if (!w) {
        QTimer::singleShot(0, this, &TrackWidget::_checkVisibility);
        return;
    }
    connect(w, &QQuickWindow::afterAnimating, this, &TrackWidget::_checkVisibility, Qt::SingleShotConnection);
    // Requests a frame, since an idle scene would not emit afterAnimating.
    w->update();
}

void TrackWidget::_checkVisibility()
{
    if (!window()) {
        return; // no longer shown
    }
    std::optional<QRectF> viewport;
    if (QQuickItem *flickable = scrollController()) {
        if (flickable->width() <= 0 || flickable->height() <= 0) {
            checkAfterNextFrame(); // not laid out yet
            return;
        }
        viewport = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()));
    }
    const QRectF child = mapRectToScene(QRectF(0, 0, width(), height()));
    const bool visible = trackWidgetVisible(child, viewport, m_policy);
    if (visible != m_lastVisible) {
        // Stored before the signal, so a handler reading lastVisible gets the new value. It starts
        // as false, so content that is first found off screen reports nothing.
        m_lastVisible = visible;
        Q_EMIT trackVisibleChanged(visible);
    }
}
