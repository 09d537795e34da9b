#pragma once

#include "common/base/base_view_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/topic/topic_bean_data.h"

#include "common/widgets/refresh/easy_refresh_controller.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>
#include <vector>

// The rows of a topic result list, read from its view model's list (at most `maxRows` of them
// when given: the composite tab shows three).
class SearchTopicListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ResultTopicViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TopicRole = Qt::UserRole, // the TopicBeanData
        TopicIdRole, // its id, 0 when absent
        TitleStyledRole, // the title as styled text, hit marked when the hit is in the title
        DescriptionStyledRole, // the description likewise
        ShowDescriptionRole, // the plain description is not empty
        IconRole,
        IsEventRole, // kind 1
        IsSubscribedRole,
        SubscribeTextRole, // displaySubscribeCount
    };

    SearchTopicListModel(const std::vector<TopicBeanData> *topics, int maxRows, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    void reload();
    void rowChanged(int row);

Q_SIGNALS:
    void countChanged();

private:
    const std::vector<TopicBeanData> *m_topics;
    int m_maxRows;
};

// The rows of a content result list.
class SearchFeedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ResultContentViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FeedRole = Qt::UserRole, // the FeedBeanData
        FeedIdRole,
        TextStyledRole, // the marked text, else the title, else the text, as styled text
        TopicTitleRole, // the title of the content's topic, "" when none
        ShowTimeRole, // the shown time, "" when none
        IsLastRole,
    };

    SearchFeedListModel(const std::vector<FeedBeanData> *feeds, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    void reload();

Q_SIGNALS:
    void countChanged();

private:
    const std::vector<FeedBeanData> *m_feeds;
};

// The texts a topic cell shows: the hit field from "highlightStyle", the other from the record.
QString searchTopicTitleStyled(const TopicBeanData &topic);
QString searchTopicDescriptionStyled(const TopicBeanData &topic);
QString searchFeedTextStyled(FeedBeanData &feed);
QString displaySubscribeCount(const TopicBeanData &topic);

// Shared by the two result view models: the query, the busy and success flags, has-more and the
// next offset. Each runs at most one request at a time; a load asked for meanwhile is dropped.
class SearchResultViewModelBase : public BaseViewModel
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(int offset READ offsetValue NOTIFY changed)

public:
    using BaseViewModel::BaseViewModel;

    static constexpr int kLimit = 20;

    QString query() const { return _query; }
    void setQuery(const QString &query) { _query = query; }
    bool isLoading() const { return _isLoading; }
    bool isSuccess() const { return _isSuccess; }
    bool hasMore() const { return _hasMore; }
    qint64 offset() const { return _offset; }
    int offsetValue() const { return int(_offset); }

    virtual QCoro::Task<void> loadSearchResult(bool loadMore = false) = 0;
    // QML: starts a load without waiting.
    Q_INVOKABLE void load(bool loadMore = false);
    // A tab's load-more: the next page, then the tab's footer ends with no-more = not has-more.
    Q_INVOKABLE void loadMore(EasyRefreshController *controller);
    QCoro::Task<void> loadMoreTask(QPointer<EasyRefreshController> controller);

    // {"limit": 20, "offset": offset, "q": query}, in this order, before signing.
    static nlohmann::ordered_json queryMap(qint64 offset, const QString &query);

Q_SIGNALS:
    // A first page was answered (a new search or a retry), whatever the outcome; after the
    // notification. The tabs start over on it: the last result's scroll and no-more are gone.
    void firstPageHandled();

protected:
    void endRequest(bool loadMore);

    QString _query;
    bool _isLoading = false;
    bool _isSuccess = false;
    bool _hasMore = false;
    qint64 _offset = 0;
};

class ResultTopicViewModel : public SearchResultViewModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search page state")
    Q_PROPERTY(SearchTopicListModel *topics READ topics CONSTANT)
    Q_PROPERTY(SearchTopicListModel *previewTopics READ previewTopics CONSTANT)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY changed)

public:
    static constexpr int kPreviewRows = 3;

    explicit ResultTopicViewModel(QObject *parent = nullptr);

    const std::vector<TopicBeanData> &topicList() const { return _topicList; }
    int topicCount() const { return int(_topicList.size()); }
    SearchTopicListModel *topics() const { return m_topics; }
    SearchTopicListModel *previewTopics() const { return m_previewTopics; }

    QCoro::Task<void> loadSearchResult(bool loadMore = false) override;
    // Mirrors an accepted subscription change; true (and a notification) when the topic is listed.
    bool updateSubscribeStatus(bool subscribed, qint64 topicId);

private:
    std::vector<TopicBeanData> _topicList;
    SearchTopicListModel *m_topics;
    SearchTopicListModel *m_previewTopics;
};

class ResultContentViewModel : public SearchResultViewModelBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search page state")
    Q_PROPERTY(SearchFeedListModel *feeds READ feeds CONSTANT)
    Q_PROPERTY(int feedCount READ feedCount NOTIFY changed)

public:
    explicit ResultContentViewModel(QObject *parent = nullptr);

    const std::vector<FeedBeanData> &feedList() const { return _feedList; }
    int feedCount() const { return int(_feedList.size()); }
    SearchFeedListModel *feeds() const { return m_feeds; }
    // The content at `row` for opening it (an empty record outside the list).
    Q_INVOKABLE QVariant feedAt(int row) const;

    QCoro::Task<void> loadSearchResult(bool loadMore = false) override;

private:
    std::vector<FeedBeanData> _feedList;
    SearchFeedListModel *m_feeds;
};
