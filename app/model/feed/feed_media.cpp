/*
 * Turns the sizes sent with pictures and videos into the few display ratios and the cell sizes
 * that feed lists use. A height comes from the width and the ratio, and each result is kept in the
 * record at its first request. Sizes or a scale source set after that no longer change it, so both
 * must be in place before a cell asks.
 */
#include "model/feed/feed_media.h"

#include "model/generated/json/base/json_convert_engine.h"
#include "model/share/share_info_bean.h"

#include <cmath>

namespace {
// A function-local static is built at the first call, so a source can be installed even during
// another file's static initialisation.
std::function<double()> &uiRatioSource()
{
    static std::function<double()> source;
    return source;
}

// width / height in floating point: a zero height gives infinity (or NaN for 0/0), never an integer
// division by zero.
std::optional<double> ratioOf(const std::optional<qint64> &width, const std::optional<qint64> &height)
{
    if (!width || !height)
        return std::nullopt;
    return double(*width) / double(*height);
}
} // namespace

double FeedMediaScale::uiRatio()
{
    const auto &source = uiRatioSource();
    return source ? source() : 1.0;
}

// Passing an empty function brings the scale back to 1.0.
void FeedMediaScale::setUiRatioSource(std::function<double()> source)
{
    uiRatioSource() = std::move(source);
}

// clang-format off
LUMO_JSON_TABLE(FeedBeanDataImage, feedBeanDataImage,
    jsonField("width", &FeedBeanDataImage::width),
    jsonField("height", &FeedBeanDataImage::height),
    jsonField("url", &FeedBeanDataImage::url),
    jsonField("thumbnail", &FeedBeanDataImage::thumbnail),
    jsonField("middle", &FeedBeanDataImage::middle),
    jsonField("orig360", &FeedBeanDataImage::orig360))
// clang-format on

double FeedBeanDataImage::whr() const
{
    if (!m_whr) {
        double ratio = 1.0;
        // 1600 x 900 gives 1.78 and becomes 1.34, while 1200 x 1000 gives 1.2 and stays 1.0. A
        // zero height with a positive width is infinite, so it also becomes 1.34.
        if (const auto r = ratioOf(width, height); r && !std::isnan(*r)) {
            if (*r >= 1.34)
                ratio = 1.34;
            else if (*r <= 0.75)
                ratio = 0.75;
        }
        m_whr = ratio;
    }
    return *m_whr;
}

double FeedBeanDataImage::uiWidth() const
{
    if (!m_uiWidth)
        m_uiWidth = 240 * FeedMediaScale::uiRatio();
    return *m_uiWidth;
}

double FeedBeanDataImage::uiHeight() const
{
    if (!m_uiHeight)
        m_uiHeight = uiWidth() / whr();
    return *m_uiHeight;
}

// clang-format off
LUMO_JSON_TABLE(FeedBeanDataVideo, feedBeanDataVideo,
    jsonField("width", &FeedBeanDataVideo::width),
    jsonField("height", &FeedBeanDataVideo::height),
    jsonField("url", &FeedBeanDataVideo::url),
    jsonField("cover_url", &FeedBeanDataVideo::coverUrlOld),
    jsonField("coverUrl", &FeedBeanDataVideo::coverUrlNew))
// clang-format on

double FeedBeanDataVideo::whr() const
{
    if (!m_whr) {
        double ratio = 1.78;
        // A square video (1.0) lies between the limits and keeps 1.78, so it counts as landscape.
        if (const auto r = ratioOf(width, height); r && !std::isnan(*r)) {
            if (*r >= 1.2)
                ratio = 1.78;
            else if (*r <= 0.9)
                ratio = 0.75;
        }
        m_whr = ratio;
    }
    return *m_whr;
}

double FeedBeanDataVideo::uiWidth(double maxWidth) const
{
    if (!m_uiWidth)
        m_uiWidth = whr() > 1 ? maxWidth : 240 * FeedMediaScale::uiRatio();
    return *m_uiWidth;
}

double FeedBeanDataVideo::uiHeight(double maxWidth) const
{
    // Once the width is kept, a different maxWidth here has no effect. At scale 1, a 1080 x 1920
    // video has ratio 0.75, width 240 and height 320.
    if (!m_uiHeight)
        m_uiHeight = uiWidth(maxWidth) / whr();
    return *m_uiHeight;
}

std::optional<QString> FeedBeanDataVideo::coverUrl()
{
    return preferNewField(coverUrlNew, coverUrlOld);
}

QString FeedBeanDataVideo::videoCover()
{
    return coverUrl().value_or(QString());
}
