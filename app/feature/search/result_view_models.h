#pragma once

#include "common/base/base_view_model.h"
#include "common/live/live_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"
#include "model/live/live_topic.h"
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

// The rows of a topic result list: the topics' live instances, so a subscription made anywhere
// shows on every row of the topic. The hit marks are kept per topic as the search answered them
// (another screen's answer for the same topic carries none).
class SearchTopicListModel : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ResultTopicViewModel")

public:
    enum Role {
        TopicRole = FirstExtraRole, // the TopicBeanData
        TopicIdRole, // its id as decimal text
        TitleStyledRole, // the title as styled text, hit marked when the hit is in the title
        DescriptionStyledRole, // the description likewise
        ShowDescriptionRole, // the plain description is not empty
        IconRole,
        IsEventRole, // kind 1
        IsSubscribedRole,
        SubscribeTextRole, // displaySubscribeCount
    };

    explicit SearchTopicListModel(QObject *parent = nullptr);

    // The live rows of one answered page, their hit marks kept.
    Rows take(const std::vector<TopicBeanData> &topics);
    // The hit marks of another list of the same answer (the preview of the first rows).
    void copyMarks(const SearchTopicListModel &from) { m_marks = from.m_marks; }

protected:
    QVariant extraData(const LiveRecord &record, int row, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;

private:
    struct Marks {
        QString title;
        QString description;
    };
    QHash<qint64, Marks> m_marks;
};

// The rows of a content result list, as live items: a like, favourite or read in the detail page
// opened from a row shows on the row.
class SearchFeedListModel : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ResultContentViewModel")

public:
    enum Role {
        FeedRole = FirstExtraRole, // the FeedBeanData
        FeedIdRole, // its id as decimal text
        TextStyledRole, // the marked text, else the title, else the text, as styled text
        TopicTitleRole, // the title of the content's topic, "" when none
        ShowTimeRole, // the shown time, "" when none
        IsLastRole,
    };

    explicit SearchFeedListModel(QObject *parent = nullptr);

    Rows take(std::vector<FeedBeanData> feeds);
    // A page inserted at the end moves the last row's separator.
    void appendPage(const Rows &rows, std::optional<QString> cursor, bool hasMore);

protected:
    QVariant extraData(const LiveRecord &record, int row, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;

private:
    QHash<qint64, QString> m_marks;
};

// The texts a topic cell shows: the hit field from "highlightStyle", the other from the record.
QString searchTopicTitleStyled(const TopicBeanData &topic);
QString searchTopicDescriptionStyled(const TopicBeanData &topic);
QString searchFeedTextStyled(FeedBeanData &feed);
QString displaySubscribeCount(const TopicBeanData &topic);

// Shared by the two result view models: the query and the success flag; the busy flag, has-more and
// the next offset are the paging state of each one's list. Each runs at most one request at a
// time; a load asked for meanwhile is dropped.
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
    bool isLoading() const { return list()->busy(); }
    bool isSuccess() const { return _isSuccess; }
    bool hasMore() const { return list()->hasMore(); }
    // The offset the next page starts at (the list's cursor).
    qint64 offset() const { return list()->cursor().value_or(QString()).toLongLong(); }
    int offsetValue() const { return int(offset()); }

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
    virtual LiveListModel *list() const = 0;
    void endRequest(bool loadMore);

    QString _query;
    bool _isSuccess = false;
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

    // The topics as shown now (copies of the live records).
    std::vector<TopicBeanData> topicList() const;
    int topicCount() const { return m_topics->count(); }
    SearchTopicListModel *topics() const { return m_topics; }
    SearchTopicListModel *previewTopics() const { return m_previewTopics; }

    QCoro::Task<void> loadSearchResult(bool loadMore = false) override;
    // Mirrors a subscription change announced on the bus: the live topic's flag (its count moved
    // once, where the change was accepted); true (and a notification) when the topic is listed.
    bool updateSubscribeStatus(bool subscribed, qint64 topicId);

protected:
    LiveListModel *list() const override { return m_topics; }

private:
    void showPreview();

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

    // The contents as shown now (copies of the live records).
    std::vector<FeedBeanData> feedList() const;
    int feedCount() const { return m_feeds->count(); }
    SearchFeedListModel *feeds() const { return m_feeds; }
    // The live content at `row` for opening it (null outside the list).
    Q_INVOKABLE LiveFeed *feedAt(int row) const;

    QCoro::Task<void> loadSearchResult(bool loadMore = false) override;

protected:
    LiveListModel *list() const override { return m_feeds; }

private:
    SearchFeedListModel *m_feeds;
};
