/*
 * Drives the topics tab: when the first non-empty category tree arrives, onTree selects its first
 * entry and loads the topics, and later choices reload them for another category. Three flags
 * track the inline selector, the pinned one and the toggle; the methods change them together and
 * emit the requests the page animates. Each handled topic answer leads to an exposure report 500
 * ms later.
 */
#include "feature/discover/discover_all_page_state.h"

#include "common/track/discover_track_util.h"
#include "feature/discover/discover_global_keys.h"
#include "feature/discover/discover_track.h"

#include <QTimer>

DiscoverAllPageState::DiscoverAllPageState(QObject *parent)
    : QObject(parent)
    , m_topicsVm(new DiscoverTopicViewModel(this))
    , m_selectVm(new DiscoverSelectViewModel(this))
{
    connect(m_selectVm, &BaseViewModel::changed, this, &DiscoverAllPageState::onTree);
    connect(m_topicsVm, &DiscoverTopicViewModel::answerHandled, this, [this] {
        // With this as context the timer dies with the tab; the handle is looked up only when it
        // fires, so a tab disposed meanwhile, which has cleared the handle, reports nothing.
        QTimer::singleShot(500, this, [] {
            if (auto *tab = qobject_cast<DiscoverAllPageState *>(DiscoverGlobalKeys::classifyKey().data())) {
                tab->reportElement(false);
            }
        });
    });
}

DiscoverAllPageState::~DiscoverAllPageState()
{
    dispose();
}

void DiscoverAllPageState::componentComplete()
{
    DiscoverGlobalKeys::classifyKey() = this;
    m_selectVm->getAllClassification();
}

void DiscoverAllPageState::onTree()
{
    const auto &list = m_selectVm->classifyList();
    // The negative index lets only the first non-empty tree choose; onTree runs on every change of
    // the view model and must not undo the user's selection.
    if (m_selectedFirst < 0 && list && !list->empty()) {
        m_selectedFirst = 0;
        m_topicsVm->getTopic(LoadType::refresh, m_selectVm->firstId(0));
    }
    Q_EMIT stateChanged();
}

void DiscoverAllPageState::hideFloat(bool animated)
{
    // Doesn't emit stateChanged, so each caller must do so once its other flags are set.
    m_floatShown = false;
    m_toggleExpanded = false;
    Q_EMIT hideFloatRequested(animated);
}

void DiscoverAllPageState::tapFirst(int index)
{
    const QString referId = m_selectVm->firstReferId(index);
    DiscoverTrackUtil::get().setReferId(referId);
    TrackManager::ClickArgs args;
    args.referId = referId;
    args.page = TrackPage::allTopics;
    DiscoverTrack::click(TrackClick::filter, args);
    if (!m_listExpanded) {
        m_listExpanded = true;
        Q_EMIT expandListRequested();
    }
    if (m_floatShown) {
        hideFloat(false);
    }
    // Has to follow hideFloat, which sets the toggle to collapsed.
    m_toggleExpanded = true;
    m_selectedFirst = index;
    Q_EMIT stateChanged();
    Q_EMIT scrollToTopRequested();
    m_topicsVm->getTopic(LoadType::refresh, m_selectVm->firstId(index));
}

void DiscoverAllPageState::tapToggle()
{
    const bool expanded = !m_toggleExpanded;
    m_toggleExpanded = expanded;
    TrackManager::ClickArgs args;
    args.page = TrackPage::allTopics;
    args.content = expanded ? QStringLiteral("0") : QStringLiteral("1");
    DiscoverTrack::click(TrackClick::openFilter, args);
    // From the initial state, the first tap shrinks the inline copy. The second drops the pinned
    // copy, with m_listExpanded still false, and the third takes it away again. If the inline copy
    // is merely scrolled out of view, m_listExpanded stays true and the toggle opens and closes
    // the pinned copy.
    if (m_listExpanded && !expanded && !m_floatShown) {
        m_listExpanded = false;
        Q_EMIT collapseListRequested();
    } else if (expanded) {
        m_floatShown = true;
        Q_EMIT showFloatRequested();
    } else {
        m_floatShown = false;
        Q_EMIT hideFloatRequested(true);
    }
    Q_EMIT stateChanged();
}

void DiscoverAllPageState::listTouched()
{
    if (m_floatShown) {
        hideFloat(true);
        Q_EMIT stateChanged();
    }
}

void DiscoverAllPageState::inlineVisibilityChanged(bool visible)
{
    // Once the inline copy is collapsed, its visibility no longer says anything about the toggle,
    // so the report is ignored.
    if (m_listExpanded && m_toggleExpanded != visible) {
        m_toggleExpanded = visible;
        Q_EMIT stateChanged();
    }
}

void DiscoverAllPageState::inlineChosen(qint64 categoryId)
{
    m_topicsVm->getTopic(LoadType::refresh, categoryId);
    Q_EMIT scrollToTopRequested();
}

void DiscoverAllPageState::floatChosen(qint64 categoryId)
{
    m_topicsVm->getTopic(LoadType::refresh, categoryId);
    hideFloat(false);
    // hideFloat has left the toggle collapsed; with this flag set, inlineVisibilityChanged can
    // expand it again when the inline copy comes into view.
    m_listExpanded = true;
    Q_EMIT expandListRequested();
    Q_EMIT scrollToTopRequested();
    Q_EMIT stateChanged();
}

void DiscoverAllPageState::retryTopics()
{
    m_topicsVm->getTopic(LoadType::refresh, m_topicsVm->currentCategory());
}

void DiscoverAllPageState::clickCurrentTab()
{
    Q_EMIT scrollToTopRequested();
}

QString DiscoverAllPageState::referId() const
{
    return DiscoverTrackUtil::get().referId();
}

void DiscoverAllPageState::addExposed(const QString &topicId)
{
    exposedIds << topicId;
}

void DiscoverAllPageState::sendRequestReport()
{
    TrackManager::ViewArgs args;
    args.referId = DiscoverTrackUtil::get().referId();
    ExposureViewSink::view(TrackView::allTopics, exposedIds.join(kSeparator), args);
}

void DiscoverAllPageState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_topicsVm->dispose();
    m_selectVm->dispose();
    QZTrackElementReport::dispose();
    // Another instance may have registered since, and its handle must stay.
    if (DiscoverGlobalKeys::classifyKey() == this) {
        DiscoverGlobalKeys::classifyKey().clear();
    }
}
