#pragma once

#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A point of a dashed line. In either coordinate 10000 stands for the painted width and 10001
// for the painted height, so a line can follow the size of the view it is drawn behind.
struct DottedPoint {
    double x = 0;
    double y = 0;

    static constexpr double kWidth = 10000;
    static constexpr double kHeight = 10001;
};

// Resolves the 10000/10001 stand-ins of one coordinate against the painted size.
double _numbForMat(double value, QSizeF size);

// The dashed path from `start` toward `end`: a dash of `dash` at the start, then gaps and dashes
// in turn; the last dash is cut at the end point. A line whose end lies left of or above its
// start draws nothing. Dash and gap lengths are taken as absolute values; a dash of zero draws
// nothing and a gap of zero gives one solid line, so no length makes the walk endless.
QPainterPath getDashedPath(QPointF start, QPointF end, double gap, double dash);

// Paints the dashed line of a DottedLine over its own area. Points use the DottedPoint stand-ins;
// with `gradientStops` (a JS array of {position, color}) the stroke takes a top-to-bottom
// linear gradient over the painted area.
class DashRectPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY lineChanged)
    Q_PROPERTY(QPointF startPoint MEMBER m_start NOTIFY lineChanged)
    Q_PROPERTY(QPointF endPoint MEMBER m_end NOTIFY lineChanged)
    Q_PROPERTY(double intervalLength MEMBER m_gap NOTIFY lineChanged)
    Q_PROPERTY(double lineLength MEMBER m_dash NOTIFY lineChanged)
    Q_PROPERTY(double strokeWidth MEMBER m_strokeWidth NOTIFY lineChanged)
    Q_PROPERTY(QVariantList gradientStops MEMBER m_gradientStops NOTIFY lineChanged)

public:
    explicit DashRectPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lineChanged();

private:
    QColor m_color = Qt::black;
    QPointF m_start;
    QPointF m_end;
    double m_gap = 5;
    double m_dash = 5;
    double m_strokeWidth = 1;
    QVariantList m_gradientStops;
};
