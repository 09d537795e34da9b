#pragma once

#include "common/base/base_view_model.h"
#include "common/track/track_enums.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The bodies of the search page. `suggestion` exists but nothing selects it.
class SearchPageStyleEnum : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SearchPageStyle)
    QML_UNCREATABLE("enum only")
public:
    enum Value { history, suggestion, result };
    Q_ENUM(Value)
};
using SearchPageStyle = SearchPageStyleEnum::Value;

// The search page's own state: the submitted text, the recent searches (kept in the preferences,
// newest first, at most 10), the body shown and the busy flag of a running search. The text field
// itself lives in QML; its text and focus are the page's.
class SearchViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search page state")
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(QStringList historyList READ historyList NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int pageStyle READ pageStyleValue NOTIFY changed)
    // The body for QML (which cannot read lower-case enum keys).
    Q_PROPERTY(bool showsResult READ showsResult NOTIFY changed)
    Q_PROPERTY(bool showsSuggestion READ showsSuggestion NOTIFY changed)

public:
    static constexpr auto kSearchHistoryKey = "searchHistory";
    static constexpr int kMaxHistory = 10;

    explicit SearchViewModel(QObject *parent = nullptr);

    TrackPage trackPage = TrackPage::discovery;
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text) { _searchText = text; }
    QStringList historyList() const { return _historyList; }
    bool isLoading() const { return _isLoading; }
    void setIsLoading(bool value) { _isLoading = value; }
    SearchPageStyle pageStyle() const { return _pageStyle; }
    int pageStyleValue() const { return int(_pageStyle); }
    bool showsResult() const { return _pageStyle == SearchPageStyle::result; }
    bool showsSuggestion() const { return _pageStyle == SearchPageStyle::suggestion; }

    // Reads the stored history (empty when absent or when the store is not open).
    Q_INVOKABLE void getHistoryList();
    // Moves `text` to the front (or inserts it, dropping the oldest beyond 10) and writes the list.
    // Does not notify.
    QCoro::Task<void> addNewHistory(QString text);
    // Writes an empty list when there was anything stored, then notifies.
    QCoro::Task<void> clearHistory();
    Q_INVOKABLE void clearHistoryNow();
    void setPageStyle(SearchPageStyle style);
    void clearAction();

    // The rule of adding one search to a history, newest first.
    static QStringList withNewEntry(QStringList list, const QString &text);

private:
    QString _searchText;
    QStringList _historyList;
    bool _isLoading = false;
    SearchPageStyle _pageStyle = SearchPageStyle::history;
};
