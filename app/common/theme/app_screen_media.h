#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

enum class Brightness { light, dark };

// The system overlay (status bar) look of a theme; only the phone builds apply it.
struct SystemUiOverlayStyle {
    QColor statusBarColor;
    Brightness statusBarBrightness;
    Brightness statusBarIconBrightness;
};

// The current theme brightness, the screen metrics captured from the first page and the ids
// liked while logged out. Every colour of the interface follows `theme`; QML binds to `isDark`.
class AppScreenMedia : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(qreal safaTop READ safaTopValue NOTIFY screenChanged)
    Q_PROPERTY(qreal safaBottom READ safaBottomValue NOTIFY screenChanged)
    Q_PROPERTY(qreal screenWidth READ screenWidthValue NOTIFY screenChanged)
    Q_PROPERTY(qreal screenHeight READ screenHeightValue NOTIFY screenChanged)

public:
    static constexpr auto kThemeColorFollowSystemKey = "themeColorFollowSystem";
    static constexpr auto kThemeColorCustomDarkKey = "themeColorCustomDark";
    static constexpr auto kUnLoginLikeIdsKey = "unLoginLikeIds";

    static AppScreenMedia *instance();
    static AppScreenMedia *create(QQmlEngine *, QJSEngine *);

    // Captures the screen unless a width and a top inset were captured before (desktop windows
    // have no top inset, so there it runs on every call), reloads the like list and decides the
    // theme without announcing it.
    static void setup(QSizeF screenSize, qreal paddingTop, qreal paddingBottom);

    // Decides the theme from the two preferences and the system, without an event.
    static void updateThemeMode();
    // Applies a new brightness, stores the user's choice unless following the system, and fires
    // ThemeEventBus. The same brightness again does nothing.
    static void setTheme(Brightness brightness, bool isFollowSystem = false);

    static bool getThemeSystem();
    static bool getThemeCustomeDark();
    static void setThemeSystem(bool value);
    static void setThemeCustomeDark(bool value);
    static Brightness getSystemBrightness();

    static Brightness theme();
    bool isDark() const { return _theme == Brightness::dark; }
    static SystemUiOverlayStyle overlayStyle();

    static qreal safaTop() { return instance()->_safaTop; }
    static qreal safaBottom() { return instance()->_safaBottom; }
    static qreal screenWidth() { return instance()->_screenWidth; }
    static qreal screenHeight() { return instance()->_screenHeight; }

    static QStringList unLoginLikeIds() { return instance()->_unLoginLikeIds; }
    static void addLike(const QString &id);
    static void removeLike(const QString &id);

    static void resetForTest();

Q_SIGNALS:
    void themeChanged();
    void screenChanged();
    // The desktop's own scheme changed; the root object decides whether to follow it.
    void systemBrightnessChanged(Brightness brightness);

private:
    AppScreenMedia();
    void assignTheme(Brightness brightness);
    qreal safaTopValue() const { return _safaTop; }
    qreal safaBottomValue() const { return _safaBottom; }
    qreal screenWidthValue() const { return _screenWidth; }
    qreal screenHeightValue() const { return _screenHeight; }

    qreal _safaTop = 0;
    qreal _safaBottom = 0;
    qreal _screenWidth = 0;
    qreal _screenHeight = 0;
    QStringList _unLoginLikeIds;
    Brightness _theme = Brightness::light;
};
