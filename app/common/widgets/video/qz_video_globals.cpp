/*
 * Keeps the mute choice and the mobile-data notice flag in file-level variables, so they last as
 * long as the process and all players read the same values.
 */
#include "qz_video_globals.h"

#include "common/network_state/network_utils.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"

namespace {
bool _mut = true;
bool _hasCellularTip = false;
} // namespace

bool QZVideoGlobals::mut()
{
    return _mut;
}

void QZVideoGlobals::setMut(bool mut)
{
    _mut = mut;
}

bool QZVideoGlobals::hasCellularTip()
{
    return _hasCellularTip;
}

// The flag is set just before the notice is shown. A connection that is not mobile, or a failed
// check, leaves it false, so the next start asks again.
QCoro::Task<void> QZVideoGlobals::checkNet()
{
    if (_hasCellularTip) {
        co_return;
    }
    bool mobile = false;
    try {
        mobile = co_await NetworkUtils::isMobileNet();
    } catch (const ConnectivityError &e) {
        qCInfo(lcNet) << "video: connection kind unknown:" << e.message;
        co_return;
    }
    // Another start may have shown the notice while this one asked.
    if (!mobile || _hasCellularTip) {
        co_return;
    }
    _hasCellularTip = true;
    const QString msg = QStringLiteral("非wifi网络，播放视频将消耗流量");
    QZToastUtils::showToast(GlobalScreenUtils::context(), msg);
}

void QZVideoGlobals::resetForTest()
{
    _mut = true;
    _hasCellularTip = false;
}
