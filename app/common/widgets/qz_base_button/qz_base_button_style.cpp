/*
 * Turns a button type and loose QML parameters into a complete set of drawing values. The QML call
 * first reads each parameter into an optional, so that a missing or unusable one stays distinct
 * from a given one; the resolver then fills the gaps with the type's defaults, and the result goes
 * back as a map. Colours and images are chosen for the theme in force at the time of the call, so
 * a change of theme needs a new call.
 */
#include "qz_base_button_style.h"

#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"

#include <QQmlEngine>
#include <cmath>
#include <limits>

namespace {
constexpr QRgb kText = 0xFF242A32;
constexpr QRgb kWhite = 0xFFFFFFFF;

std::optional<double> number(const QJSValue &params, const char *name)
{
    const QJSValue v = params.property(QLatin1String(name));
    // A string such as "64" is not converted, and NaN counts as not given, so both fall back to
    // the type's default.
    if (!v.isNumber() || std::isnan(v.toNumber())) {
        return std::nullopt;
    }
    return v.toNumber();
}

std::optional<QColor> colour(const QJSValue &params, const char *name)
{
    const QJSValue v = params.property(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    const QColor c = v.toVariant().value<QColor>();
    // A value that does not convert to a colour is treated like a missing one instead of reaching
    // the button as an invalid colour.
    if (!c.isValid()) {
        return std::nullopt;
    }
    return c;
}

// NaN tells QML that no size was set; 0 would be a real size and collapse the button.
QVariant optionalNumber(const std::optional<double> &value)
{
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

// Each case decides which parameters it honours, and the rest are ignored without notice. A field
// that a case does not set keeps the default of BaseButtonSpec.
BaseButtonSpec resolveBaseButton(BaseButtonType type, const BaseButtonParams &params)
{
    BaseButtonSpec spec;
    switch (type) {
    case BaseButtonType::Btn_1: {
        spec.width = params.width.value_or(64);
        spec.height = params.height.value_or(32);
        // Plain white, on purpose not themed: the callers pass transparent.
        spec.backgroundColor = params.backgroundColor.value_or(QColor::fromRgba(kWhite));
        // Theme and edit state together pick one of four pictures; this is the only type that sets
        // an image.
        const bool dark = AppScreenMedia::theme() == Brightness::dark;
        if (dark) {
            spec.image = params.didEdit ? QStringLiteral("images/btn_dingyue_large_pressed_night.svg")
                                        : QStringLiteral("images/btn_dingyue_large_night.svg");
        } else {
            spec.image = params.didEdit ? QStringLiteral("images/btn_dingyue_large_pressed.svg")
                                        : QStringLiteral("images/btn_dingyue_large.svg");
        }
        break;
    }
    case BaseButtonType::Btn_2:
        // The size is fixed: a width or height from the caller has no effect here. The radius of
        // 18 is half the height, which makes the ends round.
        spec.width = 141;
        spec.height = 36;
        spec.fontSize = 14;
        spec.textColor = ColorsTheme(QColor::fromRgba(kText));
        spec.backgroundColor = params.backgroundColor.value_or(ColorsTheme(QColor::fromRgba(kWhite)));
        spec.borderWidth = 1;
        spec.borderColor = ColorsTheme(QColor::fromRgba(kText));
        spec.radius = 18;
        break;
    case BaseButtonType::Btn_3:
        spec.width = params.width.value_or(180);
        spec.height = params.height.value_or(40);
        spec.fontSize = 16;
        spec.textColor = ColorsTheme(QColor::fromRgba(kWhite));
        spec.backgroundColor = ColorsTheme(QColor::fromRgba(kText));
        // Half the default height of 40; it stays 20 when the caller gives another height.
        spec.radius = 20;
        break;
    case BaseButtonType::none:
        // Width and height stay empty when not given, so the caller can tell that the button has
        // no size of its own.
        spec.width = params.width;
        spec.height = params.height;
        spec.fontSize = params.fontSize.value_or(14);
        // The fallback text colour is plain white in both themes, while the background's fallback
        // below is themed.
        spec.textColor = params.textColor.value_or(QColor::fromRgba(kWhite));
        spec.backgroundColor = params.backgroundColor.value_or(ColorsTheme(QColor::fromRgba(kWhite)));
        spec.borderWidth = params.borderWidth;
        // A border without its own colour takes the background's.
        spec.borderColor = params.borderColor.value_or(spec.backgroundColor);
        spec.radius = params.radius;
        break;
    }
    return spec;
}

QZBaseButtonStyle *QZBaseButtonStyle::create(QQmlEngine *, QJSEngine *)
{
    return new QZBaseButtonStyle();
}

// The unnamed flag takes no part in the result, but a QML binding that passes a property there is
// evaluated again when that property changes.
QVariantMap QZBaseButtonStyle::resolve(int type, const QJSValue &params, bool) const
{
    BaseButtonParams p;
    p.width = number(params, "width");
    p.height = number(params, "height");
    p.fontSize = number(params, "fontSize");
    p.textColor = colour(params, "textColor");
    p.backgroundColor = colour(params, "backgroundColor");
    p.borderColor = colour(params, "borderColor");
    p.borderWidth = number(params, "borderWidth");
    p.radius = number(params, "radius");
    // A missing didEdit is undefined in JavaScript and reads as false.
    p.didEdit = params.property(QStringLiteral("didEdit")).toBool();
    // A number outside the range from none to Btn_3 is drawn as none. The check relies on these
    // two staying the lowest and highest values of the enum.
    const auto kind
        = type >= BaseButtonType::none && type <= BaseButtonType::Btn_3 ? BaseButtonType(type) : BaseButtonType::none;
    const BaseButtonSpec spec = resolveBaseButton(kind, p);
    // An unset width or height goes out as NaN, but an unset border width or radius as 0, which
    // simply draws none. The image gets its resource prefix only when there is one; otherwise the
    // address stays empty instead of naming the bare folder.
    return {
        { QStringLiteral("width"), optionalNumber(spec.width) },
        { QStringLiteral("height"), optionalNumber(spec.height) },
        { QStringLiteral("fontSize"), spec.fontSize },
        { QStringLiteral("textColor"), spec.textColor },
        { QStringLiteral("backgroundColor"), spec.backgroundColor },
        { QStringLiteral("borderWidth"), spec.borderWidth.value_or(0) },
        { QStringLiteral("borderColor"), spec.borderColor },
        { QStringLiteral("radius"), spec.radius.value_or(0) },
        { QStringLiteral("image"),
            spec.image.isEmpty() ? QString() : QStringLiteral("qrc:/qt/qml/App/assets/") + spec.image },
    };
}
