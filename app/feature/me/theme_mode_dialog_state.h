#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of the "阅读模式" sheet: follow the system's dark mode, or the day or night look chosen
// by hand. Both preferences are read once when the sheet starts; afterwards the two flags follow
// what the sheet writes. Every change applies at once through AppScreenMedia.
class ThemeModeDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool followSystem READ followSystem NOTIFY changed)
    Q_PROPERTY(bool customDark READ customDark NOTIFY changed)

public:
    explicit ThemeModeDialogState(QObject *parent = nullptr);

    bool followSystem() const { return _followSystem; }
    bool customDark() const { return _customDark; }

    // The follow-system switch changed to `value`.
    Q_INVOKABLE void setFollowSystem(bool value);
    // Taps on "日间模式" and "夜间模式"; nothing while following the system or already chosen.
    Q_INVOKABLE void chooseDay();
    Q_INVOKABLE void chooseNight();

Q_SIGNALS:
    void changed();

private:
    static void _reportClick(const QString &content);

    bool _followSystem = false;
    bool _customDark = false;
};
