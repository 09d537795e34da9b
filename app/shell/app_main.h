#pragma once

#include <qcorotask.h>

class QQuickView;

// The application library's entry point, run by the host once its main window and platform
// services exist. The window stays hidden until the application shows it.
namespace AppMain {
// Selects the online configuration, starts the crash reporter and, inside its guarded run, the
// set-up sequence followed by the root object. Returns at once; the set-up runs on.
void main(QQuickView *view);
// The guarded runner: awaits the set-up, then runs the root object. The window is shown even when
// the set-up failed (the failure is then passed on to the crash reporter).
QCoro::Task<void> _appRunner(QQuickView *view);
// Loads the root object into the view and, on desktop, sizes, centres and shows the window.
void _runApp(QQuickView *view);
} // namespace AppMain
