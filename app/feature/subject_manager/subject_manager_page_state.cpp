/*
 * Keeps a collapsing header, two lists and the app bar in step. Scrolling the list in front
 * reaches listenScroll(), which turns its offset into a header offset from lowestHeaderOffset() to
 * 0, moves the other list if needed and leaves the button and opacity to setOffsets(). A tab
 * change aligns the new list with the header before the connections move over to it. The second
 * listener is null until ensureListenerTwo() runs, at the latest on the first tab change.
 */
#include "feature/subject_manager/subject_manager_page_state.h"

#include "common/track/track_manager.h"
#include "common/widgets/refresh/easy_refresh.h"
#include "feature/subject_manager/subject_manager_header_listener.h"

#include <QtMath>
#include <algorithm>

SubjectManagerPageState::SubjectManagerPageState(QObject *parent)
    : QObject(parent)
    , m_listenerOne(new SubjectManagerHeaderListener(this))
{
    connectCurrent();
}

void SubjectManagerPageState::setTopInset(double inset)
{
    // qFuzzyCompare() compares relatively and fails near 0, hence the 1 added to both sides.
    if (qFuzzyCompare(m_topInset + 1, inset + 1)) {
        return;
    }
    m_topInset = inset;
    emit geometryChanged();
    setOffsets(std::max(m_headerOffset, lowestHeaderOffset()), m_listOffset);
}

SubjectManagerHeaderListener *SubjectManagerPageState::ensureListenerTwo()
{
    if (!m_listenerTwo) {
        m_listenerTwo = new SubjectManagerHeaderListener(this);
        // Header offsets are 0 or negative, list offsets positive: a header at -100 starts the
        // list at 100.
        m_listenerTwo->setInitialScrollOffset(-m_headerOffset);
        emit listenerTwoChanged();
    }
    return m_listenerTwo;
}

SubjectManagerHeaderListener *SubjectManagerPageState::listenerOf(int tab) const
{
    return tab == 0 ? m_listenerOne : m_listenerTwo;
}

bool SubjectManagerPageState::tapTab(int index, const QString &topicId)
{
    if (index == m_currentTab) {
        return false;
    }
    TrackManager::ClickArgs click;
    click.page = TrackPage::topicManagement;
    click.content = index == 0 ? QStringLiteral("1") : QStringLiteral("2");
    click.topicId = topicId;
    TrackManager::click(TrackClick::topicManagementTab, click);
    setCurrentTab(index);
    return true;
}

void SubjectManagerPageState::pageOffsetChanged(double offset)
{
    // An offset of exactly 250 still means the first tab. Unlike tapTab(), a swipe records no
    // click.
    const int tab = offset > kSwipeThreshold ? 1 : 0;
    if (tab != m_currentTab) {
        setCurrentTab(tab);
    }
}

void SubjectManagerPageState::setCurrentTab(int index)
{
    // Set first, because the alignment and the connections below look up the current listener by
    // it.
    m_currentTab = index;
    addAndReplaceScrollListener();
    emit currentTabChanged();
}

void SubjectManagerPageState::addAndReplaceScrollListener()
{
    ensureListenerTwo();
    SubjectManagerHeaderListener *current = listenerOf(m_currentTab);
    // A list not attached yet is left alone here; it takes its initial offset when it attaches.
    if (current->isAttached()) {
        const double collapsed = lowestHeaderOffset();
        if (!qFuzzyCompare(m_headerOffset + 1, collapsed + 1)) {
            // The header is partly visible, so the list must match it exactly: at -60 the list
            // goes to 60.
            current->jumpTo(-m_headerOffset);
        } else if (current->offset() <= headerHeight() - appBarHeight()) {
            // A list scrolled further than the collapsed header keeps its own place.
            current->jumpTo(headerHeight() - appBarHeight());
        }
    }
    connectCurrent();
}

void SubjectManagerPageState::connectCurrent()
{
    // Dropping both connections first means one list is followed at a time and repeated calls
    // never double a connection.
    disconnect(m_scrollConnection);
    disconnect(m_attachConnection);
    SubjectManagerHeaderListener *current = listenerOf(m_currentTab);
    if (!current) {
        return;
    }
    // The list may be built after the tab became current: follow it once it attaches.
    m_attachConnection = connect(current, &SubjectManagerHeaderListener::attachedChanged, this, [this]() {
        connectCurrent();
        // The new list's present offset is read at once instead of waiting for its next scroll.
        listenScroll();
    });
    if (EasyRefresh *engine = current->scrollController()) {
        m_scrollConnection
            = connect(engine, &EasyRefresh::geometryChanged, this, &SubjectManagerPageState::listenScroll);
    }
}

void SubjectManagerPageState::listenScroll()
{
    SubjectManagerHeaderListener *current = listenerOf(m_currentTab);
    if (!current) {
        return;
    }
    SubjectManagerHeaderListener *other = listenerOf(1 - m_currentTab);
    const double v = current->offset();
    // The inset cancels out: -((190 + inset) - (inset + 44)) is -146 for any inset.
    const double collapsed = lowestHeaderOffset();
    if (v >= 0 && current->isRefreshing()) {
        // During a refresh the pulled extent is not counted as scrolling: offset 80 with extent 60
        // moves the header by 20 only.
        const double shown = std::max(0.0, v - current->pulledExtent());
        setOffsets(std::max(-shown, collapsed), shown);
    } else if (v >= 0) {
        setOffsets(std::max(-v, collapsed), v);
        // Compares with the header offset just stored. With the header at -100, another list at 30
        // moves to 100, or a gap would open above it; one scrolled further stays until its tab is
        // chosen.
        if (other && other->isAttached() && other->offset() < -m_headerOffset) {
            other->jumpTo(-m_headerOffset);
        }
    } else {
        // Pulled past the top, the header stays fully shown and does not follow the pull.
        setOffsets(0, 0);
        if (other && other->isAttached() && other->offset() > 0) {
            other->jumpTo(0);
        }
    }
}

void SubjectManagerPageState::setOffsets(double header, double list)
{
    // The button is pinned until the header is fully collapsed.
    const bool pinned = header > lowestHeaderOffset();
    if (header == m_headerOffset && list == m_listOffset && pinned == m_buttonPinned) {
        return;
    }
    m_headerOffset = header;
    m_listOffset = list;
    m_buttonPinned = pinned;
    emit offsetsChanged();
    updateAppBarOpacity();
}

void SubjectManagerPageState::updateAppBarOpacity()
{
    const double v = m_listOffset;
    const double full = headerHeight() - appBarHeight();
    double opacity;
    // With inset 46 and full 146, a list offset of 96 gives (96 - 46) / (146 - 46) = 0.5. The
    // division is reached only when the inset is below v and v below full, so the divisor is
    // positive.
    if (v < 0 || v <= m_topInset) {
        opacity = 0;
    } else if (v >= full) {
        opacity = 1;
    } else {
        opacity = (v - m_topInset) / (full - m_topInset);
    }
    if (opacity != m_appBarOpacity) {
        m_appBarOpacity = opacity;
        emit appBarOpacityChanged();
    }
}

void SubjectManagerPageState::pointerMoved(double dx, double dy)
{
    // Mainly horizontal moves belong to the tab swipe and change nothing.
    if (std::abs(dx) > std::abs(dy) || dy == 0) {
        return;
    }
    // A downward move shows the button; an upward one hides it only once it is no longer pinned.
    const bool show = dy > 0 || m_buttonPinned;
    if (show != m_bottomShown) {
        m_bottomShown = show;
        emit bottomShownChanged();
    }
}
