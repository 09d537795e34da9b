#include "common/database/feed_column_converters.h"

#include "model/generated/json/base/json_convert_engine.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kNullText = QStringLiteral("null");

bool holdsNoValue(const std::optional<QString> &text)
{
    return !text || text->isEmpty() || *text == kNullText;
}

Json parse(const QString &text)
{
    return Json::parse(text.toStdString());
}

QString dump(const Json &json)
{
    return QString::fromStdString(json.dump());
}

template <class T> QString encodeValue(const std::optional<T> &value)
{
    if (!value)
        return kNullText;
    return dump(JsonEngine::writeValue(*value));
}

// A topic or source column: the JSON value must be an object.
template <class R> std::optional<R> decodeRecord(const std::optional<QString> &text, const char *column)
{
    if (holdsNoValue(text))
        return std::nullopt;
    R record;
    const JsonEngine::WholeTexts whole;
    JsonEngine::readValue(parse(*text), record, column);
    return record;
}

template <class R> std::optional<std::vector<R>> decodeRecordList(const std::optional<QString> &text)
{
    if (holdsNoValue(text))
        return std::nullopt;
    const JsonEngine::WholeTexts whole;
    return JsonConvert::fromJsonAsT<std::optional<std::vector<R>>>(parse(*text));
}

} // namespace

QString FeedTopicConverter::encode(const std::optional<FeedBeanDataTopic> &value) const
{
    return encodeValue(value);
}

std::optional<FeedBeanDataTopic> FeedTopicConverter::decode(const std::optional<QString> &text) const
{
    return decodeRecord<FeedBeanDataTopic>(text, "topic");
}

QString FeedSourceConverter::encode(const std::optional<FeedBeanDataSource> &value) const
{
    return encodeValue(value);
}

std::optional<FeedBeanDataSource> FeedSourceConverter::decode(const std::optional<QString> &text) const
{
    return decodeRecord<FeedBeanDataSource>(text, "source");
}

QString FeedImagesConverter::encode(const std::optional<std::vector<FeedBeanDataImage>> &value) const
{
    return encodeValue(value);
}

std::optional<std::vector<FeedBeanDataImage>> FeedImagesConverter::decode(const std::optional<QString> &text) const
{
    return decodeRecordList<FeedBeanDataImage>(text);
}

QString FeedVideosConverter::encode(const std::optional<std::vector<FeedBeanDataVideo>> &value) const
{
    return encodeValue(value);
}

std::optional<std::vector<FeedBeanDataVideo>> FeedVideosConverter::decode(const std::optional<QString> &text) const
{
    return decodeRecordList<FeedBeanDataVideo>(text);
}

QString FeedRenderStyleConverter::encode(const std::optional<IntList> &value) const
{
    return encodeValue(value);
}

std::optional<IntList> FeedRenderStyleConverter::decode(const std::optional<QString> &text) const
{
    if (holdsNoValue(text))
        return std::nullopt;
    IntList list;
    JsonEngine::readValue(parse(*text), list, "renderStyles");
    return list;
}
