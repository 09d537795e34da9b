#pragma once

#include <QRect>
#include <QSize>

namespace WindowPlacement {
// The frame of a window that wants `wanted` on a screen whose free area (without panels and docks)
// is `available`: the wanted size where the area holds it, else the largest that fits in each
// direction but never below `minimum`; centred in the area, its top-left corner kept inside it so
// that the title bar can always be reached.
QRect fit(QSize wanted, QSize minimum, const QRect &available);
} // namespace WindowPlacement
