#pragma once

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace BaseButtonTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(BaseButtonType)
// `None` is `none` as QML can read it (QML ignores enum keys that start with a lower-case letter).
enum BaseButtonType { none, Btn_1, Btn_2, Btn_3, None = none };
Q_ENUM_NS(BaseButtonType)
}
using BaseButtonType = BaseButtonTypeNs::BaseButtonType;

// What the caller of a QZBaseButton gave.
struct BaseButtonParams {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> fontSize;
    std::optional<QColor> textColor;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    std::optional<double> borderWidth;
    std::optional<double> radius;
    bool didEdit = false;
};

// The resolved look of one kind. Absent sizes stay absent (the layout decides); an invalid
// colour means none. `image` is the asset of a Btn_1 for the current theme.
struct BaseButtonSpec {
    std::optional<double> width;
    std::optional<double> height;
    double fontSize = 14;
    QColor textColor;
    QColor backgroundColor;
    std::optional<double> borderWidth;
    QColor borderColor;
    std::optional<double> radius;
    QString image;
};

BaseButtonSpec resolveBaseButton(BaseButtonType type, const BaseButtonParams &params);

// QML face of `resolveBaseButton`; bindings pass AppScreenMedia.isDark so they follow the theme.
class QZBaseButtonStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QZBaseButtonStyle *create(QQmlEngine *, QJSEngine *);

    // params: width, height, fontSize, textColor, backgroundColor, borderColor, borderWidth, radius,
    // didEdit. The result has the same keys (sizes NaN when absent) plus image.
    Q_INVOKABLE QVariantMap resolve(int type, const QJSValue &params, bool isDark = false) const;
};
