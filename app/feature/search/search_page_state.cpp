/*
 * Runs a search from the text field to the result body and reports the page views of the result
 * tabs. SearchPageState hands the text to its three view models, raises the page's loading flag
 * and starts both result loads; the models' change signals then lead back to _updateUI, which ends
 * the search when neither load is running. SearchResultState works beside it, mirroring
 * subscription events into the listed topics.
 */
#include "feature/search/search_page_state.h"

#include "common/widgets/subscribe/subject_operator_event.h"
#include "feature/discover/discover_track.h"

SearchPageState::SearchPageState(QObject *parent)
    : QObject(parent)
    , _viewModel(new SearchViewModel(this))
    , _topicViewModel(new ResultTopicViewModel(this))
    , _contentViewModel(new ResultContentViewModel(this))
{
    // The loading flag is the gate: changes outside a running search, when it is down, neither
    // touch the history nor switch the body. Should the signal come more than once during a
    // search, the text is not listed twice, since adding a known text only moves it to the front.
    connect(_topicViewModel, &BaseViewModel::changed, this, [this] {
        if (_viewModel->isLoading()) {
            _viewModel->addNewHistory(_viewModel->searchText());
            _updateUI();
        }
    });
    connect(_contentViewModel, &BaseViewModel::changed, this, [this] {
        if (_viewModel->isLoading()) {
            _updateUI();
        }
    });
}

SearchPageState::~SearchPageState() = default;

void SearchPageState::setTrackPageValue(int page)
{
    if (page < 0 || page == int(_viewModel->trackPage)) {
        return;
    }
    _viewModel->trackPage = TrackPage(page);
    Q_EMIT trackPageChanged();
}

void SearchPageState::setRouteArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<TrackPage>()) {
        setTrackPageValue(int(argument.value<TrackPage>()));
    } else if (argument.canConvert<int>() && argument.isValid() && !argument.isNull()) {
        // canConvert looks only at the type, so a null int has to be turned away by its own test;
        // toInt would make it 0 and select page 0.
        setTrackPageValue(argument.toInt());
    }
}

void SearchPageState::onTextChanged(const QString &text)
{
    if (text.isEmpty()) {
        _viewModel->setPageStyle(SearchPageStyle::history);
    }
}

void SearchPageState::onSubmitted(const QString &text)
{
    TrackManager::ClickArgs click;
    // An empty submit is still tracked as a click, with a single blank as its content, although
    // _loadSearchResult then goes back to the history instead of searching.
    click.content = text.isEmpty() ? QStringLiteral(" ") : text;
    click.page = _viewModel->trackPage;
    DiscoverTrack::click(TrackClick::search, std::move(click));
    _updateSearchText(text);
    _loadSearchResult();
}

void SearchPageState::onCleared()
{
    _updateSearchText(QString());
    _viewModel->clearAction();
}

void SearchPageState::onHistoryTapped(const QString &text)
{
    _updateSearchText(text);
    _loadSearchResult();
}

void SearchPageState::_updateSearchText(const QString &text)
{
    _viewModel->setSearchText(text);
    _topicViewModel->setQuery(text);
    _contentViewModel->setQuery(text);
}

void SearchPageState::_loadSearchResult()
{
    // Blanks are a query of their own: nothing is trimmed.
    if (_viewModel->searchText().isEmpty()) {
        _viewModel->clearAction();
        return;
    }
    // The flag has to be up before the loads start, because the change handlers ignore a signal
    // that arrives while it is down.
    _viewModel->setIsLoading(true);
    _viewModel->notifyListeners();
    _topicViewModel->loadSearchResult();
    _contentViewModel->loadSearchResult();
}

void SearchPageState::_updateUI()
{
    // Both models lead here, and the one that stops first finds the other still loading and
    // returns; the later one finishes the search.
    if (_topicViewModel->isLoading() || _contentViewModel->isLoading()) {
        return;
    }
    _viewModel->setIsLoading(false);
    // Notifies by itself because setPageStyle stays silent when the result body is already shown,
    // as in a second search, and QML would then miss the end of loading.
    _viewModel->notifyListeners();
    _viewModel->setPageStyle(SearchPageStyle::result);
}

void SearchPageState::dispose()
{
    _topicViewModel->dispose();
    _contentViewModel->dispose();
    _viewModel->dispose();
}

SearchResultState::SearchResultState(QObject *parent)
    : QObject(parent)
{
    m_subjectEvent = EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &event) {
        bool ok = false;
        const qint64 id = event.topicId.toLongLong(&ok);
        // Ids that are not numbers are skipped, and the tabs rebuild only when the model says the
        // status update took effect.
        if (ok && m_topicViewModel && m_topicViewModel->updateSubscribeStatus(event.action == 1, id)) {
            Q_EMIT rebuild();
        }
    });
    // Reports the first tab at once. The reported index starts at 0 to match, so selecting tab 0
    // first does not send its view twice.
    DiscoverTrack::page(TrackPage::searchResult);
}

void SearchResultState::setTopicViewModel(ResultTopicViewModel *vm)
{
    if (vm == m_topicViewModel) {
        return;
    }
    m_topicViewModel = vm;
    Q_EMIT topicViewModelChanged();
}

TrackPage SearchResultState::pageOfTab(int index)
{
    switch (index) {
    case 0:
        return TrackPage::searchResult;
    case 1:
        return TrackPage::searchTopic;
    case 2:
        return TrackPage::searchFeed;
    default:
        return TrackPage::search;
    }
}

void SearchResultState::setCurrentIndex(int index)
{
    if (index == m_reportedIndex) {
        return;
    }
    m_reportedIndex = index;
    DiscoverTrack::page(pageOfTab(index));
}
