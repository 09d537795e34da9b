/*
 * Gives QML a singleton that picks an item's title by its type.
 */
#include "feature/subject_manager/subject_manager_feed_text.h"

#include "model/feed/feed_bean_data.h"

#include <QQmlEngine>

SubjectManagerFeedText *SubjectManagerFeedText::create(QQmlEngine *, QJSEngine *)
{
    auto *text = new SubjectManagerFeedText();
    QQmlEngine::setObjectOwnership(text, QQmlEngine::JavaScriptOwnership);
    return text;
}

QString SubjectManagerFeedText::title(const QVariant &feed)
{
    if (!feed.canConvert<FeedBeanData>()) {
        return {};
    }
    const FeedBeanData item = feed.value<FeedBeanData>();
    // A missing type counts as 0. Neither field stands in for the other: type 1 with a title but
    // no text shows nothing.
    const std::optional<QString> shown = item.type.value_or(0) != 0 ? item.text : item.title;
    return shown.value_or(QString());
}
