#pragma once

#include <QString>

class FakeBackend;

// The content detail: GET "/tarvo/aggr/feed/v1/detail" answers the fixture of the asked "feedId"
// (detail/<id>.json, else detail/{id}.json with the id filled in), and "/p/<id>" serves the item's
// web page from pages/<id>.html (else pages/{id}.html) for the ids the fixtures name.
void installDetailRoutes(FakeBackend &backend, const QString &fixtureDir);
