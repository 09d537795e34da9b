/*
 * Computes the geometry and colours of a row of page dots, finds the dot at a horizontal position
 * and wraps a page position onto the row. Nothing is stored: callers pass count and offset each
 * time.
 */
#include "common/widgets/page_indicator/expanding_dots_effect.h"

#include <cmath>

namespace {
QColor lerp(const QColor &a, const QColor &b, double t)
{
    // Rounds each channel to the nearest integer; t = 0 gives a, t = 1 gives b.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}
} // namespace

QSizeF ExpandingDotsEffect::calculateSize(int count)
{
    if (count <= 0) {
        return QSizeF(0, 0);
    }
    // One dot is always counted at the active width: three dots give 16 * 2 + 16 = 48.
    return QSizeF((dotWidth + spacing) * (count - 1) + dotWidth * expansionFactor, dotHeight);
}

std::vector<ExpandingDotsEffect::Dot> ExpandingDotsEffect::buildPainter(
    int count, double offset, double height, const QColor &inactive)
{
    std::vector<Dot> dots;
    if (count <= 0 || !std::isfinite(offset)) {
        return dots;
    }
    const int current = int(std::floor(offset));
    const double d = offset - current;
    const double active = dotWidth * expansionFactor;
    double pen = -spacing;
    for (int i = 0; i < count; ++i) {
        double width = dotWidth;
        QColor color = inactive;
        if (i == current) {
            // What this dot loses the next one gains, so the row keeps its length. With three dots
            // at offset 1.25 the widths are 8, 14 and 10, which with two gaps makes 48.
            width = active - dotWidth * d;
            color = lerp(activeDotColor(), inactive, d);
        } else if (i == current + 1 || (i == 0 && offset > count - 1)) {
            width = dotWidth + dotWidth * d;
            color = lerp(activeDotColor(), inactive, 1.0 - d);
        }
        const double left = pen + spacing;
        pen = left + width;
        dots.push_back(Dot { QRectF(left, height / 2 - dotHeight / 2, width, dotHeight), color });
    }
    return dots;
}

int ExpandingDotsEffect::hitTestDots(double dx, int count, double offset)
{
    // Zones reach half a gap past each dot: at offset 0 the first ends at 20 and the second at 36.
    double anchor = -spacing / 2;
    for (int i = 0; i < count; ++i) {
        const double bound = (i == offset ? dotWidth * expansionFactor : dotWidth) + spacing;
        anchor += bound;
        if (dx <= anchor) {
            return i;
        }
    }
    return -1;
}

double smoothPageOffset(std::optional<double> page, int initialPage, int count)
{
    if (count <= 0) {
        return initialPage;
    }
    const double p = page.value_or(initialPage);
    if (!std::isfinite(p)) {
        return initialPage;
    }
    // Page 7.25 over three dots gives 1.25.
    return std::fmod(p, double(count));
}
