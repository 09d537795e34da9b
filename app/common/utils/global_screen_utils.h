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
    static double screenW() { return s_screenW; }
    static double screenH() { return s_screenH; }
    static double devicePixelRatio() { return s_devicePixelRatio; }
    static QSizeF physicalSize() { return s_physicalSize; }
    // Scale of designs drawn for a 375-wide phone screen; 1.0 on the desktop builds.
    static double uiRatio() { return s_uiRatio; }
    // The application-wide view; null until the main tab page sets it, and once it is gone.
    static QObject *context() { return s_context.data(); }
    static void setContext(QObject *context) { s_context = context; }

    static void setup(QSizeF physical, double ratio);
    // A window size without a screen behind it.
    static void setScreenSizeForTest(double width, double height)
    {
        s_screenW = width;
        s_screenH = height;
    }

private:
    static inline double s_screenW = 0;
    static inline double s_screenH = 0;
    static inline double s_devicePixelRatio = 1.0;
    static inline QSizeF s_physicalSize;
    static inline double s_uiRatio = 1.0;
    static inline QPointer<QObject> s_context;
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
