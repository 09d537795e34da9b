#pragma once

#include "common/utils/load_type.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/subject_detail_empty_type.h"
#include "feature/subject/subject_feed_rows.h"
#include "model/feed/feed_bean_data.h"
#include "model/topic/topic_pages.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class SubjectDetailPageState;

// The timeline of an event topic. The first screen comes in one merged request (the first page of
// items, the chat room's first comments and the vote); once that has succeeded, a refresh reloads
// only the timeline and the chat room keeps its object, which the sheet keeps current. The order
// switch flips between newest first ("sort" "-1") and oldest first ("1"). Refresh, order switch
// and load-more are exclusive: while one request runs the others return at once. The rows are the
// items' live records: a refresh replaces them, a further page is inserted after them.
class SubjectDetailEventListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/subject_detail_page_state.h")
    Q_PROPERTY(SubjectDetailPageState *pageState READ pageState WRITE setPageState NOTIFY pageStateChanged)
    Q_PROPERTY(bool autoShowComments READ autoShowComments WRITE setAutoShowComments NOTIFY rebuilt)
    Q_PROPERTY(QString topicId READ topicId NOTIFY rebuilt)
    Q_PROPERTY(SubjectFeedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(SubjectListRows *listRows READ listRows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    Q_PROPERTY(bool desc READ desc NOTIFY rebuilt)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rebuilt)
    Q_PROPERTY(bool isLoadingMergeData READ isLoadingMergeData NOTIFY rebuilt)
    Q_PROPERTY(bool isLoadingFeeds READ isLoadingFeeds NOTIFY rebuilt)
    Q_PROPERTY(bool loadSuccess READ loadSuccess NOTIFY rebuilt)
    Q_PROPERTY(bool loadMergeDataSuccess READ loadMergeDataSuccess NOTIFY rebuilt)
    Q_PROPERTY(int emptyType READ emptyTypeValue NOTIFY rebuilt)
    Q_PROPERTY(ChatRoomHolder *chatRoomData READ chatRoomData NOTIFY rebuilt)

public:
    explicit SubjectDetailEventListVM(QObject *parent = nullptr);

    SubjectDetailPageState *pageState() const { return m_pageState; }
    // The page whose detail load this timeline follows (its firstLoadData).
    void setPageState(SubjectDetailPageState *state);
    // Open the chat-room sheet once the first data has loaded; spent by the first load.
    bool autoShowComments() const { return m_autoShowComments; }
    void setAutoShowComments(bool value);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> changeOrder();
    // The first load and the pull: the topic first when it is not loaded, then the timeline; the
    // page's loading indicator ends afterwards.
    QCoro::Task<void> refreshData();
    // The page's order switch: the loading indicator shows while the timeline reloads.
    QCoro::Task<void> changeOrderFromPage();
    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh();
    Q_INVOKABLE void startLoadMore();
    Q_INVOKABLE void startChangeOrder();

    SubjectDetailEmptyType emptyType() const;
    int emptyTypeValue() const { return int(emptyType()); }

    QString topicId() const { return m_topicId; }
    void setTopicId(const QString &id) { m_topicId = id; }
    SubjectFeedListModel *rows() const { return m_rows; }
    SubjectListRows *listRows() const { return m_listRows; }
    int count() const { return m_rows->count(); }
    bool isEmpty() const { return m_rows->count() == 0; }
    bool desc() const { return m_desc; }
    // A timeline refresh starts the paging over: none until it answers.
    bool hasMore() const { return m_rows->hasMore() && !m_pagingEnded; }
    bool isLoadingMergeData() const { return m_rows->busy() && m_mergeRequest; }
    bool isLoadingFeeds() const { return m_rows->busy() && !m_mergeRequest; }
    bool loadSuccess() const { return m_loadSuccess; }
    bool loadMergeDataSuccess() const { return m_chatRoomData != nullptr; }
    ChatRoomHolder *chatRoomData() const { return m_chatRoomData; }
    // The items as the timeline shows them.
    std::vector<FeedBeanData> feeds() const { return m_rows->feeds(); }
    const std::optional<QString> &cursor() const { return m_rows->cursor(); }

    // The live item of a row, for opening it (null outside the list).
    Q_INVOKABLE LiveFeed *feedAt(int row) const;
    // A tap on a row: its read count goes up by one and it turns read at once; then every item's
    // topic takes the page topic's subscribed flag and the item opens.
    Q_INVOKABLE void tapFeed(int row);

    void dispose() override;

Q_SIGNALS:
    void pageStateChanged();
    // The page opens the item (its LiveFeed) through the router.
    void openFeedRequested(const QVariant &feed, int eventPage, const QString &clickPlace);
    // The first load has finished and the page was opened to show the chat room.
    void autoShowCommentsRequested();

private:
    QCoro::Task<void> loadMergeData();
    QCoro::Task<void> refreshFeeds();
    // One timeline page in the current order; nothing (after the failure's toast) when it failed.
    QCoro::Task<std::optional<TopicFeedsResult>> fetchTimelinePage(LoadType type);
    void onFirstLoadData();
    bool busy() const { return m_rows->busy(); }

    QPointer<SubjectDetailPageState> m_pageState;
    QString m_topicId;
    SubjectFeedListModel *m_rows;
    SubjectListRows *m_listRows;
    ChatRoomHolder *m_chatRoomData = nullptr;
    bool m_pagingEnded = false;
    bool m_desc = true;
    bool m_mergeRequest = false; // the running request is the merged one
    bool m_loadSuccess = true;
    bool m_autoShowComments = false;
    // The login changed since the room was answered: the next refresh asks for the room again.
    bool m_roomStale = false;
};
