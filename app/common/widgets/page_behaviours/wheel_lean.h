#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Which way a wheel step goes, the one rule every list, strip and pager of the app asks: a
// trackpad's step by its pixels, a mouse's notch (no pixels) by its angle; sideways only when it
// moves more sideways than up or down (a trackpad's swipe is never quite level, either way), up or
// down otherwise, and neither for a step that moves nothing (a trackpad's start and end of a
// scroll), which no list or pager takes: it must not stop a motion under way.
class WheelLean : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static WheelLean *create(QQmlEngine *, QJSEngine *);

    // Qt::Horizontal, Qt::Vertical, or 0 for a step without movement.
    static int of(QPointF angleDelta, QPointF pixelDelta);
    Q_INVOKABLE int lean(QPointF angleDelta, QPointF pixelDelta) const { return of(angleDelta, pixelDelta); }
};

// Set on a list that moves sideways (`target`, a Flickable): its own wheel sees only the steps
// that lean sideways; every other step goes on to the items under it, as if the list were not
// there, so the vertical list a strip or a carousel lies in scrolls under a drifting vertical
// swipe. A Flickable's own wheel takes any step with a sideways part, and a handler on the list
// cannot hand a step it took on to the items below.
// With `takesSideways` the sideways steps are the gate's: reported by `sideways` and taken, so
// neither the list's own wheel nor anything under it moves (a pager settles them on a page).
// With `keepsSideways` the list's own wheel has the sideways steps and none goes on, also when the
// list is at its end and moves no further: a strip inside a pager keeps them, as it keeps a drag,
// and the pager turns only under steps that start beside the strip.
class WheelLeanGate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool takesSideways MEMBER m_takesSideways NOTIFY takesSidewaysChanged)
    Q_PROPERTY(bool keepsSideways MEMBER m_keepsSideways NOTIFY keepsSidewaysChanged)

public:
    explicit WheelLeanGate(QObject *parent = nullptr);
    ~WheelLeanGate() override;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

Q_SIGNALS:
    void targetChanged();
    void takesSidewaysChanged();
    void keepsSidewaysChanged();
    void sideways(QPointF angleDelta, QPointF pixelDelta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_target;
    bool m_takesSideways = false;
    bool m_keepsSideways = false;
    // The step handed to the list's own wheel passes the gate.
    bool m_forwarding = false;
};
