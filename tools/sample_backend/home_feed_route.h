#pragma once

#include <QString>

class FakeBackend;

// The subscribed feed of the home tab: the fixture's items, only those of the asked topic when
// the query names one, so each topic page shows its own items.
void installHomeFeedRoute(FakeBackend &backend, const QString &fixtureDir);
