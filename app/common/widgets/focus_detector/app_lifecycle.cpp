#include "common/widgets/focus_detector/app_lifecycle.h"

#include <QQmlEngine>

// The root application object (MyAppState) announces every change: it follows the application
// and its window (minimised or hidden is paused), so the views see one lifecycle.
AppLifecycle::AppLifecycle() = default;

AppLifecycle *AppLifecycle::instance()
{
    static AppLifecycle *self = new AppLifecycle;
    return self;
}

AppLifecycle *AppLifecycle::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void AppLifecycle::notify(AppLifecycleState state)
{
    AppLifecycle *self = instance();
    self->m_state = state;
    Q_EMIT self->stateChanged(state);
}
