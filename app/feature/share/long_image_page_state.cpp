/*
 * Drives the sheet that shows a topic as one long picture and shares or saves it. open() ties the
 * state, its QML view and the sheet's route together, while the constructor fills the entries,
 * draws the random decorations and gives the share row its callbacks. For a chosen platform,
 * buildBean grabs the picture item through capture, stores the PNG and keeps its path for later
 * shares; onResult then saves that file or reports the outcome. Waiting code holds guarded
 * pointers, because the sheet may close in the meantime.
 */
#include "feature/share/long_image_page_state.h"

#include "common/download/image_saver.h"
#include "common/image/qz_cache_file_image.h"
#include "common/track/track_enums.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/utils/string_extension.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_overlay/qz_overlay.h"
#include "common/widgets/qz_overlay/qz_route_result.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/share/share_platform_info.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/share/share_sheet.h"
#include "feature/share/share_widget_state.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLineF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <qcorosignal.h>

namespace {

// Hooks for the whole process, set through setClockForTest and setRandomForTest. While they are
// empty, the system clock and Qt's global generator are used.
std::function<qint64()> fileClock;
std::function<int(int)> decorationRandom;

qint64 fileNowMs()
{
    return fileClock ? fileClock() : QDateTime::currentMSecsSinceEpoch();
}

// How far the sheet keeps below the top of the area it opens in, so that it starts where the
// pages do (below the desktop title bar). A window with a page area opens its sheets in it, which
// already starts there; in another window the sheet spans the window, and the pages start where
// the application-wide context (the main page) sits. 0 when that context is elsewhere.
double pagesTop(QQuickWindow *window)
{
    if (QZOverlay::pageAreaOf(window)) {
        return 0;
    }
    auto *pages = qobject_cast<QQuickItem *>(GlobalScreenUtils::context());
    if (!pages || pages->window() != window) {
        return 0;
    }
    // Clamped so that a context lying above the window's top edge gives no negative padding.
    return std::max(0.0, pages->mapToScene(QPointF(0, 0)).y());
}

} // namespace

LongImagePageState::LongImagePageState(PicShareInfo info, QObject *parent)
    : QObject(parent)
    , _info(std::move(info))
{
    if (_info.feeds) {
        for (const FeedBeanData &feed : *_info.feeds) {
            // The list never grows past kMaxEntries, which lets decorationShown recognise a full
            // picture by an equal count.
            if (_entries.size() == kMaxEntries) {
                break;
            }
            const QString title = feed.title.value_or(QString());
            const QString text = feed.text.value_or(QString());
            _entries.append(QVariantMap {
                { QStringLiteral("time"),
                    feed.displayTime ? StringExtension::formatFromEventAndComment(*feed.displayTime) : QString() },
                { QStringLiteral("text"), !title.isEmpty() ? title : text },
                { QStringLiteral("tags"), feed.tagList() },
                { QStringLiteral("first"), _entries.isEmpty() },
            });
        }
    }
    auto random = [](int bound) {
        return decorationRandom ? decorationRandom(bound) : int(QRandomGenerator::global()->bounded(bound));
    };
    // Drawn once and kept, so the decorations do not change when the layout is computed again, and
    // the picture that is grabbed matches the one on screen.
    _decorationImages = drawDecorationImages(random);
    _decorationOffsets = drawDecorationOffsets(random);

    _shareState = new ShareWidgetState(this);
    const QList<SharePlatform> platforms = ShareSdkUtils::isDesktopRoad()
        ? QList<SharePlatform> { SharePlatform::buildImage }
        : QList<SharePlatform> { SharePlatform::weChat, SharePlatform::qq, SharePlatform::weChatTimeLine,
              SharePlatform::weiBo, SharePlatform::buildImage };
    // The callbacks can run when the sheet is already gone, so they test a guarded pointer instead
    // of capturing this.
    QPointer<LongImagePageState> self(this);
    _shareState->configure(
        platforms,
        [self](SharePlatform platform) -> QCoro::Task<ShareBean> {
            if (!self) {
                co_return ShareBean();
            }
            co_return co_await self->buildBean(platform);
        },
        [self](const QString &subChannelId, std::optional<bool> result) {
            if (self) {
                self->onResult(subChannelId, result);
            }
        });
    _shareState->setCancel([self] {
        if (self && self->_close) {
            self->_close();
        }
    });
}

