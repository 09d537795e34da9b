#pragma once

#include <QString>

// The process-wide owner of the push client id ("cid"), which is also the device id of requests
// and analytics.
class CidManager
{
public:
    static CidManager &_getInstance();

    QString cid() const { return m_cid; }
    void setCid(const QString &cid) { m_cid = cid; }

private:
    CidManager() = default;
    QString m_cid;
};
