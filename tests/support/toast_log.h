#pragma once

#include "common/widgets/qz_toast/qz_toast.h"

#include <QObject>
#include <QStringList>

namespace TestSupport {

// The texts of the toasts shown while it lives, in order.
class ToastLog : public QObject
{
public:
    ToastLog()
    {
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            if (QZToastUtils::instance()->showing()) {
                texts << QZToastUtils::instance()->msg();
            }
        });
    }

    QStringList texts;
};

} // namespace TestSupport
