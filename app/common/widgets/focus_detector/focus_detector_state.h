#pragma once

#include "common/widgets/focus_detector/app_lifecycle.h"

#include <QList>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <functional>

enum class VisibilityPolicy { begin, center, end };

// QML reads enum keys only when they start with a capital letter (`VisibilityPolicy.Center`).
namespace VisibilityPolicyEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(VisibilityPolicy)
enum QZVisibilityPolicy {
    Begin = int(VisibilityPolicy::begin),
    Center = int(VisibilityPolicy::center),
    End = int(VisibilityPolicy::end)
};
Q_ENUM_NS(QZVisibilityPolicy)
}

// The decisions of a FocusDetector: visible-fraction reports and lifecycle changes in, callbacks
// out, by its policy. Gaining calls onVisibilityGained; losing calls onFocusLost, then
// onVisibilityLost; pausing while visible calls onFocusLost only and ignores fractions until the
// application is resumed (which calls nothing).
class FocusDetectorState
{
public:
    std::function<void()> onFocusLost, onVisibilityGained, onVisibilityLost, onScrollEnd;
    VisibilityPolicy policy = VisibilityPolicy::center;

    bool isVisible = false;
    bool isInForeground = true;

    void _notifyVisibilityStatusChange(double fraction);
    void _notifyPlaneTransition(AppLifecycleState state);
    void _notifyScrollEnd() { call(onScrollEnd); }

private:
    static void call(const std::function<void()> &fn)
    {
        if (fn) {
            fn();
        }
    }
};

// The part of `item`'s area (scene coordinates) that survives every clip (scene coordinates),
// from 0 to 1. An empty item is not visible.
double visibleFraction(const QRectF &item, const QList<QRectF> &clips);
