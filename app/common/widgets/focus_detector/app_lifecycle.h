#pragma once

#include "common/utils/app_lifecycle_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The application's lifecycle as the views see it, announced by the root application object
// (MyAppState) on each of its changes: active is resumed, inactive (another window has the focus)
// is inactive, a hidden or minimised window or a suspended application is paused. Tests drive it
// by hand.
class AppLifecycle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // For QML (capitalised keys).
    enum State { Resumed, Inactive, Paused, Detached };
    Q_ENUM(State)

    static AppLifecycle *instance();
    static AppLifecycle *create(QQmlEngine *, QJSEngine *);

    AppLifecycleState state() const { return m_state; }
    // Announces a state (as the application would) to every observer.
    static void notify(AppLifecycleState state);
    Q_INVOKABLE void notifyForTest(int state) { notify(AppLifecycleState(qBound(0, state, 3))); }

Q_SIGNALS:
    void stateChanged(AppLifecycleState state);

private:
    AppLifecycle();
    AppLifecycleState m_state = AppLifecycleState::resumed;
};
