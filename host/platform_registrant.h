#pragma once

class QWindow;

// Creates the host's platform services and registers them, in their fixed order.
namespace PlatformRegistrant {
void registerServices(QWindow *mainWindow);
}
