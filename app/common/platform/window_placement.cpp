#include "common/platform/window_placement.h"

#include <algorithm>

QRect WindowPlacement::fit(QSize wanted, QSize minimum, const QRect &available)
{
    if (!available.isValid()) {
        return QRect(QPoint(0, 0), wanted.expandedTo(minimum));
    }
    const QSize size = wanted.boundedTo(available.size()).expandedTo(minimum);
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(available.center());
    // QRect's centre rounds down; a window as large as the area must start at its corner, and one
    // larger than the area (its minimum) still shows its top-left part.
    const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - size.width()));
    const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - size.height()));
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}
