#pragma once

#include "model/generated/json/base/json_convert.h"

#include <chrono>
#include <functional>
#include <memory>

// Scale of designs drawn for a 375-wide phone screen. The screen utilities install the real source;
// until then (and on the desktop, where the scale is 1) it is 1.0.
namespace FeedMediaScale {
double uiRatio();
void setUiRatioSource(std::function<double()> source);
} // namespace FeedMediaScale

// One picture of a feed item, with the size at which feed cells draw it.
struct FeedBeanDataImage : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString url READ urlText)
    Q_PROPERTY(QString thumbnail READ thumbnailText)
    Q_PROPERTY(QString middle READ middleText)
    Q_PROPERTY(double whr READ whr)
    Q_PROPERTY(double uiWidth READ uiWidth)
    Q_PROPERTY(double uiHeight READ uiHeight)
public:
    LUMO_JSON_RECORD(FeedBeanDataImage)

    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> url;
    std::optional<QString> thumbnail;
    std::optional<QString> middle;
    std::optional<QString> orig360;

    // Display ratio width / height, clamped to 0.75 (portrait) or 1.34 (landscape), 1.0 in between or
    // without sizes. Worked out once, then kept.
    double whr() const;
    double uiWidth() const; // 240 x the design scale
    double uiHeight() const; // uiWidth / whr

    QString urlText() const { return url.value_or(QString()); }
    QString thumbnailText() const { return thumbnail.value_or(QString()); }
    QString middleText() const { return middle.value_or(QString()); }

private:
    mutable std::optional<double> m_whr;
    mutable std::optional<double> m_uiWidth;
    mutable std::optional<double> m_uiHeight;
};
LUMO_JSON_HELPERS(FeedBeanDataImage, feedBeanDataImage)

// One video of a feed item.
struct FeedBeanDataVideo : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString url READ urlText)
    Q_PROPERTY(QString videoCover READ videoCoverText)
    Q_PROPERTY(double whr READ whr)
    Q_PROPERTY(bool isLandScape READ isLandScape)
public:
    LUMO_JSON_RECORD(FeedBeanDataVideo)

    // Where playback stopped when the last inline player of this record closed; none after playing to
    // the end. Every copy of a record (the list's, a cell's, a player's) shares one position, so what
    // a player stores reaches the record the list holds. Never read or written as JSON.
    std::optional<std::chrono::milliseconds> playPosition() const { return *m_playPosition; }
    void setPlayPosition(std::optional<std::chrono::milliseconds> position) { *m_playPosition = position; }

    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> url;
    std::optional<QString> coverUrlOld;
    std::optional<QString> coverUrlNew;

    // Display ratio: 1.78 for a video at least 1.2 times wider than high, 0.75 for one at most 0.9, and
    // 1.78 otherwise (square, missing sizes). Worked out once, then kept.
    double whr() const;
    bool isLandScape() const { return whr() > 1; }
    // The first call fixes the width: maxWidth for a landscape video, else 240 x the design scale.
    double uiWidth(double maxWidth) const;
    double uiHeight(double maxWidth) const;

    std::optional<QString> coverUrl();
    QString videoCover();

    QString urlText() const { return url.value_or(QString()); }
    QString videoCoverText() const { return coverUrlNew.value_or(coverUrlOld.value_or(QString())); }

private:
    std::shared_ptr<std::optional<std::chrono::milliseconds>> m_playPosition
        = std::make_shared<std::optional<std::chrono::milliseconds>>();
    mutable std::optional<double> m_whr;
    mutable std::optional<double> m_uiWidth;
    mutable std::optional<double> m_uiHeight;
};
LUMO_JSON_HELPERS(FeedBeanDataVideo, feedBeanDataVideo)
