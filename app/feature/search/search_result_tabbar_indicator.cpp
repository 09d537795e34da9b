/*
 * Computes the bar under the selected result tab and its position while the selection moves, as
 * plain geometry for QML without any state.
 */
#include "feature/search/search_result_tabbar_indicator.h"

#include <QQmlEngine>

SearchResultTabbarIndicator *SearchResultTabbarIndicator::create(QQmlEngine *, QJSEngine *)
{
    static SearchResultTabbarIndicator *instance = new SearchResultTabbarIndicator;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QRectF SearchResultTabbarIndicator::indicatorRectFor(const QRectF &tab, double lineWidth, const QMarginsF &insets)
{
    const QRectF r = tab.marginsRemoved(insets);
    // A tab from 0 to 100 without insets gives a left edge of 45, so the bar runs from 45 to 55.
    const double left = r.left() + (r.width() - kBarWidth) / 2;
    return QRectF(QPointF(left, r.bottom() - lineWidth), QPointF(left + kBarWidth, r.bottom()));
}

QRectF SearchResultTabbarIndicator::rectFor(
    double tabX, double tabY, double tabWidth, double tabHeight, double lineWidth) const
{
    return indicatorRectFor(QRectF(tabX, tabY, tabWidth, tabHeight), lineWidth);
}

QRectF SearchResultTabbarIndicator::lerp(const QRectF &from, const QRectF &to, double t) const
{
    // Each edge moves on its own straight line: from 45 to 145 with t = 0.25 gives 70. t is not
    // clamped, so values outside 0 to 1 run past the ends.
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(QPointF(mix(from.left(), to.left()), mix(from.top(), to.top())),
        QPointF(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}
