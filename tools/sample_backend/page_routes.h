#pragma once

#include <QString>

class FakeBackend;

// The web pages the fixtures hand out, all on the sample back end's own address and unsigned:
// GET "/p/<id>": an item's page (pages/<id>.html, else pages/{id}.html with the item's title, source
// and text) for every item the back end lists, "mode=dark" turning it dark; any other id is not found.
// GET "/tn-lumozol-h5/<path>": the service's pages (agreements, complaint, the topic call,
// pages/h5/<path>.html) and a topic's shared page ("topic/<id>", pages/h5/topic/{id}.html).
// GET "/upload/<name>": a picture uploaded in this run.
// GET "/favicon.ico": the site's icon (static/favicon.png), which the web windows ask for.
void installPageRoutes(FakeBackend &backend, const QString &fixtureDir);

// The address of item `id`'s page on the back end at `base`.
inline QString itemPageAddress(const QString &base, qint64 id)
{
    return base + QStringLiteral("/p/") + QString::number(id);
}
