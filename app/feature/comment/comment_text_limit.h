#pragma once

#include <QString>

// Lengths as the user sees them: an emoji, a flag or a letter with its accents is one character.
int graphemeCount(const QString &text);
// `text` cut after its first `maxGraphemes` user-perceived characters (unchanged when shorter).
QString clampToGraphemes(const QString &text, int maxGraphemes);
// `text` ending at its last line with something on it: the line breaks (and the blanks between
// them) typed after it go, the lines before keep their breaks and the last line its own blanks.
QString withoutTrailingBlankLines(const QString &text);
