/*
 * Reads the discover page's columns, whose template data changes shape with the column's type. The
 * tables cover the fixed fields; the afterFromJson() hooks then go back to the raw JSON for what a
 * table cannot express, namely the typed template list and the raw column count. The tracking
 * methods work on the first element of a template list and turn its topics into id texts.
 */
#include "model/discover/discover_tpl_data.h"

#include "model/generated/json/base/json_convert_engine.h"

#include <algorithm>
#include <climits>

// clang-format off
LUMO_JSON_TABLE(DiscoverTplGroupMode, discoverTplGroupMode,
    jsonField("nameColor", &DiscoverTplGroupMode::nameColor),
    jsonField("nameIcon", &DiscoverTplGroupMode::nameIcon),
    jsonField("bgUrl", &DiscoverTplGroupMode::bgUrl))

LUMO_JSON_TABLE(DiscoverTplTopicGroup, discoverTplTopicGroup,
    jsonField("groupName", &DiscoverTplTopicGroup::groupName),
    jsonField("groupDesc", &DiscoverTplTopicGroup::groupDesc),
    jsonField("groupId", &DiscoverTplTopicGroup::groupId),
    jsonField("lightMode", &DiscoverTplTopicGroup::lightMode),
    jsonField("darkMode", &DiscoverTplTopicGroup::darkMode),
    jsonField("lightModeBgUrl", &DiscoverTplTopicGroup::lightModeBgUrl),
    jsonField("darkModeBgUrl", &DiscoverTplTopicGroup::darkModeBgUrl),
    jsonField("groupData", &DiscoverTplTopicGroup::groupData))

LUMO_JSON_TABLE(DiscoverTplThreeData, discoverTplThreeData,
    jsonField("lightModeBgUrl", &DiscoverTplThreeData::lightModeBgUrl),
    jsonField("darkModeBgUrl", &DiscoverTplThreeData::darkModeBgUrl),
    jsonField("groupData", &DiscoverTplThreeData::groupData))

LUMO_JSON_TABLE(DiscoverTplFourData, discoverTplFourData,
    jsonField("groupData", &DiscoverTplFourData::groupData))

LUMO_JSON_TABLE(DiscoverTplFiveData, discoverTplFiveData,
    jsonField("groupData", &DiscoverTplFiveData::groupData))

LUMO_JSON_TABLE(DiscoverTplData, discoverTplData,
    jsonField("id", &DiscoverTplData::id),
    jsonField("tplType", &DiscoverTplData::tplType),
    jsonField("tplStyle", &DiscoverTplData::tplStyle),
    jsonField("tplTitle", &DiscoverTplData::tplTitle),
    jsonField("tplDataType", &DiscoverTplData::tplDataType),
    jsonField("jumpUrl", &DiscoverTplData::jumpUrl),
    jsonField("hasMore", &DiscoverTplData::hasMore))

LUMO_JSON_TABLE(DiscoverColumnsData, discoverColumnsData,
    jsonField("columns", &DiscoverColumnsData::columns))
// clang-format on

void DiscoverColumnsData::afterFromJson(const nlohmann::ordered_json &json)
{
    // The count comes from the raw array because `columns` lacks the unreadable elements: five
    // answered with one unreadable still counts as 5.
    const auto it = json.find("columns");
    // A missing or non-array value counts as 0. The size is capped at INT_MAX before the cast, so
    // it cannot overflow the int.
    answeredColumns = it != json.end() && it->is_array() ? int(std::min<std::size_t>(it->size(), INT_MAX)) : 0;
}

// Relies on tplType, so the table's fields must already be filled when this runs.
void DiscoverTplData::afterFromJson(const nlohmann::ordered_json &json)
{
    const auto it = json.find("tplData");
    // Without an array under the key, this call leaves all five lists untouched.
    if (it == json.end() || !it->is_array())
        return;
    // A missing type becomes 0 and falls to the default branch, like any number outside 1 to 5, so
    // no list is filled. A new template needs its own list and a case here.
    switch (tplType.value_or(0)) {
    case 1:
        JsonEngine::readValue(*it, tplOneList, "tplData");
        break;
    case 2:
        JsonEngine::readValue(*it, tplTwoList, "tplData");
        // Template two addresses its groups by position, whatever ids the reply carried.
        for (std::size_t i = 0; i < tplTwoList->size(); ++i)
            (*tplTwoList)[i].groupId = QString::number(i);
        break;
    case 3:
        JsonEngine::readValue(*it, tplThreeList, "tplData");
        break;
    case 4:
        JsonEngine::readValue(*it, tplFourList, "tplData");
        break;
    case 5:
        JsonEngine::readValue(*it, tplFiveList, "tplData");
        break;
    default:
        break;
    }
}

namespace {
// The pointer refers into the vector itself, so it holds only while the list is neither changed
// nor destroyed. An absent and an empty list both give null.
template <class T> const T *firstOf(const std::optional<std::vector<T>> &list)
{
    return list && !list->empty() ? &list->front() : nullptr;
}

// T can be any element type with an optional groupData list of topics, which lets templates one,
// three and four share this. A null element or absent group gives an empty list.
template <class T> QStringList topicIds(const T *data)
{
    QStringList ids;
    if (!data || !data->groupData)
        return ids;
    // A topic without an id still takes its place, so positions match the group: ids 7, missing, 9
    // give 7, null, 9.
    for (const auto &topic : *data->groupData)
        ids << (topic.id ? QString::number(*topic.id) : QStringLiteral("null"));
    return ids;
}
} // namespace

const DiscoverTplTopicGroup *DiscoverTplData::tplOneData() const
{
    return firstOf(tplOneList);
}

const DiscoverTplThreeData *DiscoverTplData::tplThreeData() const
{
    return firstOf(tplThreeList);
}

const DiscoverTplFourData *DiscoverTplData::tplFourData() const
{
    return firstOf(tplFourList);
}

QStringList DiscoverTplData::tplOneTrackContents() const
{
    return topicIds(tplOneData());
}

QStringList DiscoverTplData::tplThreeTrackContents() const
{
    return topicIds(tplThreeData());
}

QStringList DiscoverTplData::tplFourTrackContents() const
{
    return topicIds(tplFourData());
}

// Joins id and title with an underscore: id 12 titled News gives 12_News, and a column with
// neither gives null_null.
QString DiscoverTplData::trackColumnId() const
{
    return (id ? QString::number(*id) : QStringLiteral("null")) + u'_' + tplTitle.value_or(QStringLiteral("null"));
}
