/*
 * Holds the state behind a full-screen picture gallery: the list, the current page, the per-page
 * flags and the drag that closes it. open() fills the list, and keys, wheel and pager reports all
 * change page through setCurrent(), which also drops any drag in progress. Pointer events move the
 * drag offset; the last release either asks to close or lets springBack() run the offset down to
 * zero. Sizes for layout and decoding are worked out from the listed picture sizes and the view.
 */
#include "common/widgets/photo_gallery/photo_view_gallery_screen_state.h"

#include "common/download/image_saver.h"
#include "common/image/network_image_loader.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QStyleHints>
#include <QUrl>
#include <QVariantAnimation>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {
// A move counts as vertical when its vertical part is more than this many times its horizontal part.
constexpr qreal kVerticalRatio = 3;

// Taller in proportion than the view. A picture whose size is not known never is.
bool isTallerThanView(QSizeF picture, QSizeF view)
{
    // A 1000 x 4000 picture in a 400 x 800 view has ratio 4 against 2 and counts as taller. The
    // empty checks also keep the divisions from a zero width.
    return !picture.isEmpty() && !view.isEmpty() && picture.height() / picture.width() > view.height() / view.width();
}

qreal positiveNumber(const QVariant &value)
{
    bool ok = false;
    const qreal n = value.toDouble(&ok);
    return ok && std::isfinite(n) && n > 0 ? n : 0;
}

// Both arguments are taken by value because the coroutine goes on after its caller has returned.
// The state may be destroyed while the download runs, hence the QPointer checks after the wait.
QCoro::Task<void> saveCurrent(QPointer<PhotoViewGalleryScreenState> state, QString url)
{
    const QString path = co_await ImageSaver::saveToDownloads(url);
    if (path.isEmpty()) {
        qCDebug(lcApp) << "gallery: picture not saved";
    } else {
        // The screen that holds the state finds the window's overlay for the toast.
        QZToastUtils::showToast(state ? state->parent() : nullptr, QStringLiteral("保存成功在下载目录"));
    }
    if (state) {
        Q_EMIT state->saveFinished(path);
    }
}
} // namespace

PhotoViewGalleryScreenState::PhotoViewGalleryScreenState(QObject *parent)
    : QObject(parent)
{
    connect(this, &PhotoViewGalleryScreenState::viewSizeChanged, this, [this] {
        // Pages built before the view had a size have no meaningful long-picture decision yet.
        if (m_pointers.isEmpty()) {
            m_pages.clear();
        }
    });
}

PhotoViewGalleryScreenState::~PhotoViewGalleryScreenState()
{
    delete m_springBack.data();
}

void PhotoViewGalleryScreenState::open(const QVariantList &images, int index)
{
    m_images.clear();
    for (const QVariant &entry : images) {
        const QVariantMap map = entry.toMap();
        const QString url = map.value(QStringLiteral("url")).toString().trimmed();
        if (url.isEmpty()) {
            continue;
        }
        m_images.append(QVariantMap {
            { QStringLiteral("url"), url },
            { QStringLiteral("width"), positiveNumber(map.value(QStringLiteral("width"))) },
            { QStringLiteral("height"), positiveNumber(map.value(QStringLiteral("height"))) },
        });
    }
    m_pages.clear();
    m_index = 0;
    // A pager bound to the list resets to its first page here and reports it; the start page
    // is set after that.
    Q_EMIT imagesChanged();
    // The empty case is split off because std::clamp needs its upper bound not to be below the
    // lower one. Index 9 with three pictures becomes 2.
    m_index = m_images.isEmpty() ? 0 : std::clamp(index, 0, int(m_images.size()) - 1);
    Q_EMIT currentIndexChanged();
}

QString PhotoViewGalleryScreenState::currentUrl() const
{
    return m_images.isEmpty() ? QString() : m_images.at(m_index).toMap().value(QStringLiteral("url")).toString();
}

QString PhotoViewGalleryScreenState::pageLabel() const
{
    return QStringLiteral("%1/%2").arg(m_index + 1).arg(m_images.size());
}

QSizeF PhotoViewGalleryScreenState::listedSize(int index) const
{
    if (index < 0 || index >= m_images.size()) {
        // The default QSizeF is empty, and so is the 0 x 0 stored for an unknown size; callers
        // test isEmpty() for both.
        return {};
    }
    const QVariantMap image = m_images.at(index).toMap();
    return { image.value(QStringLiteral("width")).toDouble(), image.value(QStringLiteral("height")).toDouble() };
}

int PhotoViewGalleryScreenState::doubleClickInterval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

bool PhotoViewGalleryScreenState::isLongImage(int index) const
{
    return isTallerThanView(listedSize(index), QSizeF(m_viewWidth, m_viewHeight));
}

