#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

enum class TapBackType { opacity, background };

// QML reads enum keys only when they start with a capital letter (`TapBackType.Background`).
namespace TapBackTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(TapBackType)
enum QZTapBackType { Opacity = int(TapBackType::opacity), Background = int(TapBackType::background) };
Q_ENUM_NS(QZTapBackType)
}

// The pressed look of one TapBack: set by a tap (and cleared 250 ms after it) or held for the
// length of a long press. The reset timer belongs to the state, so nothing fires after the view
// is gone.
class TapBackState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    Q_PROPERTY(int resetDelay READ resetDelay WRITE setResetDelay NOTIFY resetDelayChanged)

public:
    static constexpr int kResetMs = 250;

    explicit TapBackState(QObject *parent = nullptr);

    bool pressed() const { return m_pressed; }
    int resetDelay() const { return m_reset.interval(); }
    void setResetDelay(int ms);

    // A tap after release: pressed now, released after the reset delay.
    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPressStart();
    // Clear the look only when a long press is under way.
    Q_INVOKABLE void longPressEnd();
    Q_INVOKABLE void longPressCancel();

Q_SIGNALS:
    void pressedChanged();
    void resetDelayChanged();

private:
    void setPressed(bool value);
    bool m_pressed = false;
    bool m_longPress = false;
    QTimer m_reset;
};

// The overlay colour of a pressed TapBack of kind `background`: black at 5 % (0xFF212126 at 5 %
// in the dark theme).
class TapBackStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor pressedOverlay READ pressedOverlay NOTIFY colorsChanged)

public:
    static TapBackStyle *create(QQmlEngine *, QJSEngine *);
    QColor pressedOverlay() const;

Q_SIGNALS:
    // The theme switched.
    void colorsChanged();

private:
    TapBackStyle();
};
