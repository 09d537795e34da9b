#pragma once

#include <QString>

class FakeBackend;

// Topic and content search: the fixture's results whose title, description or text contain the
// query "q" (all of them for an empty query), a page at a time by the client's "offset" and
// "limit", with the hits of the query marked "<em>" ... "</em>" where the results carry marked text.
void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir);
