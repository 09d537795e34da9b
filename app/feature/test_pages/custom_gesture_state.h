#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One tap of the tap-counting logo: a gap of more than 1000 ms since the previous tap (or since
// the logo was made) starts the count again; reaching `requiredTaps` resets it and unlocks.
bool customGestureTap(int &tapCount, qint64 &lastTapTime, qint64 now, int requiredTaps);

// The about page's logo: fifteen quick taps run its unlock action. The count lives in the element,
// so a new logo starts from nothing.
class CustomGestureState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int requiredTaps MEMBER _requiredTaps NOTIFY changed)
    Q_PROPERTY(int tapCount READ tapCount NOTIFY changed)

public:
    explicit CustomGestureState(QObject *parent = nullptr);

    int tapCount() const { return _tapCount; }
    Q_INVOKABLE void tap();

    // Tests drive the clock (milliseconds).
    static void setClockForTest(std::function<qint64()> clock);

Q_SIGNALS:
    void changed();
    void unlocked();

private:
    int _requiredTaps = 15;
    int _tapCount = 0;
    qint64 _lastTapTime = 0;
};
