/*
 * Gives each finger step either to the sheet or to its list.
 */
#include "feature/comment/panel_drag.h"

#include <algorithm>

std::optional<double> PanelDrag::step(double dragOffset, double delta, bool listAtTop)
{
    if ((delta > 0 && listAtTop) || dragOffset > 0) {
        return std::max(0.0, dragOffset + delta);
    }
    return std::nullopt;
}
