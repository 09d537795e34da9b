#pragma once

#include <QString>

class FakeBackend;

// Topic and content search over everything the back end knows (the records its lists serve): the
// topics and items whose title, description or text holds the query "q" (nothing for a query of
// blanks), each with its hit marked "<em>" ... "</em>" in "highlightStyle" and the field named in
// "highlightField", a page at a time by the client's "offset" and "limit".
void installSearchRoutes(FakeBackend &backend, const QString &fixtureDir);
