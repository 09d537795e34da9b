#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The state of a comment sheet, written by the page that hosts it and by the sheet itself: the
// host opens it (showAnimating, then showComplicate or, when the keyboard was asked for,
// showComplicateNeedShowKeyBoard); the sheet asks to be closed with needDismissing; the host
// answers by closing it and going back to inactive.
namespace DetailPageCommentListShowTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(DetailPageCommentListShowType)
enum DetailPageCommentListShowType {
    inactive,
    showAnimating,
    showComplicate,
    showComplicateNeedShowKeyBoard,
    needDismissing,
};
Q_ENUM_NS(DetailPageCommentListShowType)
} // namespace DetailPageCommentListShowTypeNs
using DetailPageCommentListShowType = DetailPageCommentListShowTypeNs::DetailPageCommentListShowType;
