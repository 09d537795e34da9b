#include "common/widgets/focus_detector/app_lifecycle.h"

#include <QGuiApplication>
#include <QQmlEngine>

AppLifecycle::AppLifecycle()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive:
                notify(AppLifecycleState::resumed);
                break;
            case Qt::ApplicationInactive:
                notify(AppLifecycleState::inactive);
                break;
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended:
                notify(AppLifecycleState::paused);
                break;
            }
        });
    }
}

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
