#include "common/base/disposable.h"

#include "common/utils/log.h"

#include <QObject>

bool Disposable::mayNotify(const QObject *self) const
{
    if (!m_disposed) {
        return true;
    }
    qCCritical(lcApp).noquote() << QString::fromLatin1(self->metaObject()->className())
            + QStringLiteral("已经dispose了");
    return false;
}
