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

// Height of the release-notes box: the notes' height at font size 16 on at most 10 lines, at most 140;
// 0 for empty notes, whose box is hidden.
double notesBoxHeight(const QString &notes, double screenW);

} // namespace VersionUpdateLayout
