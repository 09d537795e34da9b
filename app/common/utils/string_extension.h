#pragma once

#include "common/utils/current_page.h"

#include <QString>

// The count and time texts of every list. Times are shown in the device's local time zone,
// measured against the server-corrected clock (TimeUtil).
namespace StringExtension {

// Counts: below 10000 as is, then "万" and "亿" with one decimal (a trailing ".0" dropped).
QString formatCommonNumber(qint64 n);
QString _calculateCount(qint64 n, double divisor, const QString &unit);

// `t` in seconds when its decimal text has at most 10 characters, otherwise milliseconds.
QString formatShowTime(qint64 t, CurrentPage page);
QString formatShowTimeInTitle(qint64 t);
// `t` in seconds unless `millisecond` is true.
QString formatLastShowTime(qint64 t, bool millisecond = false);
// `t` in milliseconds.
QString formatFromEventAndComment(qint64 t);

// The digit rule shared by the first two time texts.
qint64 toMilliseconds(qint64 t);

} // namespace StringExtension
