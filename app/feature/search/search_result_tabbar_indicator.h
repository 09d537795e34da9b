#pragma once

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The mark under the selected result tab: a 10-pixel bar of the line's width, centred under the
// tab (shrunk by its insets) on its bottom edge.
class SearchResultTabbarIndicator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kBarWidth = 10;

    static SearchResultTabbarIndicator *create(QQmlEngine *, QJSEngine *);

    static QRectF indicatorRectFor(const QRectF &tab, double lineWidth, const QMarginsF &insets = {});
    // The rectangle for QML, in the tab's coordinates.
    Q_INVOKABLE QRectF rectFor(double tabX, double tabY, double tabWidth, double tabHeight, double lineWidth) const;
    // The bar between two tabs while the selection moves (fraction t from `from` to `to`).
    Q_INVOKABLE QRectF lerp(const QRectF &from, const QRectF &to, double t) const;
};
