#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

enum class TagType { small, middle, large };

// QML reads enum keys only when they start with a capital letter (`QZTagType.Small`).
namespace QZTagTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(QZTagType)
enum QZTagType { Small = int(TagType::small), Middle = int(TagType::middle), Large = int(TagType::large) };
Q_ENUM_NS(QZTagType)
}

// The look of one tag kind. The top-left corner is always square.
struct QZTagStyle {
    Q_GADGET
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(double horizontalPadding MEMBER horizontalPadding)
    Q_PROPERTY(double topRightRadius MEMBER topRightRadius)
    Q_PROPERTY(double bottomLeftRadius MEMBER bottomLeftRadius)
    Q_PROPERTY(double bottomRightRadius MEMBER bottomRightRadius)
    Q_PROPERTY(double fontSize MEMBER fontSize)
    Q_PROPERTY(double lineHeight MEMBER lineHeight)
public:
    double height = 0;
    double horizontalPadding = 0;
    double topLeftRadius = 0;
    double topRightRadius = 0;
    double bottomLeftRadius = 0;
    double bottomRightRadius = 0;
    double fontSize = 0;
    double lineHeight = 1;
};

QZTagStyle qzTagStyle(TagType type);

// The tag kinds' looks and colours for QZTagWidget.qml.
class QZTagWidgetStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY colorsChanged)

public:
    static QZTagWidgetStyle *create(QQmlEngine *, QJSEngine *);
    // Unknown kinds fall back to `small`.
    Q_INVOKABLE QZTagStyle of(int type) const;
    QColor backgroundColor() const;
    QColor textColor() const;

Q_SIGNALS:
    // The theme switched.
    void colorsChanged();

private:
    QZTagWidgetStyle();
};
