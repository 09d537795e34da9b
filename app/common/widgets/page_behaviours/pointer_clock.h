#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The time of the pointer event being delivered, taken from the event itself (the window system's
// clock, in milliseconds). Gestures date their samples with it rather than with the wall clock: on
// a busy machine queued moves are handled in one burst, and wall-clock dates would make a slow drag
// look like a fling.
class PointerClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PointerClock *instance();
    static PointerClock *create(QQmlEngine *, QJSEngine *);

    // The latest pointer event's time; the wall clock (milliseconds since the epoch) before any.
    Q_INVOKABLE double now() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PointerClock();
    std::optional<quint64> m_last;
};
