#pragma once

#include <QString>

// The measured layout of the upgrade dialogue's content, kept out of the view so it can be checked.
namespace UpgradeDialogLayout {

struct Buttons {
    double width = 0; // of each button
    double gap = 0; // between "暂不" and "立即更新"
};

// From the screen width and the width of "立即更新" at font size 14. The dialogue's inner width is
// the screen width less 100.
Buttons buttons(double screenW, double updateTextWidth);
// The same, measuring the text.
Buttons buttons(double screenW);

// Height of the release-notes box: the notes' height at font size 16 within screenW - 112 on at
// most 10 lines, but at most 140.
double notesBoxHeight(const QString &notes, double screenW);

} // namespace UpgradeDialogLayout
