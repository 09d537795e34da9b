#pragma once

#include "common/live/live_feed_list_model.h"
#include "common/live/live_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QConcatenateTablesProxyModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The items of a topic's feed list (the interest topic's feed, the event timeline, the topic
// manager's synced items) as live rows: a read, like or favourite in the detail page opened from a
// row shows on that row. Each list shows the time by its own kind of page.
class SubjectFeedListModel : public LiveFeedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a topic list's view model")

public:
    explicit SubjectFeedListModel(CurrentPage page = CurrentPage::topicDetailPage, QObject *parent = nullptr);

    // The live rows of an answered page; each record takes what the answer carries.
    static Rows take(const std::vector<FeedBeanData> &feeds);
};

// What a topic list view scrolls: its fixed leading rows (the topic header, the timeline's title
// row) followed by the live rows. Inserts, removals and changes of the live rows reach the view as
// such; only a refresh of the rows resets it.
class SubjectListRows : public QConcatenateTablesProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a topic list's view model")

public:
    enum Kind { Header, SectionHeader, Feed };
    Q_ENUM(Kind)
    enum Role {
        KindRole = LiveListModel::FirstExtraRole + 40, // a Kind
        RowRole, // the row among the live rows, -1 for a leading row
    };

    SubjectListRows(QList<Kind> leading, LiveListModel *rows, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    class Leading;
    Leading *m_leading;
    LiveListModel *m_rows;
};
