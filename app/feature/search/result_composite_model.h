#pragma once

#include "feature/search/result_view_models.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The rows of the "综合" tab, top to bottom: with topics, the heading, the first three topics and
// either "查看更多" (more than three) or a 35-pixel gap; when contents are loaded, the create-topic
// box (only without topics), the contents' heading and the contents. Empty without both.
// It follows the two lists' own signals: a page loaded inserts its rows, a removal removes them, a
// changed record redraws its rows, and only a refresh of a list (a new search) resets.
class ResultCompositeModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ResultTopicViewModel *topicViewModel READ topicViewModel WRITE setTopicViewModel NOTIFY sourcesChanged)
    Q_PROPERTY(
        ResultContentViewModel *contentViewModel READ contentViewModel WRITE setContentViewModel NOTIFY sourcesChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Kind { TopicTitle, Topic, MoreTopics, TopicGap, CreateBox, FeedHead, Feed };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole,
        SourceRowRole, // the row in the topic or content list; -1 for the other rows
        TopicRoleBase = Qt::UserRole + 100, // + a SearchTopicListModel role
        FeedRoleBase = Qt::UserRole + 200, // + a SearchFeedListModel role
    };

    explicit ResultCompositeModel(QObject *parent = nullptr);

    ResultTopicViewModel *topicViewModel() const { return m_topics; }
    void setTopicViewModel(ResultTopicViewModel *vm);
    ResultContentViewModel *contentViewModel() const { return m_contents; }
    void setContentViewModel(ResultContentViewModel *vm);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

Q_SIGNALS:
    void sourcesChanged();
    void countChanged();

private:
    struct Row {
        Kind kind;
        int sourceRow;
        const LiveRecord *record; // the topic or content shown; null for the other rows
        bool sameAs(const Row &other) const { return kind == other.kind && record == other.record; }
    };

    std::vector<Row> layout() const;
    // Moves the rows to the layout of the lists now with row signals only.
    void sync();
    // A list was refreshed: the rows start over.
    void reset();
    // Rows of `kind` showing source rows first..last changed.
    void sourceChanged(Kind kind, int first, int last, const QList<int> &roles);
    void follow(LiveListModel *source, Kind kind);

    QPointer<ResultTopicViewModel> m_topics;
    QPointer<ResultContentViewModel> m_contents;
    std::vector<Row> m_rows;
};
