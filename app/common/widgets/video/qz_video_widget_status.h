#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What an inline player shows: its cover, a video being prepared, or the player's picture.
namespace QZVideoWidgetStatusNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(QZVideoWidgetStatus)
enum QZVideoWidgetStatus {
    pic,
    loading,
    video,
    // QML reads only capitalised enum keys; these are the same values.
    Pic = pic,
    Loading = loading,
    Video = video,
};
Q_ENUM_NS(QZVideoWidgetStatus)
} // namespace QZVideoWidgetStatusNs
using QZVideoWidgetStatus = QZVideoWidgetStatusNs::QZVideoWidgetStatus;
