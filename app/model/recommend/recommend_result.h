#pragma once

#include "model/topic/topic_bean_data.h"

// The kind of a today card, chosen by its code `tpl`.
enum class RecommendCardType { event, topicRows, topicColor, newFeature, h5Activity, hotEvents, empty };
QString recommendCardTypeText(RecommendCardType type);

// The look of an event card; the today tab alternates the two.
enum class EventCardStyle { style1, style2 };
QString eventCardStyleText(EventCardStyle style);

// An image with its size.
struct ImageResult : JsonConvert {
    LUMO_JSON_RECORD(ImageResult)

    std::optional<QString> url;
    std::optional<qint64> width;
    std::optional<qint64> height;
};
LUMO_JSON_HELPERS(ImageResult, imageResult)

// Content of a new-feature card.
struct TplNewFeatureData : JsonConvert {
    LUMO_JSON_RECORD(TplNewFeatureData)

    std::optional<QString> version; // compared with the client's own version
    std::optional<QString> text;
    std::optional<QString> bgUrl;
    std::optional<ImageResult> image;
    std::optional<QString> jumpUrl;
};
LUMO_JSON_HELPERS(TplNewFeatureData, tplNewFeatureData)

// Content of a web-activity card.
struct TplH5Data : JsonConvert {
    LUMO_JSON_RECORD(TplH5Data)

    std::optional<QString> text;
    std::optional<QString> bgUrl;
    std::optional<ImageResult> imageTop;
    std::optional<ImageResult> imageBottom;
    std::optional<QString> jumpUrl;
};
LUMO_JSON_HELPERS(TplH5Data, tplH5Data)

// Content of a hot-events card.
struct TplHotEvents : JsonConvert {
    LUMO_JSON_RECORD(TplHotEvents)

    std::optional<QString> title;
    std::optional<qint64> currentTime; // seconds since the epoch
    std::optional<std::vector<TopicBeanData>> topics;

    // The card's local date as "2022.9.5"; absent without a time.
    std::optional<QString> showTime() const;
};
LUMO_JSON_HELPERS(TplHotEvents, tplHotEvents)

// One card of the today tab.
struct RecommendTpl : JsonConvert {
    LUMO_JSON_RECORD(RecommendTpl)

    std::optional<qint64> tpl;
    std::optional<TopicBeanData> topic;
    std::optional<QString> recommendReason;
    std::optional<TplNewFeatureData> newFeature;
    std::optional<TplH5Data> activity;
    std::optional<TplHotEvents> hotEvents;

    // Kept by the today tab and its card views; never read or written as JSON.
    std::optional<qint64> feedRowCount;
    std::optional<double> headerHeight;
    qint64 colorIndex = 0;
    EventCardStyle eventCardStyle = EventCardStyle::style1;

    RecommendCardType type() const;
    QString trackType() const;
    // "<tpl>_<topic id>" for the topic kinds; absent for the others.
    std::optional<QString> trackContent() const;
    std::optional<QString> jumpUrl() const;
};
LUMO_JSON_HELPERS(RecommendTpl, recommendTpl)

// The reply of the today-cards request.
struct RecommendResult : JsonConvert {
    LUMO_JSON_RECORD(RecommendResult)

    std::optional<std::vector<RecommendTpl>> cards;

    // Local: how many elements the answer's card list held, the unreadable ones (left out of
    // `cards`) included.
    int answeredCards = 0;

    void afterFromJson(const nlohmann::ordered_json &json);
};
LUMO_JSON_HELPERS(RecommendResult, recommendResult)
