/*
 * Picks the width and gap of the two dialogue buttons, trying three sizes from wide to tight.
 */
#include "shell/upgrade/version_update_layout.h"

#include "common/utils/global_screen_utils.h"

#include <algorithm>

namespace VersionUpdateLayout {

// With a 56 wide text, screen 360 gives 108 and gap 33, 310 gives 92 and 26, and 280 gives 76 and
// 28.
Buttons buttons(double screenW, double updateTextWidth)
{
    const double inner = screenW - 100;
    if (inner - 216 > 0) {
        return { 108, std::min(inner - 216, 33.0) };
    }
    const double roomy = updateTextWidth + 36;
    const double roomyGap = inner - 2 * roomy;
    if (roomyGap > 0) {
        return { roomy, std::min(roomyGap, 33.0) };
    }
    const double tight = updateTextWidth + 20;
    return { tight, std::max(inner - 2 * tight, 0.0) };
}

Buttons buttons(double screenW)
{
    const double inner = screenW - 100;
    return buttons(screenW, calculateTextWidth(QStringLiteral("立即更新"), 14, std::max(inner, 0.0)));
}

} // namespace VersionUpdateLayout
