/*
 * Wraps pages in a registered back-swipe detector and scrolls a tapped page to its top. The
 * detector component must be registered before customPopGesture is called, because pages passed
 * earlier come back unwrapped and aren't revisited. The scroll helper keeps no state.
 */
#include "common/widgets/page_behaviours/custom_pop_gesture.h"

#include "common/platform/host_platform.h"
#include "common/utils/log.h"
#include "common/widgets/page_behaviours/qz_listen_primary_controller.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

CustomPopGestureEx *CustomPopGestureEx::instance()
{
    static CustomPopGestureEx *self = new CustomPopGestureEx;
    return self;
}

CustomPopGestureEx *CustomPopGestureEx::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void CustomPopGestureEx::setPopGestureDetector(QQmlComponent *component)
{
    // Held through a QPointer, so a destroyed component reads as null and pages are again returned
    // unwrapped.
    instance()->m_detector = component;
}

QQuickItem *CustomPopGestureEx::customPopGesture(QQuickItem *view, QZModalRoute *route)
{
    QQmlComponent *detector = instance()->m_detector;
    if (!view || !route || !route->pageRoute || !detector) {
        return view;
    }
    QQmlContext *context = qmlContext(view);
    if (!context) {
        // A view made outside QML has no context of its own, so the detector's is used.
        context = detector->creationContext();
    }
    QObject *made = detector->createWithInitialProperties({ { QStringLiteral("route"), QVariant::fromValue(route) },
                                                              { QStringLiteral("child"), QVariant::fromValue(view) } },
        context);
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        qCWarning(lcApp) << "pop gesture detector could not be made:" << detector->errorString();
        // Reached with null after a failed creation, or with an object that isn't an item;
        // deleting null does nothing.
        delete made;
        return view;
    }
    return item;
}

QZScrollToTop *QZScrollToTop::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new QZScrollToTop;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::CppOwnership);
    return helper;
}

void QZScrollToTop::qzAndroidScrollToTop(QQuickItem *item)
{
    if (!HostPlatform::isAndroid()) {
        return;
    }
    QQuickItem *flickable = item && item->inherits("QQuickFlickable")
        ? item
        : QZListenPrimaryController::findPrimaryScrollController(item);
    if (!flickable) {
        return;
    }
    // No start value is set, so it runs from the current contentY; the Flickable as parent ends it
    // if the page goes.
    auto *animation = new QPropertyAnimation(flickable, "contentY", flickable);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::Linear);
    // The top isn't necessarily 0: with originY at -120 the scroll ends at -120.
    animation->setEndValue(flickable->property("originY"));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
