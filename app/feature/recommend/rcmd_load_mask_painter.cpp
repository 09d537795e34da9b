#include "feature/recommend/rcmd_load_mask_painter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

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
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    // A layer of its own, so the cut-outs erase only the skeleton.
    QImage layer(QSize(int(std::ceil(w * ratio)), int(std::ceil(h * ratio))), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, w, h), 22, 22);

    const QColor grey(0xF2, 0xF3, 0xF4);
    const double split = 0.6 * h;
    p.setBrush(grey);
    p.drawRoundedRect(QRectF(0, 0, w, split), 22, 22);
    p.drawRect(QRectF(0, split - 22, w, 22));
    QPainterPath wedge;
    wedge.moveTo(0, split);
    wedge.lineTo(w, split + 70);
    wedge.lineTo(w, split);
    wedge.closeSubpath();
    p.drawPath(wedge);

    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(QPointF(30, 34), QPointF(w - 30, 34 + 20 * r)));
    p.drawRect(QRectF(QPointF(30, 34 + 38 * r), QPointF(w - 173, 34 + 58 * r)));
    for (int i = 0; i < 4; ++i) {
        const double end = (i == 0 || i == 3) ? 222 : 80;
        const double top = split + 50 + 27 * r * i;
        p.drawRect(QRectF(QPointF(30, top), QPointF(w - end, top + 14 * r)));
    }
    p.end();

    painter->drawImage(QRectF(0, 0, w, h), layer);
}
