/*
 * Converts the window's physical size into logical metrics and measures text without a visible
 * item. setup stores the metrics that the static getters return; the text functions do not read
 * them, but take their base font from QGuiApplication. Width comes straight from the font metrics,
 * while height goes through layOut, which breaks the text into lines.
 */
#include "common/utils/global_screen_utils.h"

#include "common/platform/host_platform.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>

void GlobalScreenUtils::setup(QSizeF physical, double ratio)
{
    if (ratio <= 0) {
        ratio = 1.0; // a window not yet on a screen reports no ratio
    }
    s_devicePixelRatio = ratio;
    s_physicalSize = physical;
    s_screenW = physical.width() / ratio;
    s_screenH = physical.height() / ratio;
    // A size of 1170 x 2532 at ratio 3 gives 390 x 844 and a scale of 390 / 375 = 1.04. A zero
    // height, macOS and Windows keep the scale at 1.0.
    if (s_screenH != 0 && !HostPlatform::isMacOS() && !HostPlatform::isWindows()) {
        s_uiRatio = s_screenW / 375;
    } else {
        s_uiRatio = 1.0;
    }
}

QString _filterText(const QString &text)
{
    QString out = text;
    // Two feeds leave an empty paragraph between the parts, so "a<br>b" is laid out as three
    // lines.
    out.replace(QStringLiteral("<br>"), QStringLiteral("\n\n"));
    return out;
}

namespace {

QFont fontFor(double fontSize, std::optional<QFont::Weight> weight)
{
    QFont font = QGuiApplication::font();
    // Rounds to whole pixels, 13.5 to 14, and stays at 1 or more because Qt rejects a pixel size
    // of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(fontSize))));
    if (weight) {
        font.setWeight(*weight);
    }
    return font;
}

struct Laid {
    double width = 0;
    double height = 0;
};

// Lays the text out paragraph by paragraph, wrapping at maxWidth, stopping after maxLines.
Laid layOut(const QString &raw, const QFont &font, double maxWidth, std::optional<int> maxLines, double minLineHeight)
{
    const QString text = _filterText(raw);
    const QFontMetricsF metrics(font);
    // Each line adds this same height, so the total is the line count times it.
    const double lineHeight = std::max(metrics.height(), minLineHeight);
    Laid laid;
    int lines = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // `lines` runs on across paragraphs, so the limit holds for the whole text. It is tested
        // before a line is created; a limit of 0 gives height 0.
        while (!maxLines || lines < *maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(maxWidth);
            laid.width = std::max(laid.width, line.naturalTextWidth());
            laid.height += lineHeight;
            ++lines;
        }
        layout.endLayout();
        if (maxLines && lines >= *maxLines) {
            break;
        }
    }
    laid.width = std::min(laid.width, maxWidth);
    return laid;
}

} // namespace

double calculateTextWidth(
    const QString &text, double fontSize, double maxWidth, std::optional<QFont::Weight> fontWeight)
{
    const QFont font = fontFor(fontSize, fontWeight);
    const QString filtered = _filterText(text);
    // One line: the natural width of the first line, capped by the room given.
    const QString firstLine = filtered.section(QLatin1Char('\n'), 0, 0);
    return std::min(QFontMetricsF(font).horizontalAdvance(firstLine), maxWidth);
}

double calculateTextHeight(const QString &text, double fontSize, std::optional<QFont::Weight> fontWeight,
    double maxWidth, std::optional<int> maxLines, std::optional<StrutStyle> structStyle)
{
    const QFont font = fontFor(fontSize, fontWeight);
    // A strut of 14 at 1.5 asks for lines of at least 21; without one, 0 lets the font's own
    // height decide.
    const double strut = structStyle ? structStyle->fontSize * structStyle->height : 0;
    return layOut(text, font, maxWidth, maxLines, strut).height;
}
