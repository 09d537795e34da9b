/*
 * Binds the JSON keys of the today cards to their fields and derives from a card's code `tpl` what
 * its tracking and its tap need. Only type() decodes the code; trackType(), trackContent() and
 * jumpUrl() branch on its answer, so a new code has to be added there first. RecommendResult also
 * counts the card elements of the raw reply, which its parsed list alone cannot tell.
 */
#include "model/recommend/recommend_result.h"

#include "model/generated/json/base/json_convert_engine.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <limits>

// clang-format off
LUMO_JSON_TABLE(ImageResult, imageResult,
    jsonField("url", &ImageResult::url),
    jsonField("width", &ImageResult::width),
    jsonField("height", &ImageResult::height))

LUMO_JSON_TABLE(TplNewFeatureData, tplNewFeatureData,
    jsonField("version", &TplNewFeatureData::version),
    jsonField("text", &TplNewFeatureData::text),
    jsonField("bgUrl", &TplNewFeatureData::bgUrl),
    jsonField("image", &TplNewFeatureData::image),
    jsonField("jumpUrl", &TplNewFeatureData::jumpUrl))

LUMO_JSON_TABLE(TplH5Data, tplH5Data,
    jsonField("text", &TplH5Data::text),
    jsonField("bgUrl", &TplH5Data::bgUrl),
    jsonField("imageTop", &TplH5Data::imageTop),
    jsonField("imageBottom", &TplH5Data::imageBottom),
    jsonField("jumpUrl", &TplH5Data::jumpUrl))

LUMO_JSON_TABLE(TplHotEvents, tplHotEvents,
    jsonField("title", &TplHotEvents::title),
    jsonField("currentTime", &TplHotEvents::currentTime),
    jsonField("topics", &TplHotEvents::topics))

LUMO_JSON_TABLE(RecommendTpl, recommendTpl,
    jsonField("tpl", &RecommendTpl::tpl),
    jsonField("topic", &RecommendTpl::topic),
    jsonField("recommendReason", &RecommendTpl::recommendReason),
    jsonField("newFeature", &RecommendTpl::newFeature),
    jsonField("activity", &RecommendTpl::activity),
    jsonField("hotEvents", &RecommendTpl::hotEvents))

LUMO_JSON_TABLE(RecommendResult, recommendResult,
    jsonField("cards", &RecommendResult::cards))
// clang-format on

void RecommendResult::afterFromJson(const nlohmann::ordered_json &json)
{
    // A missing key, a null or an object under `cards` counts as 0, and find() returns end() as
    // well when the reply itself is no JSON object.
    const auto it = json.find("cards");
    // The size is capped before the cast, so it cannot overflow an int.
    answeredCards = it != json.end() && it->is_array() ? int(std::min<std::size_t>(it->size(), INT_MAX)) : 0;
}

QString recommendCardTypeText(RecommendCardType type)
{
    // Picked by the enum's value, so the names must keep the order of RecommendCardType: hotEvents
    // is 5 and reads names[5]. A kind added to the enum needs its name at the same position, or
    // the index picks a wrong name or runs past the end.
    static const char *const names[]
        = { "event", "topicRows", "topicColor", "newFeature", "h5Activity", "hotEvents", "empty" };
    return QStringLiteral("RecommendCardType.") + QLatin1String(names[int(type)]);
}

QString eventCardStyleText(EventCardStyle style)
{
    return style == EventCardStyle::style1 ? QStringLiteral("EventCardStyle.style1")
                                           : QStringLiteral("EventCardStyle.style2");
}

std::optional<QString> TplHotEvents::showTime() const
{
    if (!currentTime)
        return std::nullopt;
    // Seconds far outside the calendar's range give no date rather than a wrapped product.
    if (*currentTime > std::numeric_limits<qint64>::max() / 1000
        || *currentTime < std::numeric_limits<qint64>::min() / 1000)
        return std::nullopt;
    // The date is taken in the device's time zone: 1662336000 seconds is midnight UTC, which gives
    // 2022.9.5 there and to the east, but 2022.9.4 to the west.
    const QDate date = QDateTime::fromMSecsSinceEpoch(*currentTime * 1000).date();
    // The test above only guards the multiplication; an instant that passes it may still have no
    // valid local date.
    if (!date.isValid())
        return std::nullopt;
    return QStringLiteral("%1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day());
}

RecommendCardType RecommendTpl::type() const
{
    // An absent code counts as 0, which matches no case, so it ends as empty just like an unknown
    // code such as 6 or 13.
    switch (tpl.value_or(0)) {
    case 7:
        return RecommendCardType::event;
    case 8:
        return RecommendCardType::topicRows;
    case 9:
        return RecommendCardType::topicColor;
    case 10:
        return RecommendCardType::newFeature;
    case 11:
        return RecommendCardType::h5Activity;
    case 12:
        return RecommendCardType::hotEvents;
    default:
        return RecommendCardType::empty;
    }
}

QString RecommendTpl::trackType() const
{
    switch (type()) {
    case RecommendCardType::event:
    case RecommendCardType::topicRows:
    case RecommendCardType::topicColor:
        return QStringLiteral("1");
    case RecommendCardType::h5Activity:
        return QStringLiteral("2");
    case RecommendCardType::empty:
        return QStringLiteral("3");
    case RecommendCardType::newFeature:
        return QStringLiteral("4");
    case RecommendCardType::hotEvents:
        return QStringLiteral("5");
    }
    // Reached only by a value outside the enum, which is then tracked like an empty card.
    return QStringLiteral("3");
}

std::optional<QString> RecommendTpl::trackContent() const
{
    switch (type()) {
    case RecommendCardType::event:
    case RecommendCardType::topicRows:
    case RecommendCardType::topicColor: {
        // A topic card without its topic reports the missing id as "null" instead of failing.
        const std::optional<qint64> id = topic ? topic->id : std::nullopt;
        // `tpl` is sure to be set here, since an absent one gives the kind empty and never enters
        // this case. Code 8 with topic id 123 gives "8_123", without an id "8_null".
        return QString::number(*tpl) + u'_' + (id ? QString::number(*id) : QStringLiteral("null"));
    }
    default:
        return std::nullopt;
    }
}

// The kind decides, not the content that happens to be present: a card of code 11 with only
// `newFeature` filled has no link.
std::optional<QString> RecommendTpl::jumpUrl() const
{
    if (type() == RecommendCardType::newFeature)
        return newFeature ? newFeature->jumpUrl : std::nullopt;
    if (type() == RecommendCardType::h5Activity)
        return activity ? activity->jumpUrl : std::nullopt;
    return std::nullopt;
}
