#pragma once

#include <QString>

class FakeBackend;

// The events tab's list of event topics, a page at a time by the client's "offset" and "limit"
// over the fixture's topics, so that scrolling to its end loads the next page.
void installDiscoverRoutes(FakeBackend &backend, const QString &fixtureDir);
