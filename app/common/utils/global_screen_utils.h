#pragma once

#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <optional>

class QObject;

// Screen metrics of the main window and the object that stands for the application-wide
// view (toasts and dialogues attach to it). Zero until `setup` has run.
class GlobalScreenUtils
{
public:
    static double screenW;
    static double screenH;
    static double devicePixelRatio;
    static QSizeF physicalSize;
    // Scale of designs drawn for a 375-wide phone screen; 1.0 on the desktop builds.
    static double uiRatio;
    static QPointer<QObject> context;

    static void setup(QSizeF physical, double ratio);
};

// A minimum line height, as a multiple of a font size.
struct StrutStyle {
    double fontSize = 0;
    double height = 1.0;
};

// "<br>" becomes two line feeds.
QString _filterText(const QString &text);

// Width of `text` on one line (at most `maxWidth`).
double calculateTextWidth(
    const QString &text, double fontSize, double maxWidth, std::optional<QFont::Weight> fontWeight = std::nullopt);
// Height of `text` wrapped at `maxWidth` on at most `maxLines` lines (unlimited when absent).
double calculateTextHeight(const QString &text, double fontSize, std::optional<QFont::Weight> fontWeight,
    double maxWidth, std::optional<int> maxLines, std::optional<StrutStyle> structStyle = std::nullopt);
