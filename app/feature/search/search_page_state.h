#pragma once

#include "common/event_bus/event_bus_util.h"
#include "feature/search/result_view_models.h"
#include "feature/search/search_view_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The search page's logic: its three view models, the search field's callbacks and the end of a
// search. A search starts only on submit or a history tap; the result body replaces the history
// once both result loads have stopped, and the text enters the history when the topic answer
// has been handled, whatever its outcome.
class SearchPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SearchViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(ResultTopicViewModel *topicViewModel READ topicViewModel CONSTANT)
    Q_PROPERTY(ResultContentViewModel *contentViewModel READ contentViewModel CONSTANT)
    // The page the user came from (a TrackPage number); negative values keep `discovery`.
    Q_PROPERTY(int trackPage READ trackPageValue WRITE setTrackPageValue NOTIFY trackPageChanged)
    // The route's argument (a TrackPage); anything else keeps `discovery`.
    Q_PROPERTY(QVariant routeArgument READ routeArgument WRITE setRouteArgument NOTIFY trackPageChanged)

public:
    explicit SearchPageState(QObject *parent = nullptr);
    ~SearchPageState() override;

    SearchViewModel *viewModel() const { return _viewModel; }
    ResultTopicViewModel *topicViewModel() const { return _topicViewModel; }
    ResultContentViewModel *contentViewModel() const { return _contentViewModel; }
    int trackPageValue() const { return int(_viewModel->trackPage); }
    void setTrackPageValue(int page);
    QVariant routeArgument() const { return QVariant::fromValue(_viewModel->trackPage); }
    void setRouteArgument(const QVariant &argument);

    // The search field: every change of its text, the search key, the clear button.
    Q_INVOKABLE void onTextChanged(const QString &text);
    Q_INVOKABLE void onSubmitted(const QString &text);
    Q_INVOKABLE void onCleared();
    // A history chip (the page has already put the text into the field and dropped its focus).
    Q_INVOKABLE void onHistoryTapped(const QString &text);
    Q_INVOKABLE void dispose();

    void _updateSearchText(const QString &text);
    void _loadSearchResult();
    void _updateUI();

Q_SIGNALS:
    void trackPageChanged();

private:
    SearchViewModel *_viewModel;
    ResultTopicViewModel *_topicViewModel;
    ResultContentViewModel *_contentViewModel;
};

// The result view's own wiring: the page view of each selected tab and the subscription mirror.
class SearchResultState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        ResultTopicViewModel *topicViewModel READ topicViewModel WRITE setTopicViewModel NOTIFY topicViewModelChanged)
    // The pages the three tabs report with (TrackPage numbers).
    Q_PROPERTY(int resultPage READ resultPage CONSTANT)
    Q_PROPERTY(int topicPage READ topicPage CONSTANT)
    Q_PROPERTY(int feedPage READ feedPage CONSTANT)

public:
    explicit SearchResultState(QObject *parent = nullptr);

    ResultTopicViewModel *topicViewModel() const { return m_topicViewModel; }
    void setTopicViewModel(ResultTopicViewModel *vm);

    // The tab shown; a change of index sends its page view.
    Q_INVOKABLE void setCurrentIndex(int index);
    static TrackPage pageOfTab(int index);
    int resultPage() const { return int(TrackPage::searchResult); }
    int topicPage() const { return int(TrackPage::searchTopic); }
    int feedPage() const { return int(TrackPage::searchFeed); }

Q_SIGNALS:
    void topicViewModelChanged();
    // A subscription change reached a listed topic; the tabs rebuild.
    void rebuild();

private:
    ResultTopicViewModel *m_topicViewModel = nullptr;
    EventSubscription m_subjectEvent;
    int m_reportedIndex = 0;
};
