#pragma once

#include "model/topic/topic_bean_data.h"

// The look of a topic group in one theme.
struct DiscoverTplGroupMode : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplGroupMode)

    std::optional<QString> nameColor; // hexadecimal colour text
    std::optional<QString> nameIcon;
    std::optional<QString> bgUrl;
};
LUMO_JSON_HELPERS(DiscoverTplGroupMode, discoverTplGroupMode)

// A titled group of topics: an element of discover templates one and two.
struct DiscoverTplTopicGroup : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplTopicGroup)

    std::optional<QString> groupName;
    std::optional<QString> groupDesc;
    std::optional<QString> groupId; // for template two: the group's position
    std::optional<DiscoverTplGroupMode> lightMode;
    std::optional<DiscoverTplGroupMode> darkMode;
    std::optional<QString> lightModeBgUrl;
    std::optional<QString> darkModeBgUrl;
    std::optional<std::vector<TopicBeanData>> groupData;
};
LUMO_JSON_HELPERS(DiscoverTplTopicGroup, discoverTplTopicGroup)

// Element of discover template three.
struct DiscoverTplThreeData : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplThreeData)

    std::optional<QString> lightModeBgUrl;
    std::optional<QString> darkModeBgUrl;
    std::optional<std::vector<TopicBeanData>> groupData;
};
LUMO_JSON_HELPERS(DiscoverTplThreeData, discoverTplThreeData)

// Element of discover template four.
struct DiscoverTplFourData : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplFourData)

    std::optional<std::vector<TopicBeanData>> groupData;
};
LUMO_JSON_HELPERS(DiscoverTplFourData, discoverTplFourData)

// Element of discover template five.
struct DiscoverTplFiveData : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplFiveData)

    std::optional<std::vector<TopicBeanData>> groupData;
};
LUMO_JSON_HELPERS(DiscoverTplFiveData, discoverTplFiveData)

// One column of the discover page. Its template data arrives under "tplData" and is read by the
// template type into one of five lists; it is never written back.
struct DiscoverTplData : JsonConvert {
    LUMO_JSON_RECORD(DiscoverTplData)

    std::optional<qint64> id;
    std::optional<qint64> tplType; // 1 to 5; the page draws nothing for another value
    std::optional<qint64> tplStyle;
    std::optional<QString> tplTitle;
    std::optional<qint64> tplDataType;
    std::optional<QString> jumpUrl; // opened by the column's "更多" link
    std::optional<bool> hasMore;

    // Local: filled from "tplData" by the template type.
    std::optional<std::vector<DiscoverTplTopicGroup>> tplOneList;
    std::optional<std::vector<DiscoverTplTopicGroup>> tplTwoList;
    std::optional<std::vector<DiscoverTplThreeData>> tplThreeList;
    std::optional<std::vector<DiscoverTplFourData>> tplFourList;
    std::optional<std::vector<DiscoverTplFiveData>> tplFiveList;

    void afterFromJson(const nlohmann::ordered_json &json);

    const DiscoverTplTopicGroup *tplOneData() const;
    const DiscoverTplThreeData *tplThreeData() const;
    const DiscoverTplFourData *tplFourData() const;
    // The ids of the first group's topics, as reported when the column is seen ("null" for a missing id).
    QStringList tplOneTrackContents() const;
    QStringList tplThreeTrackContents() const;
    QStringList tplFourTrackContents() const;
    QString trackColumnId() const;

    // Columns are the same column when their ids are equal (two missing ids included).
    bool operator==(const DiscoverTplData &other) const { return id == other.id; }
};
LUMO_JSON_HELPERS(DiscoverTplData, discoverTplData)

// The columns of the discover page.
struct DiscoverColumnsData : JsonConvert {
    LUMO_JSON_RECORD(DiscoverColumnsData)

    std::optional<std::vector<DiscoverTplData>> columns;

    // Local: how many elements the answer's column list held, the unreadable ones (left out of
    // `columns`) included.
    int answeredColumns = 0;

    void afterFromJson(const nlohmann::ordered_json &json);
};
LUMO_JSON_HELPERS(DiscoverColumnsData, discoverColumnsData)
