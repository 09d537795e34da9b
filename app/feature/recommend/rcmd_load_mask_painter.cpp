#include "feature/recommend/rcmd_load_mask_painter.h"

#include <QPainter>
#include <QPainterPath>

RcmdLoadMaskPainter::RcmdLoadMaskPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RcmdLoadMaskPainter::paint(QPainter *painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The lines scale with the card's height-to-width ratio against 93 : 61.
    const double r = (h / w) / 1.5245901639344261;
    // The bars are holes through the skeleton, so the shimmer beneath shows in them. They are cut
    // out of the paths rather than erased from a layer of the card's size: no second picture
    // of the card to fill and keep.
    QPainterPath holes;
    holes.addRect(QRectF(QPointF(30, 34), QPointF(w - 30, 34 + 20 * r)));
    holes.addRect(QRectF(QPointF(30, 34 + 38 * r), QPointF(w - 173, 34 + 58 * r)));
    const double split = 0.6 * h;
    for (int i = 0; i < 4; ++i) {
        const double end = (i == 0 || i == 3) ? 222 : 80;
        const double y = split + 50 + 27 * r * i;
        holes.addRect(QRectF(QPointF(30, y), QPointF(w - end, y + 14 * r)));
    }
    holes.setFillRule(Qt::WindingFill);

    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, w, h), 22, 22);
    QPainterPath top;
    top.addRoundedRect(QRectF(0, 0, w, split), 22, 22);
    top.addRect(QRectF(0, split - 22, w, 22));
    top.moveTo(0, split);
    top.lineTo(w, split + 70);
    top.lineTo(w, split);
    top.closeSubpath();
    top.setFillRule(Qt::WindingFill);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawPath(card.subtracted(top).subtracted(holes));
    painter->setBrush(QColor(0xF2, 0xF3, 0xF4));
    painter->drawPath(top.subtracted(holes));
}
