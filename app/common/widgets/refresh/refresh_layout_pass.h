#pragma once

#include <functional>

class EasyRefreshSliverLoadControl;
class EasyRefreshSliverRefreshControl;
class LinkFooterNotifier;
class LinkHeaderNotifier;
class RefreshFrameClock;
class RefreshScrollPosition;

// The header in use: the first-refresh header (floating, as tall as the view) while a first
// refresh with its own view runs, else the configured one.
struct RefreshHeaderConfig {
    double extent = 70;
    double triggerDistance = 70;
    bool headerFloat = false;
    int completionDurationMs = -1;
};

// What a layout pass needs of the engine. A missing indicator means its segment is switched off.
struct RefreshLayoutInput {
    RefreshHeaderConfig header;
    double viewportWidth = 0;
    double viewportHeight = 0;
    double itemsExtent = 0;
    double footerExtent = 60;
    double footerTriggerDistance = 70;
    // Asked after the header's layout, which may end a first refresh and so show the empty view.
    std::function<bool()> emptyVisible;
    EasyRefreshSliverRefreshControl *headerControl = nullptr;
    EasyRefreshSliverLoadControl *footerControl = nullptr;
    LinkHeaderNotifier *headerLink = nullptr;
    LinkFooterNotifier *footerLink = nullptr;
};

// Where the view puts the header, the list, the empty view and the footer (logical pixels,
// relative to the viewport top).
struct RefreshGeometry {
    bool headerVisible = false;
    double headerTop = 0;
    double headerPulledExtent = 0;
    double listY = 0;
    double listContentOffset = 0;
    double emptyTop = 0;
    double emptyExtent = 0;
    bool footerVisible = false;
    double footerTop = 0;
    double footerHeight = 0;
};

// One layout pass over the header, content and footer segments: lays the indicators out with the
// extent each is given at the current scroll position, fires the infinite load when the footer
// comes near, and publishes the geometry. Keeps what must survive between passes (the header
// extent already applied to the offset, the empty view's measured extent).
class RefreshLayoutPass
{
public:
    RefreshLayoutPass(RefreshFrameClock &clock, RefreshScrollPosition &position);

    // Returns the new maximum scroll extent; the caller applies it to the position.
    double run(const RefreshLayoutInput &in);
    const RefreshGeometry &geometry() const { return m_geometry; }

private:
    double layoutHeader(const RefreshLayoutInput &in);
    double layoutFooter(const RefreshLayoutInput &in, double preceding, double contentPixels);

    RefreshFrameClock &m_clock;
    RefreshScrollPosition &m_position;
    RefreshGeometry m_geometry;
    double m_appliedHeaderExtent = 0;
    bool m_infiniteLoadTriggered = false;
    double m_emptyMeasuredWidth = -1;
};
