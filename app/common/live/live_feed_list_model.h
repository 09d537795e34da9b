#pragma once

#include "common/live/live_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QHash>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// Live feed rows of one list. The record is shared with every other list that shows the item; what
// belongs to this list stays here: the kind of page that picks how a row shows its time (and the
// topic line's source page), and each row's time texts, made the first time the row is shown and
// kept while the item stays on the list.
class LiveFeedListModel : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a view model")

public:
    enum Role {
        FeedRole = FirstExtraRole, // the FeedBeanData as this list shows it
        FeedIdRole, // its id as decimal text
        FirstFeedListRole, // the roles of a subclass
    };

    explicit LiveFeedListModel(CurrentPage page, QObject *parent = nullptr);
    ~LiveFeedListModel() override;

    CurrentPage page() const { return m_page; }
    // The record as this list shows it: its page kind and the row's time texts.
    FeedBeanData shown(const LiveFeed &live) const;
    // The same for QML, whose rows hold the live record itself; undefined when it is not on the list.
    Q_INVOKABLE QVariant feedOf(LiveFeed *live) const;
    // The row's record as shown; empty off the list or on a row that is not a feed.
    std::optional<FeedBeanData> feedAt(int row) const;
    // The items as shown now.
    std::vector<FeedBeanData> feeds() const;

protected:
    QVariant extraData(const LiveRecord &record, int row, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;
    void released(const LiveRecord &record) override;

private:
    struct RowTexts {
        std::optional<QString> showTime;
        std::optional<QString> eventTime;
    };

    const CurrentPage m_page;
    mutable QHash<const LiveRecord *, RowTexts> m_texts;
};
