#pragma once

class QQuickView;

// The application library's entry point, run by the host once its main window and platform
// services exist. The window stays hidden until the application shows it.
namespace AppMain {
void main(QQuickView *view);
// Loads the root object into the view and, on desktop, sizes, centres and shows the window.
void _runApp(QQuickView *view);
} // namespace AppMain
