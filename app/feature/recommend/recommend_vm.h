#pragma once

#include "common/base/base_view_model.h"
#include "common/track/track_manager.h"
#include "model/live/live_record.h"
#include "model/recommend/recommend_result.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The view model of the today tab: loads the day's cards, drops what this client must not show
// (a new-feature card of a newer app or shown for three days, topic cards without their topic),
// gives the topic-colour and event cards their alternating looks, and reports the card in front
// (through ExposureViewSink, so tests can record the reports). The cards hand QML the live instances
// of their topics ("liveTopic") and rows' items ("live"), which the pages they open share.
class RecommendVM : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int loadCounter READ loadCounter NOTIFY changed)
    Q_PROPERTY(int loadingType READ loadingTypeValue NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cardViews NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    enum LoadingType { loading, end, noData, noNet };
    Q_ENUM(LoadingType)

    // Milliseconds since the epoch of the local clock.
    using Clock = std::function<qint64()>;

    static constexpr auto kAppVersion = "2.8.0";
    static constexpr auto kVersionKeyPrefix = "recommendNewFeatureTimePrefix_";
    static constexpr int kLaterLoadHoldMs = 300;

    explicit RecommendVM(QObject *parent = nullptr);

    int loadCounter() const { return _loadCounter; }
    LoadingType loadingType() const { return _loadingType; }
    int loadingTypeValue() const { return int(_loadingType); }
    int currentIndex() const { return _currentIndex; }
    bool isEmpty() const { return _filteredCards.empty(); }
    bool busy() const { return _isBusy; }
    const std::vector<RecommendTpl> &shownCards() const { return _shownCards; }
    QVariantList cardViews() const { return _cardViews; }

    // One load; returns at once while another runs. Never fails: a failure shows a toast.
    QCoro::Task<void> loadData();
    Q_INVOKABLE void load();
    // The stack reports the card in front: an index into the shown cards, -1 for the end card.
    Q_INVOKABLE void onIndexChanged(int index);
    // The placeholder's button: the discover page for an empty result, a reload otherwise.
    Q_INVOKABLE void onPlaceholderTapped(int loadingType);

    // Removes in place at most one card (the first new-feature card) and returns the same list.
    std::vector<RecommendTpl> &flitterCards(std::vector<RecommendTpl> &cards) const;
    // True when `version` is above this app's version; absent when a part is not a decimal integer.
    static std::optional<bool> isOverCurrentVersion(const QString &version);
    static QString _versionKey(const QString &version);
    // Colour indexes 0..3 round the topic-colour cards, styles 1/2 alternating on the event cards.
    static void assignLooks(std::vector<RecommendTpl> &cards);

    void setClockForTest(Clock clock) { m_clock = std::move(clock); }
    void setLaterLoadHoldForTest(int ms) { m_laterLoadHoldMs = ms; }

Q_SIGNALS:
    // The placeholder of an empty result asks for the discover tab (its first sub-tab).
    void discoverRequested(int tabBarType);

private:
    void _configureTopics(std::vector<RecommendTpl> cards);
    void reportView(const RecommendTpl &card) const;
    QVariantMap liveCardView(const RecommendTpl &card);
    qint64 now() const;

    int _loadCounter = 0;
    LoadingType _loadingType = end;
    std::vector<RecommendTpl> _shownCards;
    QVariantList _cardViews;
    QList<QSharedPointer<LiveRecord>> _live;
    int _currentIndex = 0;
    std::vector<RecommendTpl> _filteredCards;
    bool _isBusy = false;
    bool _isFirstLoad = true;
    int m_laterLoadHoldMs = kLaterLoadHoldMs;
    Clock m_clock;
};
