#include "common/widgets/small/dotted_line.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {
// A line so long, or a period so short, that the walk would take more steps than any screen
// needs is cut off here rather than freezing the interface.
constexpr int kMaxSteps = 200000;
} // namespace

double _numbForMat(double value, QSizeF size)
{
    if (value == DottedPoint::kWidth) {
        return size.width();
    }
    if (value == DottedPoint::kHeight) {
        return size.height();
    }
    return value;
}

QPainterPath getDashedPath(QPointF start, QPointF end, double gap, double dash)
{
    QPainterPath path;
    double x = start.x();
    double y = start.y();
    const double ex = end.x();
    const double ey = end.y();
    path.moveTo(x, y);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(ex) || !std::isfinite(ey) || !std::isfinite(gap)
        || !std::isfinite(dash)) {
        return path;
    }
    gap = std::abs(gap);
    dash = std::abs(dash);
    if (dash == 0 || x > ex || y > ey) {
        return path;
    }

    // Axis-aligned lines take exact steps: cos(pi/2) is not exactly 0 in floating point, and the
    // tiny sideways drift would end a vertical line early at a fractional x.
    double cosine = 1;
    double sine = 0;
    if (ex == x) {
        cosine = 0;
        sine = 1;
    } else if (ey != y) {
        const double angle = std::atan((ey - y) / (ex - x));
        cosine = std::abs(std::cos(angle));
        sine = std::abs(std::sin(angle));
    }
    if (gap == 0) {
        // Dashes with no gaps between them make one solid line.
        path.lineTo(x == ex ? x : ex, y == ey ? y : ey);
        return path;
    }

    const double dashX = cosine * dash, dashY = sine * dash;
    const double gapX = cosine * gap, gapY = sine * gap;
    bool draw = false;
    int steps = 0;
    while (x <= ex && y <= ey && steps++ < kMaxSteps) {
        if (draw) {
            path.lineTo(x, y);
        } else {
            path.moveTo(x, y);
        }
        draw = !draw;
        x += draw ? dashX : gapX;
        y += draw ? dashY : gapY;
    }
    const QPointF last(std::min(ex, x), std::min(ey, y));
    if (draw) {
        path.lineTo(last);
    } else {
        path.moveTo(last);
    }
    return path;
}

DashRectPainter::DashRectPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DashRectPainter::lineChanged, this, [this] { update(); });
}

void DashRectPainter::paint(QPainter *painter)
{
    const QSizeF size(width(), height());
    QPen pen;
    pen.setWidthF(m_strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    if (m_gradientStops.isEmpty()) {
        pen.setColor(m_color);
    } else {
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, size.height()));
        for (const QVariant &stop : m_gradientStops) {
            const QVariantMap m = stop.toMap();
            gradient.setColorAt(std::clamp(m.value(QStringLiteral("position")).toDouble(), 0.0, 1.0),
                m.value(QStringLiteral("color")).value<QColor>());
        }
        pen.setBrush(gradient);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    const QPointF start(_numbForMat(m_start.x(), size), _numbForMat(m_start.y(), size));
    const QPointF end(_numbForMat(m_end.x(), size), _numbForMat(m_end.y(), size));
    painter->drawPath(getDashedPath(start, end, m_gap, m_dash));
}
