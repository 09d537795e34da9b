/*
 * Holds one id string in memory for the process, checking each new value before the shared static
 * is overwritten.
 */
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
    // A rejected value also clears the id kept before.
    stored() = isWellFormed(cid) ? cid : QString();
}

bool PushClientId::isWellFormed(const QString &cid)
{
    if (cid.isEmpty() || cid.size() > kMaxLength) {
        return false;
    }
    return std::none_of(cid.cbegin(), cid.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
