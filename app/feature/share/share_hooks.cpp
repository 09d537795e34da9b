/*
 * Holds the rating hook, which is empty again after a reset.
 */
#include "feature/share/share_hooks.h"

std::function<void()> ShareHooks::shareBackRating;

void ShareHooks::reset()
{
    shareBackRating = nullptr;
}
