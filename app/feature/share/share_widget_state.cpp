/*
 * Carries a tap on a share item from the grid to its outcome. configure() must come first: it sets
 * the items, the request factory and the callback. tapItem() drops taps that come too fast, then
 * runTap() builds the request, waits for it to be carried out and tells the owner's callback
 * before any toast or closing. The functions at the top supply icons, labels, toast texts and
 * layout numbers.
 */
#include "feature/share/share_widget_state.h"

#include "common/platform/host_platform.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/share/share_hooks.h"
#include "feature/share/share_platform_info.h"

#include <QDateTime>
#include <QVariantMap>

namespace {

// One clock for all sheets; while it is empty, the system time is used.
std::function<qint64()> tapClock;

qint64 tapNowMs()
{
    return tapClock ? tapClock() : QDateTime::currentMSecsSinceEpoch();
}

struct ItemLook {
    const char *label;
    const char *light;
    const char *dark;
};

// Only the favourite item has two looks, so its case leaves the switch and is decided below by
// isCollection.
ItemLook lookOf(SharePlatform platform, bool isCollection)
{
    switch (platform) {
    case SharePlatform::weChat:
        return { "微信", "img_weixin_normal", "ic_wechat_night" };
    case SharePlatform::qq:
        return { "QQ", "ic_qq_normal", "ic_qq_night" };
    case SharePlatform::weChatTimeLine:
        return { "朋友圈", "ic_moment_normal", "ic_circle_night" };
    case SharePlatform::weiBo:
        return { "微博", "ic_weibo_normal", "ic_weibo_night" };
    case SharePlatform::copyLink:
        return { "复制链接", "ic_link_normal", "ic_link_night" };
    case SharePlatform::complain:
        return { "举报", "ic_complain_normal", "ic_report_night" };
    case SharePlatform::buildImage:
        return { "保存图片", "img_saveimage_normal", "ic_download_night" };
    case SharePlatform::collection:
        break;
    }
    return isCollection ? ItemLook { "收藏", "icon_banpingshoucang_pressed", "ic_collect_activated_night" }
                        : ItemLook { "收藏", "icon_banpingshoucang_normal", "ic_collect_nonactivated_night" };
}

// wasCollection is the state before the tap: a successful tap on an item already in the favourites
// removed it, so the toast speaks of removal.
QString toastFor(std::optional<SharePlatform> platform, bool wasCollection, bool done)
{
    if (platform == SharePlatform::copyLink) {
        return done ? QStringLiteral("复制成功") : QStringLiteral("复制失败");
    }
    if (platform == SharePlatform::collection) {
        if (wasCollection) {
            return done ? QStringLiteral("移除收藏成功") : QStringLiteral("移除失败，请稍后重试");
        }
        return done ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败");
    }
    return done ? QStringLiteral("分享成功") : QStringLiteral("分享失败");
}

} // namespace

int shareColumns(double screenWidth)
{
    return screenWidth == 320 ? 4 : 5;
}

// With a title on a 390-wide screen, five items fit one row and give 60 + 90 + 50 = 200; a sixth
// gives 60 + 180 + 50 = 290.
double ShareWidgetHeight(int itemCount, bool showTitle, double screenWidth)
{
    return (showTitle ? 60 : 20) + (itemCount > shareColumns(screenWidth) ? 180 : 90) + 50;
}

// Taps at 5000, 5600 and 6500 ms on a fresh cell: the first counts, the second is 600 after it and
// the third 900 after the second, so neither counts. The next one counts from 7501 on.
bool shareTapCounts(qint64 &lastTapTime, qint64 now)
{
    const bool counts = now - lastTapTime > 1000;
    lastTapTime = now;
    return counts;
}

ShareWidgetState::ShareWidgetState(QObject *parent)
    : QObject(parent)
{
}

void ShareWidgetState::configure(
    QList<SharePlatform> platforms, Builder builder, ShareResultCallback callback, std::optional<bool> isCollection)
{
    _platforms = std::move(platforms);
    // One time per cell, at the same index as its platform, so a single bounds check in tapItem()
    // covers both lists. Starting at 0 lets the first tap through under the system clock.
    _lastTapTime = QList<qint64>(_platforms.size(), 0);
    _builder = std::move(builder);
    _callback = std::move(callback);
    _isCollection = isCollection;
    Q_EMIT changed();
}

QVariantList ShareWidgetState::items() const
{
    QVariantList list;
    for (SharePlatform platform : _platforms) {
        const ItemLook look = lookOf(platform, _isCollection.value_or(false));
        list.append(QVariantMap {
            { QStringLiteral("label"), QString::fromUtf8(look.label) },
            { QStringLiteral("lightIcon"), QString::fromLatin1(look.light) },
            { QStringLiteral("darkIcon"), QString::fromLatin1(look.dark) },
            { QStringLiteral("platform"), int(platform) },
        });
    }
    return list;
}

void ShareWidgetState::setClockForTest(std::function<qint64()> clock)
{
    tapClock = std::move(clock);
}

void ShareWidgetState::tapItem(int index)
{
    if (index < 0 || index >= _platforms.size() || !_builder) {
        return;
    }
    if (!shareTapCounts(_lastTapTime[index], tapNowMs())) {
        return;
    }
    Q_EMIT tapCounted(int(_platforms[index]));
    // The returned task is not awaited: a QCoro task starts at once and runs on after its handle
    // is dropped.
    runTap(_platforms[index]);
}

void ShareWidgetState::cancel()
{
    if (_cancel) {
        _cancel();
    }
}

QCoro::Task<void> ShareWidgetState::runTap(SharePlatform platform)
{
    // The sheet may close while a request runs; what the ending needs is copied first.
    QPointer<ShareWidgetState> self(this);
    // The copy also keeps the factory's captures alive while its coroutine runs, even if the sheet
    // and this object go away.
    const Builder builder = _builder;
    const ShareResultCallback callback = _callback;
    const std::function<void()> closeSheet = _closeSheet;
    const bool imageSheet = _platforms.contains(SharePlatform::buildImage);
    const bool wasCollection = _isCollection.value_or(false);

    ShareBean bean = co_await builder(platform);
    // Sent before the request is carried out, so the click is tracked whether the share succeeds,
    // fails or is cancelled.
    if (bean.shareTrackItem) {
        sendShareClick(*bean.shareTrackItem);
    }
    // self is read again after the wait above, so a sheet closed meanwhile passes a null context
    // instead of a dangling one.
    const ShareOutcome outcome = co_await ShareSdkUtils::toShare(QPointer<QObject>(self.data()), bean, closeSheet);
    if (outcome.reported) {
        const std::optional<bool> r = outcome.result;
        if (callback) {
            callback(subChannelID(platform), r);
        }
        if (!imageSheet) {
            // True or false shows a toast and closes the sheet. An absent result shows none and
            // leaves the sheet open, except on iOS, where it closes for every platform but Weibo.
            if (r) {
                QZToastUtils::showToast(nullptr, toastFor(bean.sharePlatform, wasCollection, *r));
                if (closeSheet) {
                    closeSheet();
                }
                if (*r && bean.sharePlatform != SharePlatform::copyLink && ShareHooks::shareBackRating) {
                    ShareHooks::shareBackRating();
                }
            } else if (platform != SharePlatform::weiBo && HostPlatform::isIOS() && closeSheet) {
                closeSheet();
            }
        }
    }
    // After the waits, this object is reached only through self, since it may have been deleted
    // with its sheet.
    if (self) {
        Q_EMIT self->tapFinished(int(platform));
    }
}
