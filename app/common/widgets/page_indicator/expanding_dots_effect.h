#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

// The fixed look of the expanding-dots page indicator: 8 × 8 dots 8 apart, the active one twice
// as wide; the colours are the same in both themes.
struct ExpandingDotsEffect {
    static constexpr double dotWidth = 8;
    static constexpr double dotHeight = 8;
    static constexpr double spacing = 8;
    static constexpr double radius = 4;
    static constexpr double strokeWidth = 1;
    static constexpr double expansionFactor = 2;
    static QColor dotColor() { return QColor(0xFFF2F6F9); }
    static QColor activeDotColor() { return QColor(0xFF8D65FF); }

    struct Dot {
        QRectF rect;
        QColor color;
    };

    // 16 × count wide, 8 high; no dots take no room.
    static QSizeF calculateSize(int count);
    // The dots at a fractional page `offset`: the active dot hands its width and colour to the
    // next one as the page moves; past the last page the first dot grows back (looping).
    // `inactive` is the colour of the dots but the active one.
    static std::vector<Dot> buildPainter(
        int count, double offset, double height = dotHeight, const QColor &inactive = dotColor());
    // The dot under `dx`, or -1.
    static int hitTestDots(double dx, int count, double offset);
};

// The fractional page of a page view mapped onto `count` dots: the attached page (or the
// initial page while none is known) modulo count. Without a usable page or count, the initial
// page.
double smoothPageOffset(std::optional<double> page, int initialPage, int count);
