#pragma once

#include <QString>

class FakeBackend;

// The content-source endpoints of the sample back end, with state kept for the run: each topic's
// sources (seeded from its manager's fixture, "manager/<id>.json"; none for any other topic), new sources that stay in
// their link check for one poll and then are followed (an address containing "fail" fails its check), and deletion.
// Adding the address of a listed source answers with that source's id.
void installSourceRoutes(FakeBackend &backend, const QString &fixtureDir);

// Whether the topic follows any source now (as its fixture says when the routes are not installed).
bool topicHasSources(FakeBackend &backend, const QString &fixtureDir, qint64 topicId);