QSizeF PhotoViewGalleryScreenState::fittedSize(int index, qreal viewWidth, qreal viewHeight, QSizeF decoded) const
{
    const QSizeF view(viewWidth, viewHeight);
    const QSizeF listed = listedSize(index);
    const QSizeF picture = decoded.isEmpty() ? listed : decoded;
    if (view.isEmpty() || picture.isEmpty()) {
        return view.isEmpty() ? QSizeF() : view;
    }
    // The listed size decides here, as in isLongImage(), so layout and page flags agree even if
    // the decoded proportions differ. A long picture fills the width and may run past the bottom:
    // 1000 x 4000 in 400 x 800 becomes 400 x 1600.
    if (isTallerThanView(listed, view)) {
        return picture * (view.width() / picture.width());
    }
    // A hair inside the view, so that no rounding lets an unzoomed picture scroll.
    return picture * (std::min(view.width() / picture.width(), view.height() / picture.height()) * 0.99999);
}

QSize PhotoViewGalleryScreenState::decodeSize(
    int index, qreal viewWidth, qreal viewHeight, qreal zoom, qreal devicePixelRatio) const
{
    if (index < 0 || index >= m_images.size() || viewWidth <= 0 || viewHeight <= 0) {
        return {};
    }
    QSizeF box = fittedSize(index, viewWidth, viewHeight);
    // Zoom is rounded up to a power of two, so the requested size changes in steps and not with
    // every small zoom change: 1.5 asks for 2, 3 asks for 4. A 1000 x 1000 picture in a 400 x 800
    // view at zoom 1.5 gives 800 x 800.
    const qreal step = zoom > 1.0001 ? std::pow(2.0, std::ceil(std::log2(zoom))) : 1.0;
    box *= step;
    // The picture is asked for at this size times the screen's pixel ratio: the bound is on that.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const qreal maxPixels = qreal(NetworkImageLoader::instance()->maximumSizeBytes()) / 4 / 4;
    const qreal pixels = box.width() * box.height() * ratio * ratio;
    if (pixels > maxPixels) {
        // The square root spreads the cut over both sides and keeps the proportions: four times
        // too many pixels halves width and height.
        box *= std::sqrt(maxPixels / pixels);
    }
    return QSize(std::max(1, int(std::ceil(box.width()))), std::max(1, int(std::ceil(box.height()))));
}

PhotoViewGalleryScreenState::PageFlags &PhotoViewGalleryScreenState::flagsFor(int index)
{
    auto it = m_pages.find(index);
    if (it == m_pages.end()) {
        // Flags are made on first use, from the view size of that moment. A long picture starts
        // out as zoomed, so vertical drags pan it.
        it = m_pages.insert(index, PageFlags { isLongImage(index), true });
    }
    return *it;
}

bool PhotoViewGalleryScreenState::isZoomed(int index) const
{
    // The cast is needed because a mere question may insert the page's entry.
    return const_cast<PhotoViewGalleryScreenState *>(this)->flagsFor(index).zoomed;
}

void PhotoViewGalleryScreenState::setCurrent(int index)
{
    // The animation goes first, or its next tick would write an old offset over the reset. The
    // index is not checked here; each caller has made sure it is in range.
    delete m_springBack.data();
    setDragOffset(0);
    m_close = false;
    if (index != m_index) {
        m_index = index;
        Q_EMIT currentIndexChanged();
    }
    Q_EMIT dragOffsetChanged();
}

void PhotoViewGalleryScreenState::jumpToNext()
{
    if (m_index + 1 < m_images.size()) {
        setCurrent(m_index + 1);
        // Sent after the index is set, so a pager reporting the same page back through
        // pageChanged() causes no second index change.
        Q_EMIT jumpRequested(m_index);
    }
}

void PhotoViewGalleryScreenState::jumpToPrevious()
{
    if (m_index - 1 >= 0) {
        setCurrent(m_index - 1);
        Q_EMIT jumpRequested(m_index);
    }
}

void PhotoViewGalleryScreenState::pageChanged(int index)
{
    if (index >= 0 && index < m_images.size()) {
        setCurrent(index);
    }
}

bool PhotoViewGalleryScreenState::keyPressed(int key, bool autoRepeat)
{
    if (key == Qt::Key_Escape || key == Qt::Key_Back) {
        // The desktop's back action: the one way out that works on every picture, long or not.
        if (!autoRepeat) {
            back();
        }
        return true;
    }
    if (key != Qt::Key_Right && key != Qt::Key_Left) {
        return false;
    }
    // Repeats are swallowed but do nothing: holding an arrow key turns a single page.
    if (!autoRepeat) {
        key == Qt::Key_Right ? jumpToNext() : jumpToPrevious();
    }
    return true;
}

