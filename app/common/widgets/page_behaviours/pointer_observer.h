#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Reports the primary button's press, moves and release anywhere over its children, whichever of
// them (a list, a cell's mouse area) takes the pointer, and never takes or consumes the events
// itself. A pointer handler on an ancestor cannot do this: delivery stops at the first child that
// accepts the press.
class PointerObserver : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PointerObserver(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void pressed(QPointF scenePosition);
    void moved(QPointF scenePosition);
    void released();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;

private:
    // One event reaches the filter once per child it is delivered to; each is reported once.
    bool isNew(const QEvent *event);

    const QEvent *m_lastEvent = nullptr;
    ulong m_lastTimestamp = 0;
    QEvent::Type m_lastType = QEvent::None;
    bool m_down = false;
};
