/*
 * Holds the search page's shared state and keeps the recent searches in the preferences. Adding a
 * search reads the stored list again, applies withNewEntry and writes the result, so the store and
 * not the list in memory is the starting point.
 */
#include "feature/search/search_view_model.h"

#include "common/utils/sp_utils.h"

SearchViewModel::SearchViewModel(QObject *parent)
    : BaseViewModel(parent)
{
}

void SearchViewModel::getHistoryList()
{
    _historyList = SpUtils::getStringList(QString::fromLatin1(kSearchHistoryKey)).value_or(QStringList());
}

QStringList SearchViewModel::withNewEntry(QStringList list, const QString &text)
{
    // Exact comparison: blanks and case are part of what was searched.
    const qsizetype at = list.indexOf(text);
    if (at >= 0) {
        // Searching "b" again in a, b, c gives b, a, c; the length does not change, so nothing is
        // dropped.
        list.move(at, 0);
        return list;
    }
    list.prepend(text);
    // With 10 entries a new text makes 11 and the last, oldest one goes. The loop also shortens a
    // stored list that was longer than the limit.
    while (list.size() > kMaxHistory) {
        list.removeLast();
    }
    return list;
}

QCoro::Task<void> SearchViewModel::addNewHistory(QString text)
{
    getHistoryList();
    _historyList = withNewEntry(_historyList, text);
    SpUtils::setStringList(QString::fromLatin1(kSearchHistoryKey), _historyList);
    co_return;
}

QCoro::Task<void> SearchViewModel::clearHistory()
{
    getHistoryList();
    if (!_historyList.isEmpty()) {
        SpUtils::setStringList(QString::fromLatin1(kSearchHistoryKey), QStringList());
    }
    notifyListeners();
    co_return;
}

void SearchViewModel::clearHistoryNow()
{
    clearHistory();
}

void SearchViewModel::setPageStyle(SearchPageStyle style)
{
    if (style == _pageStyle) {
        return;
    }
    _pageStyle = style;
    notifyListeners();
}

void SearchViewModel::clearAction()
{
    setPageStyle(SearchPageStyle::history);
}
