/*
 * Stores a page's closing result as a dynamic property on the item directly under the nearest
 * enclosing StackView, and reads it back from that item.
 */
#include "common/widgets/qz_app_bar/qz_page_route_result.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace {
constexpr auto kResultProperty = "_qzRouteResult";

bool isStackView(const QQuickItem *item)
{
    // Matched by class name, as the type behind StackView has no public C++ header.
    return item->inherits("QQuickStackView");
}
} // namespace

QZPageRouteResult *QZPageRouteResult::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new QZPageRouteResult;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::JavaScriptOwnership);
    return helper;
}

void QZPageRouteResult::setResult(QQuickItem *item, const QVariant &result)
{
    // With nested stacks the innermost wins.
    for (QQuickItem *child = item; child; child = child->parentItem()) {
        QQuickItem *parent = child->parentItem();
        if (parent && isStackView(parent)) {
            child->setProperty(kResultProperty, result);
            return;
        }
    }
}

QVariant QZPageRouteResult::resultOf(const QObject *stackItem)
{
    return stackItem ? stackItem->property(kResultProperty) : QVariant();
}
