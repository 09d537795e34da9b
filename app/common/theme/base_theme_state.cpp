/*
 * Ties a page state to the theme bus: initState subscribes once, and each ThemeEventBus event runs
 * themeDidUpdate, which by default raises the revision.
 */
#include "common/theme/base_theme_state.h"

#include "common/theme/theme_event_bus.h"

BaseThemeState::BaseThemeState(QObject *parent)
    : QObject(parent)
{
}

BaseThemeState::~BaseThemeState()
{
    dispose();
}

void BaseThemeState::initState()
{
    if (m_disposed || _themeUpdateEvent.isActive()) {
        return;
    }
    _themeUpdateEvent = EventBusUtil::listen<ThemeEventBus>(this, [this](const ThemeEventBus &) { themeDidUpdate(); });
}

void BaseThemeState::dispose()
{
    // Never reset, so a later initState or setState does nothing.
    m_disposed = true;
    _themeUpdateEvent.cancel();
}

void BaseThemeState::themeDidUpdate()
{
    setState();
}

void BaseThemeState::setState()
{
    if (m_disposed) {
        return;
    }
    ++m_revision;
    Q_EMIT rebuild();
}
