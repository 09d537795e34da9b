/*
 * Collects the ids of shown search results and sends them as exposure events. The add methods fill
 * a common list and, on the composite tab, a second list per kind; sendRequestReport picks the
 * lists by tab. The tab therefore has to be set before ids are added.
 */
#include "feature/search/search_result_reporter.h"

#include "common/widgets/exposure/exposure_view_sink.h"

SearchResultReporter::SearchResultReporter(QObject *parent)
    : QObject(parent)
{
}

SearchResultReporter::~SearchResultReporter()
{
    // Called here because, once this destructor is done, the base class can no longer reach this
    // class's sendRequestReport or its id lists.
    dispose();
}

void SearchResultReporter::add(QStringList *own, const QVariant &id)
{
    // Rows without an id are not reported.
    if (!id.isValid() || id.isNull() || id.toLongLong() == 0) {
        return;
    }
    const QString text = QString::number(id.toLongLong());
    if (m_tab == 0) {
        own->append(text);
    }
    exposedIds.append(text);
}

void SearchResultReporter::addTopic(const QVariant &id)
{
    add(&topicIds, id);
}

void SearchResultReporter::addFeed(const QVariant &id)
{
    add(&feedIds, id);
}

void SearchResultReporter::sendRequestReport()
{
    if (m_tab == 1) {
        ExposureViewSink::view(TrackView::searchTopic, exposedIds.join(kSeparator), {});
        return;
    }
    if (m_tab == 2) {
        ExposureViewSink::view(TrackView::searchFeed, exposedIds.join(kSeparator), {});
        return;
    }
    // With topics 5 and 9 and feed 7, this sends two events, one joining 5 and 9 and one with 7.
    // Each list is emptied after sending, so the next report carries only new ids.
    if (!topicIds.isEmpty()) {
        TrackManager::ViewArgs args;
        args.type = QStringLiteral("1");
        ExposureViewSink::view(TrackView::searchResult, topicIds.join(kSeparator), args);
        topicIds.clear();
    }
    if (!feedIds.isEmpty()) {
        TrackManager::ViewArgs args;
        args.type = QStringLiteral("2");
        ExposureViewSink::view(TrackView::searchResult, feedIds.join(kSeparator), args);
        feedIds.clear();
    }
}
