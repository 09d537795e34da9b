#include "common/device/push_client_id.h"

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
    stored() = cid;
}
