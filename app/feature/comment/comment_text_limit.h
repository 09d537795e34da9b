#pragma once

#include <QString>

// Lengths as the user sees them: an emoji, a flag or a letter with its accents is one character.
int graphemeCount(const QString &text);
// `text` cut after its first `maxGraphemes` user-perceived characters (unchanged when shorter).
QString clampToGraphemes(const QString &text, int maxGraphemes);
