#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The debounce of QZButton: after an accepted tap, taps are ignored for 300 ms.
class TapDebounce : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canTap READ canTap NOTIFY canTapChanged)

public:
    static constexpr qint64 kQuietMs = 300;

    explicit TapDebounce(QObject *parent = nullptr);

    // A tap at `nowMs` on any monotonic clock: true when it runs the action.
    bool tryTap(qint64 nowMs);
    // A tap now, on the process's monotonic clock.
    Q_INVOKABLE bool tap();
    bool canTap() const;

Q_SIGNALS:
    void canTapChanged();

private:
    std::optional<qint64> _lastAccepted;
    QElapsedTimer _clock;
};
