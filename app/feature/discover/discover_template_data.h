#pragma once

#include "model/discover/discover_tpl_data.h"

#include "feature/discover/discover_template_views.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

// What each column template shows, read from the column record with every fallback applied, as
// typed values for the template views. Theme-dependent pictures and colours come in light and dark
// pairs; the view picks one.
namespace DiscoverTemplateData {

// The value the column's template is built from, by its type; invalid for an unknown type.
QVariant build(const DiscoverTplData &column);

DiscoverTemplateOneView templateOne(const DiscoverTplData &column);
DiscoverTemplateTwoView templateTwo(const DiscoverTplData &column);
DiscoverTemplateThreeView templateThree(const DiscoverTplData &column);
DiscoverTemplateFourView templateFour(const DiscoverTplData &column);
DiscoverTemplateFiveView templateFive(const DiscoverTplData &column);

DiscoverTopicRow topicRow(const TopicBeanData &topic);

// A subscriber count as a topic row shows it: "" unless above 0, else the count and "人订阅".
QString countText(qint64 count);
// A group's name colour; "646B72" when the text is absent, empty or not a colour.
QColor nameColor(const std::optional<DiscoverTplGroupMode> &mode);
// A comment as a pill shows it: longer than 15 characters gives its first 15 and "...".
QString commentContent(const QString &content);
// A feed title on one line: every line break becomes one space.
QString oneLineTitle(const QString &title);
// The card width of template two: 0.8 of the screen, at most 400 on the desktop builds.
double tplTwoItemWidth(double screenWidth);
// The ids of template two's group `index` as its exposure batch names them ("topicId_groupId").
QStringList tplTwoGroupIds(const DiscoverTplData &column, int index);
// The topic id of template five's page `index` as text ("null" when the page has no topic id).
QString tplFivePageId(const DiscoverTplData &column, int index);

} // namespace DiscoverTemplateData
