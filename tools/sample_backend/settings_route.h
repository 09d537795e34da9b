#pragma once

#include <QString>

class FakeBackend;

// The settings endpoint of the sample back end: the fixture's settings with the server's current
// time in milliseconds under "now", as the real service sends it, so a local run corrects its clock.
void installSettingsRoute(FakeBackend &backend, const QString &fixtureDir);
