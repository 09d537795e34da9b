#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Snaps a horizontal strip of equally wide items to item boundaries on release; the last item
// stops a quarter of an item short, so the previous one stays in view.
class PagingScrollPhysics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double itemDimension MEMBER itemDimension NOTIFY changed)
    Q_PROPERTY(double maxScrollExtent MEMBER maxScrollExtent NOTIFY changed)
    Q_PROPERTY(int itemCount MEMBER itemCount NOTIFY changed)

public:
    using QObject::QObject;

    double itemDimension = 0;
    double maxScrollExtent = 0;
    int itemCount = 0;

    Q_INVOKABLE double getPage(double offset) const;
    // The offset to settle at after a release at `offset` with `velocity` (positive towards larger
    // offsets); NaN when there is no target (an offset of exactly 0).
    Q_INVOKABLE double getTargetPixels(double offset, double velocity, double toleranceVelocity) const;
    // Where a release ends: the parent's behaviour (bounce back) returns NaN; otherwise the target,
    // 0 when there is none.
    Q_INVOKABLE double releaseTarget(
        double offset, double velocity, double toleranceVelocity, double minScrollExtent = 0) const;

Q_SIGNALS:
    void changed();
};
