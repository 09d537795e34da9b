#pragma once

#include <QString>

class FakeBackend;

// The topic-management endpoints of the sample back end, with state kept for the run: a topic's
// manager view, its synced items (the topic's own items as its list shows them), its hand-added
// items and link-import tasks (seeded from "manager/<id>.json"; a topic without one starts with
// none); a task moves from checking to its end state as the client polls it (an address containing
// "fail" fails; a retry succeeds) and a finished one files its item under the topic.
void installManagerRoutes(FakeBackend &backend, const QString &fixtureDir);
