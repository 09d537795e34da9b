/*
 * Supplies QML with the sizes of three tag kinds and with two theme-dependent colours. Sizes come
 * from a fixed table that of() reads after checking the kind, while a theme change is passed on as
 * colorsChanged so that bindings read the colours again.
 */
#include "common/widgets/small/qz_tag_widget.h"

#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"

#include <QQmlEngine>

// The small and middle radii are half the height (7.5 of 15, 9.5 of 19), which rounds those
// corners fully. A value outside the enum matches no case and keeps height 0, so callers must pass
// a valid kind.
QZTagStyle qzTagStyle(TagType type)
{
    QZTagStyle s;
    switch (type) {
    case TagType::small:
        s.height = 15, s.horizontalPadding = 5, s.topRightRadius = 7.5, s.bottomLeftRadius = 7.5;
        s.bottomRightRadius = 7.5, s.fontSize = 10, s.lineHeight = 1.3;
        break;
    case TagType::middle:
        s.height = 19, s.horizontalPadding = 6, s.topRightRadius = 9.5, s.bottomLeftRadius = 9.5;
        s.bottomRightRadius = 9.5, s.fontSize = 10, s.lineHeight = 1.5;
        break;
    case TagType::large:
        s.height = 27, s.horizontalPadding = 8, s.topRightRadius = 6, s.bottomLeftRadius = 6;
        s.bottomRightRadius = 0, s.fontSize = 12, s.lineHeight = 1.1;
        break;
    }
    return s;
}

QZTagWidgetStyle::QZTagWidgetStyle()
{
    connect(AppScreenMedia::instance(), &AppScreenMedia::themeChanged, this, &QZTagWidgetStyle::colorsChanged);
}

QZTagWidgetStyle *QZTagWidgetStyle::create(QQmlEngine *, QJSEngine *)
{
    auto *style = new QZTagWidgetStyle;
    // Keeps the QML engine from deleting the object.
    QQmlEngine::setObjectOwnership(style, QQmlEngine::CppOwnership);
    return style;
}

QZTagStyle QZTagWidgetStyle::of(int type) const
{
    // Checked before the cast, so a number such as 7 never becomes a TagType.
    if (type == int(TagType::middle) || type == int(TagType::large)) {
        return qzTagStyle(TagType(type));
    }
    return qzTagStyle(TagType::small);
}

QColor QZTagWidgetStyle::backgroundColor() const
{
    return ColorsTheme(QColor(0xFFECE9FF), QColor(0xFF57575D));
}

QColor QZTagWidgetStyle::textColor() const
{
    return ColorsTheme(QColor(0xFF8D65FF), HexColor(QStringLiteral("A889FF")));
}
