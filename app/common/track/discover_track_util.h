#pragma once

#include <QString>

// The category path last chosen on the discover page's all-topics tab ("level_id_name"), which
// the subscription clicks, topic clicks and exposures of that tab report as their refer id. It
// sits with the analytics because features beyond discover read it.
class DiscoverTrackUtil
{
public:
    static DiscoverTrackUtil &get();

    QString referId() const { return m_referId; }
    void setReferId(const QString &referId) { m_referId = referId; }

private:
    DiscoverTrackUtil() = default;
    QString m_referId;
};
