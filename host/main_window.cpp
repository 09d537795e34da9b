#include "main_window.h"

#include "os_method_channel.h"
#include "platform_registrant.h"
#include "shell/app_main.h"

MainWindow::MainWindow()
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Lumo"));
    resize(initialSize);
}

void MainWindow::awakeFromNib()
{
    const QRect frame = geometry();
    setGeometry(frame);
    PlatformRegistrant::registerServices(this);
    OSMethodChannel::setUp();
    AppMain::main(this);
}
