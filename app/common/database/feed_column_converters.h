#pragma once

#include "model/feed/feed_bean_data_parts.h"
#include "model/feed/feed_media.h"

#include <QString>
#include <optional>
#include <vector>

// Column converters of the read-history table: the nested values of a feed item are stored as JSON text
// in single columns. encode never gives SQL NULL: a missing value is the text "null". decode gives none
// for none, the empty text and "null"; text that is not valid JSON throws the JSON library's error, and a
// value of the wrong shape throws JsonConvertError.

class FeedTopicConverter
{
public:
    QString encode(const std::optional<FeedBeanDataTopic> &value) const;
    std::optional<FeedBeanDataTopic> decode(const std::optional<QString> &text) const;
};

class FeedSourceConverter
{
public:
    QString encode(const std::optional<FeedBeanDataSource> &value) const;
    std::optional<FeedBeanDataSource> decode(const std::optional<QString> &text) const;
};

class FeedImagesConverter
{
public:
    QString encode(const std::optional<std::vector<FeedBeanDataImage>> &value) const;
    // A JSON value that is not an array gives none.
    std::optional<std::vector<FeedBeanDataImage>> decode(const std::optional<QString> &text) const;
};

class FeedVideosConverter
{
public:
    QString encode(const std::optional<std::vector<FeedBeanDataVideo>> &value) const;
    // A JSON value that is not an array gives none.
    std::optional<std::vector<FeedBeanDataVideo>> decode(const std::optional<QString> &text) const;
};

class FeedRenderStyleConverter
{
public:
    QString encode(const std::optional<IntList> &value) const;
    // The JSON value must be an array; elements read as integers (numbers or numeric text).
    std::optional<IntList> decode(const std::optional<QString> &text) const;
};
