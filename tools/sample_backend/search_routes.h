#pragma once

#include <QString>

class FakeBackend;

// Topic and content search: the fixture's results whose title, description or text contain the
// query "q" (all of them for an empty query), so a query that matches nothing gets the empty page.
void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir);
