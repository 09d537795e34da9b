/*
 * Holds the one stack object, built on the first call.
 */
#include "common/widgets/navigation/feed_detail_route_stack.h"

FeedDetailRouteStack &GlobalDetailRoute::feedDetailStack()
{
    static FeedDetailRouteStack stack;
    return stack;
}