QZRouteResult *LongImagePageState::open(QObject *context, PicShareInfo info)
{
    QObject *where = context ? context : GlobalScreenUtils::context();
    QQmlEngine *engine = where ? qmlEngine(where) : nullptr;
    // A context made in C++ may belong to no QML engine; the application-wide context then lends
    // its own, while the window is still looked up from the chosen context.
    if (!engine && GlobalScreenUtils::context()) {
        engine = qmlEngine(GlobalScreenUtils::context());
    }
    QQuickWindow *window = QZOverlay::windowOf(where);
    if (!engine || !window) {
        qCCritical(lcApp) << "share: no window to show the long image in";
        return nullptr;
    }
    auto *state = new LongImagePageState(std::move(info));
    // The state has no parent yet and reaches QML as the return value of a call, which would
    // otherwise let the engine's garbage collector delete it.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    // The QML source below is plain text and can carry a number but no pointer, so the state waits
    // in the registry under this ticket until the page asks for it.
    const int ticket = ShareSheetRegistry::instance()->put(state);
    auto *view = new QQmlComponent(engine);
    view->setData("import App.feature\nLongImagePage { sheetRef: sheet; pageState: ShareSheetRegistry.take("
            + QByteArray::number(ticket) + ") }\n",
        QUrl(QStringLiteral("qrc:/qt/qml/App/feature/share/LongImageSheetView.qml")));
    if (view->isError()) {
        qCCritical(lcApp).noquote() << "share: the long image cannot be built:" << view->errorString();
        // No page will come for the ticket now, so it is taken back before the state behind it is
        // deleted.
        ShareSheetRegistry::instance()->take(ticket);
        delete view;
        delete state;
        return nullptr;
    }
    HalfScreenViewOptions options;
    options.bgColor = QColor(Qt::transparent);
    options.leftPadding = 0;
    options.rightPadding = 0;
    options.topPadding = pagesTop(window);
    options.routeSettings = QStringLiteral("longImagePage");
    QZRouteResult *route = HalfScreen::showHalfScreenView(view, where, options);
    // The view and the state get their parent only here, once there is a route. From then on both
    // are deleted with the sheet's entry, or with the route when it has no entry.
    QObject *owner = route->entry() ? route->entry() : static_cast<QObject *>(route);
    view->setParent(owner);
    state->setParent(owner);
    QPointer<QZRouteResult> guard(route);
    state->setClose([guard] {
        if (guard) {
            guard->dismissed();
        }
    });
    return route;
}

// Slots 0 to 3 are the four anchors of placeDecorations. Going by the fixed limits, 2 entries show
// slot 0, 4 entries show slot 1, 5 show slots 0 and 1, and 6 add slot 3; slot 2 appears only with
// a full list.
bool LongImagePageState::decorationShown(int index, int n)
{
    switch (index) {
    case 0:
        return n <= 2 || n >= 5;
    case 1:
        return n >= 3;
    case 2:
        return n == kMaxEntries;
    case 3:
        return n >= 6;
    default:
        return false;
    }
}

QStringList LongImagePageState::drawDecorationImages(const std::function<int(int)> &random)
{
    QStringList pool = { QStringLiteral("img_fish_normal"), QStringLiteral("img_starfish_normal"),
        QStringLiteral("img_whale1_normal"), QStringLiteral("img_whale2_normal") };
    QStringList drawn;
    while (!pool.isEmpty()) {
        // Each image leaves the pool when drawn, so the four slots get four different ones. The
        // index is clamped to what is left, which keeps a random source that ignores its bound
        // inside the list; one that always gives 0 yields the images in the order above.
        drawn.append(pool.takeAt(qBound(0, random(int(pool.size())), int(pool.size()) - 1)));
    }
    return drawn;
}

QList<int> LongImagePageState::drawDecorationOffsets(const std::function<int(int)> &random)
{
    // The calls run from left to right, so a scripted source sees the bounds in this order. The
    // first offset lies between 0 and 79, the second between 0 and 149.
    return { random(80), random(150), random(30), random(30) };
}

