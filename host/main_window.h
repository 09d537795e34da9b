#pragma once

#include <QQuickView>

// The host's main window: frameless (the application draws its own title bar) and hidden until
// the application shows it at the end of its start-up.
class MainWindow : public QQuickView
{
    Q_OBJECT
public:
    // The frame the window has until the application sets its own size.
    static constexpr QSize initialSize{800, 600};

    MainWindow();

    // Registers the platform services and the host channel, then runs the application's entry point.
    void awakeFromNib();
};
