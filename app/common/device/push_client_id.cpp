#include "common/device/push_client_id.h"

#include <algorithm>

namespace {
QString &stored()
{
    static QString cid;
    return cid;
}
} // namespace

QString PushClientId::value()
{
    return stored();
}

void PushClientId::set(const QString &cid)
{
    stored() = isWellFormed(cid) ? cid : QString();
}

bool PushClientId::isWellFormed(const QString &cid)
{
    if (cid.size() > 128) {
        return false;
    }
    return std::all_of(cid.cbegin(), cid.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'.' || c == u'_' || c == u':' || c == u'-';
    });
}
