#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The skeleton of a loading today card: a white card with a grey top part, in which the title and
// text lines are cut out so that the shimmer below shows through them.
class RcmdLoadMaskPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RcmdLoadMaskPainter(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
