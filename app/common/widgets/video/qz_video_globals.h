#pragma once

#include <qcorotask.h>

// Values shared by every inline player of the process.
namespace QZVideoGlobals {

// Inline videos start muted; unmuting one unmutes the next one started in this run.
bool mut();
void setMut(bool mut);
// Whether the mobile-data notice was already shown in this run.
bool hasCellularTip();

// Tells the user once per run that playback uses mobile data. A connection that cannot be read
// as mobile data shows nothing. Callers do not wait for it.
QCoro::Task<void> checkNet();

void resetForTest();

} // namespace QZVideoGlobals
