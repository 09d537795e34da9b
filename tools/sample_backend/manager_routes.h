#pragma once

#include <QString>

class FakeBackend;

// The topic-management endpoints of the sample back end, with state kept for the run: a topic's
// manager view, its synced and hand-added items, and link-import tasks that move from checking to
// their end state as the client polls them (an address containing "fail" fails; a retry succeeds).
void installManagerRoutes(FakeBackend &backend, const QString &fixtureDir);
