/*
 * Declares four JSON records in which every data field is optional, so a key that was absent stays
 * distinct from a zero or an empty text. The const readers behind the Q_PROPERTY entries flatten
 * that absence into 0, empty text or false for QML. C++ code that must tell the two apart reads
 * the fields themselves. FeedLoadmoreParams has no such readers.
 */
#pragma once

#include "model/generated/json/base/json_convert.h"

// The small records that hang from a feed item: its topic summary, its source, the tag pictures before
// its title and its load-more parameters.

struct FeedBeanDataTopic : JsonConvert {
    Q_GADGET
    Q_PROPERTY(qint64 id READ idValue)
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(QString icon READ iconText)
    Q_PROPERTY(bool isSubscribed READ isSubscribedValue)
public:
    LUMO_JSON_RECORD(FeedBeanDataTopic)
    // The id that keys the one shared instance of the topic.
    static constexpr std::string_view kSharedIdKey = "id";

    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> icon;
    std::optional<qint64> kind;
    std::optional<bool> isSubscribedOld;
    std::optional<bool> isSubscribedNew;
    std::optional<QString> description;

    // Not const because reading can write: with only isSubscribedOld = true it returns true and
    // leaves isSubscribedNew = true as well. It stays empty when neither field has a value.
    std::optional<bool> isSubscribed() { return preferNewField(isSubscribedNew, isSubscribedOld); }

    qint64 idValue() const { return id.value_or(0); }
    QString titleText() const { return title.value_or(QString()); }
    QString iconText() const { return icon.value_or(QString()); }
    // Makes the same choice without storing, so QML reads leave the record as it was. A new value
    // of false wins over an old value of true.
    bool isSubscribedValue() const { return isSubscribedNew.value_or(isSubscribedOld.value_or(false)); }
};
LUMO_JSON_HELPERS(FeedBeanDataTopic, feedBeanDataTopic)

struct FeedBeanDataSource : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QString icon READ iconText)
public:
    LUMO_JSON_RECORD(FeedBeanDataSource)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> icon;

    QString nameText() const { return name.value_or(QString()); }
    QString iconText() const { return icon.value_or(QString()); }
};
LUMO_JSON_HELPERS(FeedBeanDataSource, feedBeanDataSource)

struct FeedTagData : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString cover READ coverText)
    Q_PROPERTY(double width READ widthValue)
    Q_PROPERTY(double height READ heightValue)
public:
    LUMO_JSON_RECORD(FeedTagData)

    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> cover;
    std::optional<double> width;
    std::optional<double> height;

    QString coverText() const { return cover.value_or(QString()); }
    // An absent width reads as 0, which QML cannot tell from a width sent as 0.
    double widthValue() const { return width.value_or(0); }
    double heightValue() const { return height.value_or(0); }
};
LUMO_JSON_HELPERS(FeedTagData, feedTagData)

struct FeedLoadmoreParams : JsonConvert {
    LUMO_JSON_RECORD(FeedLoadmoreParams)

    std::optional<QString> paginationType;
    std::optional<qint64> minCursor;
    std::optional<bool> hideHistory;
};
LUMO_JSON_HELPERS(FeedLoadmoreParams, feedLoadmoreParams)
