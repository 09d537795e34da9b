#pragma once

#include <QString>

// The measured layout of the upgrade dialogue, kept out of the view so it can be checked.
namespace VersionUpdateLayout {

struct Buttons {
    double width = 0; // of each button
    double gap = 0; // between "暂不" and "立即更新"
};

// From the screen width and the width of "立即更新" at font size 14.
Buttons buttons(double screenW, double updateTextWidth);
// The same, measuring the text.
Buttons buttons(double screenW);

} // namespace VersionUpdateLayout
