#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/subject/subject_detail_empty_type.h"
#include "feature/subject/subject_feed_rows.h"
#include "model/feed/feed_bean_data.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class SubjectDetailPageState;

// The feed list of an interest topic: the topic's items in the back end's default order, pulled to
// refresh and paged by cursor. The first page waits for the topic page's detail load (its
// firstLoadData); a refresh finds no detail loaded first reloads the topic. The rows are the
// items' live records: a refresh replaces them, a further page is inserted after them.
class SubjectDetailListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/subject_detail_page_state.h")
    Q_PROPERTY(SubjectDetailPageState *pageState READ pageState WRITE setPageState NOTIFY pageStateChanged)
    Q_PROPERTY(QString topicId READ topicId WRITE setTopicId NOTIFY rebuilt)
    Q_PROPERTY(SubjectFeedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(SubjectListRows *listRows READ listRows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rebuilt)
    Q_PROPERTY(bool isRequesting READ isRequesting NOTIFY rebuilt)
    Q_PROPERTY(bool loadSuccess READ loadSuccess NOTIFY rebuilt)
    Q_PROPERTY(int emptyType READ emptyTypeValue NOTIFY rebuilt)

public:
    explicit SubjectDetailListVM(QObject *parent = nullptr);

    SubjectDetailPageState *pageState() const { return m_pageState; }
    // The page whose view model and detail load this list follows.
    void setPageState(SubjectDetailPageState *state);
    // The id set here, else the page's topic id at the moment of asking.
    QString topicId() const;
    void setTopicId(const QString &id);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // The pull and the first load: the topic first when it is not loaded, then the list; the
    // page's loading indicator ends afterwards.
    QCoro::Task<void> refreshData();
    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh();
    Q_INVOKABLE void startLoadMore();

    SubjectDetailEmptyType emptyType() const;
    int emptyTypeValue() const { return int(emptyType()); }

    SubjectFeedListModel *rows() const { return m_rows; }
    SubjectListRows *listRows() const { return m_listRows; }
    int count() const { return m_rows->count(); }
    // A failed refresh ends the paging until the next refresh answers.
    bool hasMore() const { return m_rows->hasMore() && !m_pagingEnded; }
    bool isRequesting() const { return m_rows->busy(); }
    bool loadSuccess() const { return m_loadSuccess; }
    // The items as the list shows them.
    std::vector<FeedBeanData> feeds() const { return m_rows->feeds(); }
    const std::optional<QString> &cursor() const { return m_rows->cursor(); }

    // The live item of a row, for opening it (null outside the list).
    Q_INVOKABLE LiveFeed *feedAt(int row) const;
    // Opening an item: every listed item's topic takes the page topic's subscribed flag first, so
    // the detail page shows it right; then the item opens.
    Q_INVOKABLE void tapFeed(int row);

    void dispose() override;

Q_SIGNALS:
    void pageStateChanged();
    // The page opens the item (its LiveFeed) through the router, reported for `eventPage`.
    void openFeedRequested(const QVariant &feed, int eventPage);

private:
    void onFirstLoadData();

    QPointer<SubjectDetailPageState> m_pageState;
    QString m_topicId;
    SubjectFeedListModel *m_rows;
    SubjectListRows *m_listRows;
    bool m_pagingEnded = false;
    bool m_loadSuccess = true;
};
