/*
 * Works out where a released strip comes to rest: releaseTarget() sorts out releases at the start
 * edge, then getTargetPixels() picks an item from offset and speed.
 */
#include "feature/discover/paging_scroll_physics.h"

#include <cmath>
#include <limits>

double PagingScrollPhysics::getPage(double offset) const
{
    // An itemDimension that is not set yet gives page 0 instead of a division by zero.
    return itemDimension > 0 ? offset / itemDimension : 0;
}

double PagingScrollPhysics::getTargetPixels(double offset, double velocity, double toleranceVelocity) const
{
    if (offset < 0) {
        return 0;
    }
    if (offset >= maxScrollExtent) {
        return maxScrollExtent;
    }
    if (offset == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double page = getPage(offset);
    // A fling shifts the page by half before rounding. With items 100 wide, offset 120 is page
    // 1.2: a forward fling makes it 1.7 and settles at 200, while a slow release settles at 100.
    if (velocity < -toleranceVelocity) {
        page -= 0.5;
    } else if (velocity > toleranceVelocity) {
        page += 0.5;
    }
    const double rounded = std::round(page);
    if (int(rounded) == itemCount - 1) {
        return rounded * itemDimension - itemDimension / 4;
    }
    return rounded * itemDimension;
}

double PagingScrollPhysics::releaseTarget(
    double offset, double velocity, double toleranceVelocity, double minScrollExtent) const
{
    if (velocity <= 0 && offset <= minScrollExtent) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double target = getTargetPixels(offset, velocity, toleranceVelocity);
    return std::isnan(target) ? 0 : target;
}
