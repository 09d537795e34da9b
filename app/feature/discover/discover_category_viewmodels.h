#pragma once

#include "common/base/base_view_model.h"
#include "common/event_bus/event_bus_util.h"
#include "common/utils/load_type.h"
#include "feature/discover/discover_repositories.h"
#include "feature/discover/discover_topic_list_model.h"
#include "model/topic/topic_classify.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// "level_id_name" of a category, the refer id the topics tab reports.
QString categoryReferId(std::optional<qint64> level, std::optional<qint64> id, const std::optional<QString> &name);

// The category tree of the topics tab, loaded once; a failed load keeps what was there and the
// tab offers a retry.
class DiscoverSelectViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QStringList firstNames READ firstNames NOTIFY changed)

public:
    explicit DiscoverSelectViewModel(QObject *parent = nullptr);

    const std::optional<std::vector<ClassifyBean>> &classifyList() const { return _classifyList; }
    bool isLoading() const { return _isLoading; }
    QStringList firstNames() const;

    QCoro::Task<void> getAllClassificationTask();
    Q_INVOKABLE void getAllClassification() { getAllClassificationTask(); }
    // The first-level category at `index`: its id (0 when absent), its refer id, and its children
    // as [{id, name, level, referId, children: [...]}].
    Q_INVOKABLE qint64 firstId(int index) const;
    Q_INVOKABLE QString firstReferId(int index) const;
    Q_INVOKABLE QVariantList childrenOf(int index) const;
    void dispose() override;

private:
    std::optional<std::vector<ClassifyBean>> _classifyList;
    bool _isLoading = true;
    QPointer<DiscoverSelectRepository> m_repository;
};

// Pages of topics ("data" and "has_more") behind a list with a refresh controller: the topics of a
// category and of a featured collection. The rows are the topics' live instances, so a
// subscription accepted anywhere shows on them without a copy to update here.
class DiscoverTopicPagesViewModel : public BaseViewModel
{
    Q_OBJECT
    Q_PROPERTY(DiscoverTopicListModel *topics READ topics CONSTANT)
    Q_PROPERTY(EasyRefreshController *refreshController READ refreshController CONSTANT)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY changed)

public:
    explicit DiscoverTopicPagesViewModel(QObject *parent = nullptr);

    // The pages answered so far as one (copies of the live rows); nothing before a first answer or
    // after a failed refresh.
    std::optional<AllTopicData> topicData() const;
    DiscoverTopicListModel *topics() const { return m_topics; }
    EasyRefreshController *refreshController() const { return m_refreshController; }
    int topicCount() const { return m_topics->count(); }
    void dispose() override;

protected:
    // A first page answered (the rows become its topics), or none (a failed refresh: no rows).
    void showFirstPage(std::optional<AllTopicData> page);
    // A further page: its topics (when any) join the list, with its has-more.
    void appendPage(AllTopicData page);
    // A page was answered and there is a further one.
    bool pageHasMore() const { return m_answered && m_topics->hasMore(); }
    bool answered() const { return m_answered; }

    EasyRefreshController *m_refreshController;

private:
    bool m_answered = false;
    DiscoverTopicListModel *m_topics;
};

// The topics of the chosen category, 20 a page. Requests are not serialised: each answer is
// checked against the category wanted now, and one for a category the user has left is dropped.
// The offset advances only by the topics that arrived, so a failed page is asked for again.
class DiscoverTopicViewModel : public DiscoverTopicPagesViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY changed)
    Q_PROPERTY(bool isSuccess READ isSuccess NOTIFY changed)
    Q_PROPERTY(qint64 currentCategory READ currentCategory NOTIFY changed)

public:
    static constexpr int kLimit = 20;

    explicit DiscoverTopicViewModel(QObject *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isFirstLoad() const { return _isFirstLoad; }
    bool isSuccess() const { return _isSuccess; }
    qint64 offset() const { return _offset; }
    qint64 currentCategory() const { return _currentCategory; }

    // Completes when the request is under way, not when it is answered.
    QCoro::Task<void> getTopic(LoadType loadType, qint64 category);
    Q_INVOKABLE void refreshCategory(qint64 category) { getTopic(LoadType::refresh, category); }
    // The list's load-more: ends the footer at once while a request runs.
    Q_INVOKABLE void loadMore();
    void dispose() override;

    // The answer to a request (public for the tests that drive stale answers directly).
    void onAnswer(LoadType loadType, bool success, std::optional<AllTopicData> data, qint64 category);

Q_SIGNALS:
    // 500 ms after each handled answer the tab reports its exposures.
    void answerHandled();

private:
    QPointer<DiscoverTopicRepository> m_repository;
    bool _isLoading = false;
    qint64 _offset = 0;
    bool _isFirstLoad = true;
    bool _isSuccess = false;
    qint64 _currentCategory = 0;
};
