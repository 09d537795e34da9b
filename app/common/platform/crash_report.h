#pragma once

#include <QString>

// Sends a caught failure to the crash reporter that the host registered (as a platform service),
// so layers below the shell can report without knowing it; with none registered the failure is
// only logged. The text must carry no personal data.
namespace CrashReport {
void captureError(const QString &text);
}
