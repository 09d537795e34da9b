#include "feature/share/share_hooks.h"

std::function<void(std::optional<qint64>)> ShareHooks::goComplaintPage;
std::function<void()> ShareHooks::shareBackRating;

void ShareHooks::reset()
{
    goComplaintPage = nullptr;
    shareBackRating = nullptr;
}
