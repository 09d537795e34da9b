#pragma once

#include <QString>
#include <optional>

namespace StringUtil {
// Cleans a creator or user name before display. On Android a blank name or one made only of
// DEL characters (0x7F) shows as empty; elsewhere only a missing name becomes empty.
QString handleSpecialEmptyString(const std::optional<QString> &text);
} // namespace StringUtil
