#pragma once

#include "common/widgets/exposure/track_type.h"
#include "common/widgets/page_behaviours/qz_listen_primary_controller.h"

#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <optional>

enum class ShowPolicy { begin, center, end };

// QML reads enum keys only when they start with a capital letter (`ShowPolicy.Center`).
namespace TrackWidgetEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(ShowPolicy)
enum QZShowPolicy { Begin = int(ShowPolicy::begin), Center = int(ShowPolicy::center), End = int(ShowPolicy::end) };
Q_ENUM_NS(QZShowPolicy)
}
namespace TrackTypeEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrackType)
enum QZTrackType { Subscribe = int(TrackType::subscribe), DiscoverAll = int(TrackType::discoverAll) };
Q_ENUM_NS(QZTrackType)
}

// Whether `child` lies inside `viewport` (both in window coordinates; no viewport counts as the
// empty rectangle at 0,0) by `policy`, along both axes: `begin` takes any edge inside, `center`
// at least half of the extent, `end` the whole child. A child larger than the viewport on both
// sides has no edge inside and is never visible.
bool trackWidgetVisible(const QRectF &child, const std::optional<QRectF> &viewport, ShowPolicy policy);

// Tells the page whether its content is on screen, tested on every scroll of the enclosing
// Flickable (and once after the first frame) against the Flickable's area. Only changes are
// reported, through `trackVisibleChanged(visible)`. The content is drawn unchanged.
class TrackWidget : public QZListenPrimaryController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int showPolicy READ showPolicy WRITE setShowPolicy NOTIFY configChanged)
    Q_PROPERTY(int trackType MEMBER m_trackType NOTIFY configChanged)
    Q_PROPERTY(bool lastVisible READ lastVisible NOTIFY trackVisibleChanged)

public:
    explicit TrackWidget(QQuickItem *parent = nullptr);

    int showPolicy() const { return int(m_policy); }
    void setShowPolicy(int policy);
    bool lastVisible() const { return m_lastVisible; }

    Q_INVOKABLE void _checkVisibility();

Q_SIGNALS:
    void configChanged();
    void trackVisibleChanged(bool visible);

protected:
    void scrollChange() override { _checkVisibility(); }
    void didChangeDependencies() override;
    void componentComplete() override;

private:
    void checkAfterNextFrame();
    ShowPolicy m_policy = ShowPolicy::center;
    int m_trackType = int(TrackType::subscribe);
    bool m_lastVisible = false;
    QMetaObject::Connection m_windowWidth, m_windowHeight;
};
