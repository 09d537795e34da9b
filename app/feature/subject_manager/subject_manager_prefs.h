#pragma once

// Preferences of the manager's two tabs: true once the tab's tip banner was closed for good.
namespace SubjectManagerPrefs {
inline constexpr auto firstBanner = "_qzDoNotShowManagerTopicFirstBanner";
inline constexpr auto secondBanner = "_qzDoNotShowManagerTopicSecondBanner";
} // namespace SubjectManagerPrefs
