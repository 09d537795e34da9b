/*
 * Turns taps and exposures on the events tab and the breaking-news page into tracking calls, and
 * works out the carousel's page steps. The page states collect visible ids and send them joined as
 * one view report; a tap is reported before the topic goes back to the caller for opening.
 * Disposing a state takes effect once and also disposes its view model. The carousel holds only a
 * count and an index: tick proposes a page, arrived records it.
 */
#include "feature/discover/discover_event_page_state.h"

#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/discover/discover_global_keys.h"
#include "feature/discover/discover_topic_list_model.h"
#include "feature/discover/discover_track.h"

QZDiscoverEventPageState::QZDiscoverEventPageState(QObject *parent)
    : QObject(parent)
    , m_viewModel(new DiscoverEventViewmodel(this))
{
}

// Runs dispose while this class is still intact, so a virtual call made from it still reaches the
// sendRequestReport here. After an earlier dispose it does nothing.
QZDiscoverEventPageState::~QZDiscoverEventPageState()
{
    dispose();
}

void QZDiscoverEventPageState::componentComplete()
{
    DiscoverGlobalKeys::discoverEventKey() = this;
}

void QZDiscoverEventPageState::clickCurrentTab()
{
    if (!m_viewModel->isLoading() && !m_disposed) {
        m_viewModel->controller()->callRefresh();
    }
}

QVariant QZDiscoverEventPageState::tapEventTopic(const QVariant &topic, const QString &clickPlace)
{
    const QVariant opened = asEventTopic(topic);
    TrackManager::ClickArgs args;
    args.topicId = QString::number(opened.value<TopicBeanData>().idValue());
    args.page = TrackPage::event;
    args.content = QStringLiteral("TOPIC_DETAIL_EVENT");
    args.clickPlace = clickPlace;
    DiscoverTrack::click(TrackClick::topic, args);
    return opened;
}

void QZDiscoverEventPageState::tapHeader()
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::event;
    DiscoverTrack::click(TrackClick::eventSelection, args);
}

void QZDiscoverEventPageState::reportCarousel()
{
    if (m_carouselIds.isEmpty()) {
        return;
    }
    TrackManager::ViewArgs args;
    args.type = QStringLiteral("1");
    ExposureViewSink::view(TrackView::event, m_carouselIds.join(kSeparator), args);
    m_carouselIds.clear();
}

// Sends the carousel's ids before the cards' ids. exposedIds is only read here, whereas
// reportCarousel empties its own list once sent.
void QZDiscoverEventPageState::sendRequestReport()
{
    reportCarousel();
    TrackManager::ViewArgs args;
    args.type = QStringLiteral("2");
    ExposureViewSink::view(TrackView::event, exposedIds.join(kSeparator), args);
}

void QZDiscoverEventPageState::dispose()
{
    if (m_disposed) {
        return;
    }
    // Set before the steps below, so a nested or second call returns at once.
    m_disposed = true;
    reportCarousel();
    QZTrackElementReport::dispose();
    m_viewModel->dispose();
    // Another state may have taken the handle since, and its registration must survive this one's
    // end.
    if (DiscoverGlobalKeys::discoverEventKey() == this) {
        DiscoverGlobalKeys::discoverEventKey().clear();
    }
}

// ---- QZDiscoverBreakingNewsPageState

QZDiscoverBreakingNewsPageState::QZDiscoverBreakingNewsPageState(QObject *parent)
    : QObject(parent)
    , m_viewModel(new DiscoverBreakingNewsViewmodel(this))
{
}

QZDiscoverBreakingNewsPageState::~QZDiscoverBreakingNewsPageState()
{
    dispose();
}

void QZDiscoverBreakingNewsPageState::componentComplete()
{
    DiscoverTrack::page(TrackPage::eventSelection);
}

QVariant QZDiscoverBreakingNewsPageState::tapTopic(const QVariant &topic)
{
    const QVariant opened = asEventTopic(topic);
    TrackManager::ClickArgs args;
    args.topicId = QString::number(opened.value<TopicBeanData>().idValue());
    args.page = TrackPage::eventSelection;
    args.content = QStringLiteral("TOPIC_DETAIL_EVENT");
    DiscoverTrack::click(TrackClick::topic, args);
    return opened;
}

void QZDiscoverBreakingNewsPageState::sendRequestReport()
{
    ExposureViewSink::view(TrackView::eventSelection, exposedIds.join(kSeparator));
}

void QZDiscoverBreakingNewsPageState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    QZTrackElementReport::dispose();
    m_viewModel->dispose();
}

// ---- BreakingNewsCarousel

BreakingNewsCarousel::BreakingNewsCarousel(QObject *parent)
    : QObject(parent)
{
}

void BreakingNewsCarousel::setCount(int count)
{
    if (count == m_count) {
        return;
    }
    m_count = count;
    // A shorter list can leave the index past the end: at index 4, a new count of 3 goes back to
    // page 0.
    if (m_index >= m_count) {
        m_index = 0;
    }
    Q_EMIT changed();
}

// Leaves m_index alone, so repeated ticks give the same answer until arrived confirms the move.
// With 4 pages, index 2 gives 3 and index 3 gives 0.
int BreakingNewsCarousel::tick()
{
    int next = m_index + 1;
    if (next >= m_count) {
        next = 0;
    }
    // One page (or none) never moves; the index stays where it is.
    return m_count > 1 ? next : -1;
}

bool BreakingNewsCarousel::arrived(int page)
{
    if (page < 0 || page >= m_count) {
        return false;
    }
    if (page != m_index) {
        m_index = page;
        Q_EMIT changed();
    }
    return m_count > 1 && page == m_count - 1;
}
