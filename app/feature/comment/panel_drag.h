#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// A sheet whose list, once at its top, pulls the whole sheet down: a downward finger step at the
// top, or any step while the sheet is already pulled, moves the sheet (never above its resting
// place) and keeps the list at its top; other steps scroll the list. Released beyond its
// threshold the sheet closes, otherwise it springs back.
namespace PanelDrag {
// The sheet's new drag offset, or none when the step belongs to the list.
std::optional<double> step(double dragOffset, double delta, bool listAtTop);
inline bool closesOnRelease(double dragOffset, double threshold)
{
    return dragOffset > threshold;
}
} // namespace PanelDrag

class PanelDragRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PanelDragRule *create(QQmlEngine *, QJSEngine *) { return new PanelDragRule; }

    // The new offset, or undefined when the list takes the step.
    Q_INVOKABLE QVariant step(double dragOffset, double delta, bool listAtTop) const
    {
        const auto next = PanelDrag::step(dragOffset, delta, listAtTop);
        return next ? QVariant(*next) : QVariant();
    }
    Q_INVOKABLE bool closesOnRelease(double dragOffset, double threshold) const
    {
        return PanelDrag::closesOnRelease(dragOffset, threshold);
    }
};
