/*
 * Sizes the upgrade dialogue's two equal buttons by trying three widths from roomiest to tightest,
 * taking the first that leaves a gap, and caps the height of the notes box.
 */
#include "shell/upgrade_dialog/version_update_layout_rule.h"

#include "common/utils/global_screen_utils.h"

#include <algorithm>

namespace UpgradeDialogLayout {

Buttons buttons(double screenW, double updateTextWidth)
{
    const double inner = screenW - 100;
    if (inner - 216 > 0) {
        return { 108, std::min(inner - 216, 33.0) };
    }
    const double padded = updateTextWidth + 36;
    const double gap = inner - 2 * padded;
    if (gap > 0) {
        return { padded, std::min(gap, 33.0) };
    }
    // Last resort: with screenW 260 and a text width of 56, inner is 160, padding by 36 gives a
    // gap of -24, so each button becomes 76 and the gap 8.
    const double narrow = updateTextWidth + 20;
    return { narrow, std::max(inner - 2 * narrow, 0.0) };
}

Buttons buttons(double screenW)
{
    const double inner = screenW - 100;
    const double text = calculateTextWidth(QStringLiteral("立即更新"), 14, std::max(inner, 0.0));
    return buttons(screenW, text);
}

double notesBoxHeight(const QString &notes, double screenW)
{
    if (notes.isEmpty()) {
        return 0;
    }
    const double height = calculateTextHeight(notes, 16, QFont::Normal, std::max(screenW - 112, 1.0), 10);
    return std::min(140.0, height);
}

} // namespace UpgradeDialogLayout
