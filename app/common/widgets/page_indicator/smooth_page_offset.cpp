/*
 * Adapts a QML value for smoothPageOffset(): an undefined, null or non-numeric page is passed on
 * as no page at all, so the initial page takes its place.
 */
#include "common/widgets/page_indicator/smooth_page_offset.h"

#include "common/widgets/page_indicator/expanding_dots_effect.h"

#include <QQmlEngine>

SmoothPageOffset *SmoothPageOffset::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new SmoothPageOffset;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::CppOwnership);
    return helper;
}

double SmoothPageOffset::offset(const QVariant &page, int initialPage, int count) const
{
    bool ok = false;
    const double value = page.isValid() && !page.isNull() ? page.toDouble(&ok) : 0;
    return smoothPageOffset(ok ? std::optional<double>(value) : std::nullopt, initialPage, count);
}