void PhotoViewGalleryScreenState::wheelScrolled(qreal deltaY)
{
    // Only the sign counts; each call turns at most one page, however large the step.
    if (deltaY > 0) {
        jumpToNext();
    } else if (deltaY < 0) {
        jumpToPrevious();
    }
}

void PhotoViewGalleryScreenState::scaleStateChanged(bool zoomedIn)
{
    // Reports that arrive during a vertical drag are ignored, so the drag cannot change the flag
    // it is judged by.
    if (!m_verticalDrag) {
        flagsFor(m_index).zoomed = zoomedIn;
    }
}

void PhotoViewGalleryScreenState::gestureEnded(qreal imageY)
{
    // qFuzzyCompare is relative and unsuitable for values at zero, hence the 1 added to both
    // sides. Ending at a new position marks the page zoomed; ending again at the same one clears
    // the mark and resets the stored position to 0.
    if (!qFuzzyCompare(imageY + 1, m_lastImageY + 1)) {
        m_lastImageY = imageY;
        flagsFor(m_index).zoomed = true;
    } else {
        m_lastImageY = 0;
        flagsFor(m_index).zoomed = false;
    }
}

void PhotoViewGalleryScreenState::pointerDown(int id, qreal x, qreal y)
{
    // Only the first finger sets the start point, which the release later measures the whole
    // gesture from.
    if (m_pointers.isEmpty()) {
        m_startX = m_lastX = x;
        m_startY = m_lastY = y;
    }
    m_pointers.insert(id);
}

void PhotoViewGalleryScreenState::pointerMove(int id, qreal x, qreal y)
{
    if (!m_pointers.contains(id)) {
        return;
    }
    // Differences are previous minus current, so a downward move has a negative dy. The last
    // position is updated before any early return, so ignored moves do not pile up into a jump.
    const qreal dy = m_lastY - y;
    const qreal dx = m_lastX - x;
    m_lastX = x;
    m_lastY = y;
    // Each move is judged alone: 10 down with 3 across counts as vertical, 9 with 3 does not.
    if (m_pointers.size() != 1 || dy == 0 || std::abs(dy) <= kVerticalRatio * std::abs(dx)) {
        return;
    }
    m_verticalDrag = true;
    const PageFlags &page = flagsFor(m_index);
    // On a zoomed picture the drag pans the picture, except a first downward pull at its top.
    if (page.zoomed && !(dy < 0 && page.firstTouch)) {
        return;
    }
    if (m_springBack) {
        // Catches the picture where the spring-back has brought it; the drag goes on from that
        // offset.
        m_springBack->stop();
    }
    // A move from y = 100 to 130 has dy = -30 and raises the offset by 30.
    setDragOffset(m_dragOffset - dy);
    if (std::abs(m_dragOffset) >= kCloseDistance) {
        // Pulling the picture back under the distance does not clear this.
        m_close = true;
    }
    Q_EMIT dragOffsetChanged();
}

void PhotoViewGalleryScreenState::pointerUpOrCancel(int id, qreal x, qreal y)
{
    flagsFor(m_index).firstTouch = false;
    if (m_pointers.size() == 1 && m_pointers.contains(id)) {
        m_verticalDrag = false;
        const qreal wholeY = m_startY - y;
        const qreal wholeX = m_startX - x;
        // The whole path from the first touch must also be more vertical than horizontal: 200 down
        // and 30 across closes.
        if (m_close && std::abs(wholeY) > std::abs(wholeX)) {
            m_close = false;
            // The state is settled before back(), since slots connected directly to closeRequested
            // run inside that call.
            m_pointers.remove(id);
            back();
            return;
        }
        if (m_dragOffset != 0) {
            springBack();
        }
    }
    m_pointers.remove(id);
}

void PhotoViewGalleryScreenState::setDragOffset(qreal offset)
{
    if (m_dragOffset != offset) {
        m_dragOffset = offset;
        Q_EMIT dragOffsetChanged();
    }
}

void PhotoViewGalleryScreenState::springBack()
{
    // A new spring-back replaces one that still runs.
    delete m_springBack.data();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kSpringBackMs);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(m_dragOffset);
    animation->setEndValue(0.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setDragOffset(value.toReal()); });
    m_springBack = animation;
    // The animation deletes itself once stopped, which also clears the guarded pointer.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool PhotoViewGalleryScreenState::springingBack() const
{
    // The state is tested too, because a stopped animation is deleted later and can still exist
    // for a while.
    return m_springBack && m_springBack->state() == QAbstractAnimation::Running;
}

void PhotoViewGalleryScreenState::back()
{
    Q_EMIT closeRequested();
}

void PhotoViewGalleryScreenState::downloadImg()
{
    const QString url = currentUrl();
    if (url.isEmpty()) {
        return;
    }
    // Nobody waits for the task; saveFinished reports the end, with an empty path on failure.
    saveCurrent(QPointer<PhotoViewGalleryScreenState>(this), url);
}
