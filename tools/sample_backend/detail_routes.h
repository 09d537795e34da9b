#pragma once

#include <QString>

class FakeBackend;

// The content detail: GET "/tarvo/aggr/feed/v1/detail" answers the fixture of the asked "feedId"
// (detail/<id>.json, else detail/{id}.json with the id filled in) for the items the back end lists;
// any other id is answered as deleted (700), so no page is handed out that the back end cannot serve.
void installDetailRoutes(FakeBackend &backend, const QString &fixtureDir);
