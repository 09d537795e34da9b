/*
 * Drives the pressed look of a TapBack and supplies its overlay colour. A tap sets the look and
 * leaves a single-shot timer to clear it, while a long press holds it until its end or cancel.
 */
#include "common/widgets/tap_back/tap_back_state.h"

#include "common/theme/app_screen_media.h"
#include "common/theme/colors.h"

#include <QQmlEngine>

TapBackState::TapBackState(QObject *parent)
    : QObject(parent)
{
    m_reset.setSingleShot(true);
    m_reset.setInterval(kResetMs);
    connect(&m_reset, &QTimer::timeout, this, [this] { setPressed(false); });
}

void TapBackState::setResetDelay(int ms)
{
    if (ms == m_reset.interval()) {
        return;
    }
    m_reset.setInterval(qMax(0, ms));
    Q_EMIT resetDelayChanged();
}

void TapBackState::tap()
{
    setPressed(true);
    // Starting a running timer restarts it: with 250 ms, a second tap after 200 ms clears the look
    // at 450 ms.
    m_reset.start();
}

void TapBackState::longPressStart()
{
    // A timer left from an earlier tap would otherwise clear the look during the long press.
    m_reset.stop();
    m_longPress = true;
    setPressed(true);
}

void TapBackState::longPressEnd()
{
    // The release of a plain tap also ends "a press"; only a long press lets go here.
    if (m_longPress) {
        m_longPress = false;
        setPressed(false);
    }
}

void TapBackState::longPressCancel()
{
    longPressEnd();
}

void TapBackState::setPressed(bool value)
{
    if (value == m_pressed) {
        return;
    }
    m_pressed = value;
    Q_EMIT pressedChanged();
}

TapBackStyle::TapBackStyle()
{
    // The colour is computed on each read, so this signal is enough to refresh bindings.
    connect(AppScreenMedia::instance(), &AppScreenMedia::themeChanged, this, &TapBackStyle::colorsChanged);
}

TapBackStyle *TapBackStyle::create(QQmlEngine *, QJSEngine *)
{
    auto *style = new TapBackStyle;
    QQmlEngine::setObjectOwnership(style, QQmlEngine::CppOwnership);
    return style;
}

QColor TapBackStyle::pressedOverlay() const
{
    QColor color = ColorsTheme(QColor(0xFF000000), QColor(0xFF212126));
    color.setAlphaF(0.05f);
    return color;
}
