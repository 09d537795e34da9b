/*
 * Turns the scroll position and the segment sizes into the places of header, content and footer.
 * The order is fixed: the header's layout may move the scroll position, the content starts where
 * the header's extent ends, and the footer starts where the content ends. Each step writes its
 * share of m_geometry, and run() hands back the scroll range that results. The extent applied for
 * the header, the empty view's height and the infinite-load latch carry over from one pass to the
 * next.
 */
#include "refresh_layout_pass.h"

#include "easy_refresh_sliver_load_control.h"
#include "easy_refresh_sliver_refresh_control.h"
#include "refresh_frame_clock.h"
#include "refresh_scroll_position.h"
#include "refresh_transitions.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCacheExtent = 200;
} // namespace

RefreshLayoutPass::RefreshLayoutPass(RefreshFrameClock &clock, RefreshScrollPosition &position)
    : m_clock(clock)
    , m_position(position)
{
}

double RefreshLayoutPass::run(const RefreshLayoutInput &in)
{
    const double viewport = in.viewportHeight;
    const double headerScrollExtent = layoutHeader(in);

    // Content: the caller's list, or the empty view sized by the space left at its first layout.
    const double pixels = m_position.pixels();
    // A floating header lies over the content, so a pull (negative offset) leaves the content at
    // the top.
    const double contentPixels = in.header.headerFloat ? std::max(pixels, 0.0) : pixels;
    const double contentTop = headerScrollExtent - contentPixels;
    double itemsExtent = in.itemsExtent;
    if (in.emptyVisible && in.emptyVisible()) {
        // Measured again only when the width changes, so the empty view keeps its height while the
        // header is pulled or held.
        if (m_emptyMeasuredWidth != in.viewportWidth) {
            m_emptyMeasuredWidth = in.viewportWidth;
            m_geometry.emptyExtent = std::clamp(viewport - contentTop, 0.0, viewport);
        }
        itemsExtent = m_geometry.emptyExtent;
    }
    // The list item stays at the viewport and scrolls inside until its content runs out, then
    // moves itself. With a viewport of 800, items of 2000 and no header extent, offset 300 gives
    // an inner offset of 300 and listY 0; offset 1300 gives 1200 and listY -100.
    m_geometry.emptyTop = contentTop;
    m_geometry.listContentOffset
        = std::clamp(contentPixels - headerScrollExtent, 0.0, std::max(0.0, itemsExtent - viewport));
    m_geometry.listY = contentTop + m_geometry.listContentOffset;

    const double preceding = headerScrollExtent + itemsExtent;
    const double footerScrollExtent = layoutFooter(in, preceding, contentPixels);
    return std::max(0.0, preceding + footerScrollExtent - viewport);
}

double RefreshLayoutPass::layoutHeader(const RefreshLayoutInput &in)
{
    const RefreshHeaderConfig &config = in.header;
    auto *control = in.headerControl;
    double headerScrollExtent = 0;
    m_geometry.headerVisible = false;
    m_geometry.headerPulledExtent = 0;
    if (!control) {
        m_appliedHeaderExtent = 0;
        return headerScrollExtent;
    }
    control->configure(config.triggerDistance, config.extent, config.completionDurationMs);
    const double layoutExtent = control->hasLayoutExtent() ? config.extent : 0;
    if (!config.headerFloat) {
        // Gaining or losing the held extent moves the offset with it, so the content stays put.
        if (layoutExtent != m_appliedHeaderExtent) {
            // With an extent of 70 gained at offset -70, the correction of 70 brings the offset to
            // 0; the content top was 0 + 70 and is now 70 - 0, the same place.
            const double correction = layoutExtent - m_appliedHeaderExtent;
            m_appliedHeaderExtent = layoutExtent;
            m_position.correctBy(correction);
        }
        headerScrollExtent = m_appliedHeaderExtent;
    }
    const double pixels = m_position.pixels();
    const double pull = pixels < 0 ? -pixels : 0;
    const bool active = pixels < 0 || layoutExtent > 0;
    double childMax = 0;
    // An inline header gets its held extent plus the pull. A floating one gets the larger of the
    // two while held, else just the pull; an infinite extent stands for the viewport's height.
    if (!config.headerFloat) {
        childMax = layoutExtent + pull;
    } else if (!control->hasLayoutExtent() || config.extent < pull) {
        childMax = pull;
    } else {
        childMax = std::isinf(config.extent) ? in.viewportHeight : config.extent;
    }
    const bool built = control->layout(childMax, in.headerLink);
    m_geometry.headerPulledExtent = control->pulledExtent();
    m_geometry.headerVisible = active && built && childMax > 0;
    // Read again: the indicator's layout may have ended a first refresh, which jumps to the top.
    m_geometry.headerTop
        = config.headerFloat ? 0 : (headerScrollExtent - m_position.pixels()) - m_geometry.headerPulledExtent;
    return headerScrollExtent;
}

double RefreshLayoutPass::layoutFooter(const RefreshLayoutInput &in, double preceding, double contentPixels)
{
    auto *control = in.footerControl;
    const double viewport = in.viewportHeight;
    m_geometry.footerVisible = false;
    m_geometry.footerHeight = 0;
    if (!control) {
        m_position.setExtraExtent(0);
        return 0;
    }
    control->configure(in.footerTriggerDistance, in.footerExtent);
    // Fills up a list shorter than the viewport so the footer rests just below the visible area:
    // 500 of content in a viewport of 800 adds 300, which puts footerTop at 800 when the offset is
    // 0.
    const double extraExtent = preceding >= viewport ? 0 : viewport - preceding;
    m_position.setExtraExtent(extraExtent);
    const double footerStart = preceding - contentPixels;
    const double remaining = std::clamp(viewport - footerStart, 0.0, std::max(viewport, 0.0));
    const double scrollOffset = std::max(0.0, contentPixels - preceding);
    const double cacheOrigin = scrollOffset > 0 ? -std::min(scrollOffset, kCacheExtent) : 0;
    switch (infiniteLoadAction(remaining, extraExtent, cacheOrigin)) {
    case InfiniteLoadAction::Fire:
        // The latch lets one approach to the end fire once, however many passes run while the
        // footer stays near.
        if (!m_infiniteLoadTriggered) {
            m_infiniteLoadTriggered = true;
            control->infiniteLoad();
        }
        break;
    case InfiniteLoadAction::Clear:
        // Released after the pass, so the latch still holds for the rest of this one.
        m_clock.postFrame(&m_clock, [this] { m_infiniteLoadTriggered = false; });
        break;
    case InfiniteLoadAction::None:
        break;
    }
    double childMax = std::max(0.0, remaining + (preceding < in.footerExtent ? scrollOffset : 0.0));
    // Never less than the configured extent, even when the footer has no room in the viewport yet.
    childMax = std::max(in.footerExtent, childMax);
    const bool built = control->layout(childMax, extraExtent, in.footerLink);
    const double paintExtent = std::max(0.0, std::min(childMax, remaining) - scrollOffset);
    m_geometry.footerVisible = built && paintExtent > 0;
    m_geometry.footerTop = footerStart + extraExtent;
    m_geometry.footerHeight = std::max(0.0, control->pulledExtent());
    // The footer's extent counts towards the scroll range even while it is not visible: 1000 of
    // content in a viewport of 800 with a footer of 60 can scroll to 260.
    return in.footerExtent;
}