// Returns the preferred place if it is free, otherwise the nearest free candidate, or a null
// rectangle when none fits. For a 10 by 10 decoration at (0, 0), an obstacle from (5, 0) to (25,
// 20) and bounds of 100 by 100, the candidates include (27, 0) and (0, 22); the second is nearer
// and wins.
QRectF LongImagePageState::freeSpot(const QRectF &preferred, const QList<QRectF> &obstacles, const QRectF &bounds)
{
    const QSizeF size = preferred.size();
    // A point of air between a decoration and what it leaves free: touching edges read as covering.
    constexpr qreal air = 2;
    const auto isFree = [&](const QRectF &spot) {
        // Half the air is added on each side, so a spot placed exactly 2 away from an obstacle
        // still passes the test.
        const QRectF around = spot.adjusted(-air / 2, -air / 2, air / 2, air / 2);
        return bounds.contains(spot) && std::none_of(obstacles.begin(), obstacles.end(), [&around](const QRectF &o) {
            return o.intersects(around);
        });
    };
    if (isFree(preferred)) {
        return preferred;
    }
    // The edges a free spot can lean on: the bounds' and every obstacle's, with the air between.
    QList<qreal> xs { preferred.x(), bounds.left(), bounds.right() - size.width() };
    QList<qreal> ys { preferred.y(), bounds.top(), bounds.bottom() - size.height() };
    for (const QRectF &o : obstacles) {
        xs << o.right() + air << o.left() - size.width() - air;
        ys << o.bottom() + air << o.top() - size.height() - air;
    }
    QRectF best;
    qreal bestDistance = 0;
    for (const qreal x : std::as_const(xs)) {
        for (const qreal y : std::as_const(ys)) {
            const QRectF spot(QPointF(x, y), size);
            const qreal distance = QLineF(spot.topLeft(), preferred.topLeft()).length();
            // The cheap distance test comes first, so the obstacles are checked only for a spot
            // that would improve on the best one. At equal distance the earlier candidate stays.
            if ((best.isNull() || distance < bestDistance) && isFree(spot)) {
                best = spot;
                bestDistance = distance;
            }
        }
    }
    return best;
}

namespace {

QList<QRectF> obstaclesOf(const QVariantList &taken)
{
    QList<QRectF> obstacles;
    for (const QVariant &area : taken) {
        const QRectF rect = area.toRectF();
        // Values that are not rectangles convert to an empty one and are dropped here with the
        // areas that have no size.
        if (!rect.isEmpty()) {
            obstacles << rect;
        }
    }
    return obstacles;
}

} // namespace

QRectF LongImagePageState::placeDecoration(const QRectF &drawn, const QVariantList &taken, const QRectF &bounds) const
{
    if (drawn.isEmpty()) {
        return QRectF();
    }
    return freeSpot(drawn, obstaclesOf(taken), bounds);
}

// Places the four slots one after another, each frame joining the obstacles of the next, so
// decorations do not cover each other and earlier slots have first choice. The result has an entry
// for every slot, null when it is hidden or finds no room, so its indexes match those of
// decorations().
QVariantList LongImagePageState::placeDecorations(const QSizeF &cardSize, const QVariantList &taken, qreal margin) const
{
    QList<QRectF> obstacles = obstaclesOf(taken);
    const qreal w = kDecorationWidth;
    const qreal h = kDecorationHeight;
    const qreal cw = cardSize.width();
    const qreal ch = cardSize.height();
    // The decorations may stick out of the card by the margin: a card of 300 by 500 with margin 10
    // gives an area from (-10, -10) to (310, 510).
    const QRectF bounds(-margin, -margin, cw + 2 * margin, ch + 2 * margin);
    const int n = int(_entries.size());
    QVariantList frames;
    for (int i = 0; i < 4; ++i) {
        const qreal offset = _decorationOffsets.value(i);
        // The anchors: top left, right at 250 from the top, right at 250 from the bottom, bottom left.
        const QPointF anchor = i == 0 ? QPointF(80 + offset, 50)
            : i == 1                  ? QPointF(cw - w - 10 - offset, 250)
            : i == 2                  ? QPointF(cw - w - 10 - offset, ch - h - 250)
                                      : QPointF(20 + offset, ch - h - 10);
        const QRectF frame = decorationShown(i, n) && !cardSize.isEmpty()
            ? freeSpot(QRectF(anchor, QSizeF(w, h)), obstacles, bounds)
            : QRectF();
        if (!frame.isNull()) {
            obstacles << frame;
        }
        frames << frame;
    }
    return frames;
}

QString LongImagePageState::topicTitle() const
{
    return _info.topic ? _info.topic->title.value_or(QString()) : QString();
}

QVariantList LongImagePageState::decorations() const
{
    QVariantList list;
    for (int i = 0; i < 4; ++i) {
        list.append(QVariantMap {
            { QStringLiteral("source"), _decorationImages.value(i) },
            { QStringLiteral("shown"), decorationShown(i, int(_entries.size())) },
            { QStringLiteral("offset"), _decorationOffsets.value(i) },
        });
    }
    return list;
}

void LongImagePageState::setPicture(QQuickItem *item)
{
    if (_picture != item) {
        _picture = item;
        Q_EMIT pictureChanged();
    }
}

void LongImagePageState::setClockForTest(std::function<qint64()> clock)
{
    fileClock = std::move(clock);
}

void LongImagePageState::setRandomForTest(std::function<int(int)> random)
{
    decorationRandom = std::move(random);
}

