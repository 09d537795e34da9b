#include "feature/discover/discover_tabbar_state.h"

#include "common/platform/host_platform.h"
#include "feature/discover/discover_global_keys.h"
#include "feature/discover/discover_track.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

DiscoverTabbarState::DiscoverTabbarState(QObject *parent)
    : QObject(parent)
{
    DiscoverGlobalKeys::discoverTabbarKey() = this;
}

DiscoverTabbarState::~DiscoverTabbarState()
{
    if (DiscoverGlobalKeys::discoverTabbarKey() == this) {
        DiscoverGlobalKeys::discoverTabbarKey() = nullptr;
    }
}

bool DiscoverTabbarState::showCreateEntry()
{
    return !HostPlatform::isMacOS() && !HostPlatform::isWindows();
}

void DiscoverTabbarState::updateSearchAlpha(double offset)
{
    const double alpha = std::isfinite(offset) ? std::clamp(offset / 50.0, 0.0, 1.0) : 0.0;
    if (alpha == m_searchAlpha) {
        return;
    }
    m_searchAlpha = alpha;
    Q_EMIT searchAlphaChanged();
}

double DiscoverTabbarState::indexChangeProgress(double position, int index, int previous, bool changing)
{
    if (changing && index != previous) {
        return std::abs(position - index) / std::abs(double(index - previous));
    }
    return std::clamp(std::abs(index - position), 0.0, 1.0);
}

double DiscoverTabbarState::intensity(int label, double position, int index, int previous, bool changing, int count)
{
    if (changing && index != previous) {
        const double c = std::clamp(indexChangeProgress(position, index, previous, true), 0.0, 1.0);
        if (label == index) {
            return 1.0 - c;
        }
        if (label == previous) {
            return c;
        }
        return 0.0;
    }
    const double p = std::clamp(position, 0.0, double(std::max(0, count - 1)));
    return 1.0 - std::min(1.0, std::abs(p - label));
}

int DiscoverTabbarState::labelWeight(double t)
{
    return int(std::lround(400 + 300 * std::clamp(t, 0.0, 1.0)));
}

QColor DiscoverTabbarState::labelColor(double t, const QColor &selected, const QVariant &unselected)
{
    QColor from = unselected.canConvert<QColor>() ? unselected.value<QColor>() : QColor();
    if (!from.isValid()) {
        from = selected;
        from.setAlpha(178);
    }
    t = std::clamp(t, 0.0, 1.0);
    const auto mix = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return QColor(mix(from.red(), selected.red()), mix(from.green(), selected.green()),
        mix(from.blue(), selected.blue()), mix(from.alpha(), selected.alpha()));
}

bool DiscoverTabbarState::markVisible(double newT, double oldT, bool wasVisible)
{
    if (newT == oldT) {
        return wasVisible;
    }
    return !(newT <= 0.9 && newT < oldT);
}

int DiscoverTabbarState::searchPageFor(int type)
{
    switch (type) {
    case 0:
        return int(TrackPage::discovery);
    case 1:
        return int(TrackPage::event);
    case 2:
        return int(TrackPage::allTopics);
    default:
        return type < 0 ? -1 : int(TrackPage::other);
    }
}

bool DiscoverTabbarState::tapSearch(int type)
{
    if (m_searchAlpha == 0) {
        return false;
    }
    const int page = searchPageFor(type);
    Q_EMIT searchRequested(page);
    TrackManager::ClickArgs args;
    if (page >= 0) {
        args.page = TrackPage(page);
    }
    DiscoverTrack::click(TrackClick::search, args);
    return true;
}