// Gives the picture item as PNG bytes. Each way to fail, from a missing or zero-sized item to an
// image that cannot be encoded, ends in an empty array, which buildBean takes as a failed picture.
QCoro::Task<QByteArray> LongImagePageState::capture()
{
    QPointer<QQuickItem> item = _picture;
    if (!item || !item->window() || item->width() <= 0 || item->height() <= 0) {
        co_return QByteArray();
    }
    const qreal dpr = item->window()->effectiveDevicePixelRatio();
    // Grabbed in device pixels so the picture stays sharp on scaled screens, and rounded up so no
    // part pixel is lost: a width of 375.5 at a ratio of 1.5 is 563.25 and becomes 564.
    QSharedPointer<QQuickItemGrabResult> grab
        = item->grabToImage(QSize(qCeil(item->width() * dpr), qCeil(item->height() * dpr)));
    if (!grab) {
        co_return QByteArray();
    }
    // The grab is finished later by the scene's rendering. The shared pointer in this coroutine
    // keeps the result alive until its signal arrives.
    co_await qCoro(grab.data(), &QQuickItemGrabResult::ready);
    const QImage image = grab->image();
    if (image.isNull()) {
        co_return QByteArray();
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        co_return QByteArray();
    }
    co_return png;
}

// The picture is made at the first share and its path reused by the later ones. The tracking item
// is built before the first wait, while the members can still be read without a check.
QCoro::Task<ShareBean> LongImagePageState::buildBean(SharePlatform platform)
{
    QPointer<LongImagePageState> self(this);
    const QString topicId = _info.topic && _info.topic->id ? QString::number(*_info.topic->id) : QString();
    const ShareTrackItem track = makeShareTrackItem(
        TrackPage::createPicture, topicId, TrackParShareType::topic, shareChannel(platform), std::nullopt);
    if (!_imagePath) {
        const QString key = QString::number(fileNowMs());
        const QByteArray png = co_await capture();
        // Stays empty unless the file was written and could be read back, so success means that
        // the cache really holds the picture.
        std::optional<QByteArray> stored;
        QString path;
        if (!png.isEmpty()) {
            try {
                co_await QZCacheFileImage::saveBytesToFile(key, png);
                stored = co_await QZCacheFileImage::getFileBytes(key);
                if (stored) {
                    path = (co_await QZCacheFileImage::getFile(key)).filePath();
                }
            } catch (...) {
                // A storage error is turned into the ordinary failure below, so the user gets the
                // message and no exception leaves the task from here.
                stored.reset();
            }
        }
        // The waits above may have outlasted the sheet. This has to come before _imagePath is set,
        // since the members are gone with the object.
        if (!self) {
            co_return ShareBean();
        }
        if (!stored || path.isEmpty()) {
            QZToastUtils::showToast(nullptr, QStringLiteral("图片生成失败"));
            // The failed bean has no image path but keeps its tracking item. As _imagePath stays
            // unset, the next attempt grabs the picture again.
            ShareBean failed;
            failed.shareTrackItem = track;
            co_return failed;
        }
        _imagePath = path;
        Q_EMIT imagePathChanged();
    }
    ShareBean bean;
    bean.sharePlatform = platform;
    bean.url = QString();
    bean.imagePath = _imagePath;
    bean.shareTrackItem = track;
    co_return bean;
}

void LongImagePageState::onResult(const QString &subChannelId, std::optional<bool> result)
{
    // The "qr" channel stands for saving to disk, and save() shows its own message, so the passed
    // result is not looked at.
    if (subChannelId == QStringLiteral("qr")) {
        save();
        return;
    }
    // Without a result the outcome is unknown, and no message is shown.
    if (result) {
        QZToastUtils::showToast(nullptr, *result ? QStringLiteral("分享成功") : QStringLiteral("分享失败"));
    }
}

// Copies the stored picture to the downloads directory under a name made from the current time. It
// does nothing, and sends no signal, until buildBean has produced a file.
void LongImagePageState::save()
{
    if (!_imagePath) {
        return;
    }
    QFile file(*_imagePath);
    QByteArray bytes;
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    QString written;
    // A file that is missing, unreadable or empty leaves the written path empty, which selects the
    // failure message and is passed on by saveFinished as the sign of failure.
    if (!bytes.isEmpty()) {
        // The bytes are PNG, and so is the name (a ".jpg" name would mislabel the file).
        written = ImageSaver::writeToDownloads(QString::number(fileNowMs()) + QStringLiteral(".png"), bytes);
    }
    QZToastUtils::showToast(
        nullptr, written.isEmpty() ? QStringLiteral("保存失败") : QStringLiteral("保存成功,存放在下载目录"));
    Q_EMIT saveFinished(written);
}
