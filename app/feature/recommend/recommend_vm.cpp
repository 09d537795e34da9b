#include "feature/recommend/recommend_vm.h"

#include "common/base/new_base_repository.h"
#include "common/live/live_records.h"
#include "common/net/net_exception.h"
#include "common/utils/coro_utils.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/recommend/recommend_api.h"
#include "feature/recommend/recommend_card_view.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <algorithm>

namespace {
// The parts of a version as decimal integers; absent when a part is empty or not a number.
std::optional<QList<qint64>> versionParts(const QString &version)
{
    QList<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok, 10);
        if (!ok) {
            return std::nullopt;
        }
        parts.append(value);
    }
    return parts;
}
} // namespace

RecommendVM::RecommendVM(QObject *parent)
    : BaseViewModel(parent)
{
}

qint64 RecommendVM::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void RecommendVM::load()
{
    // Fire and forget: the task keeps itself alive and checks `self` after every wait.
    loadData();
}

QCoro::Task<void> RecommendVM::loadData()
{
    if (_isBusy) {
        co_return;
    }
    QPointer<RecommendVM> self(this);
    _isBusy = true;
    _currentIndex = 0;
    _loadingType = loading;
    notifyListeners();
    if (!_isFirstLoad) {
        // A reload shows the placeholder long enough to be seen.
        Delay hold { this, m_laterLoadHoldMs };
        co_await hold;
        if (!self) {
            co_return;
        }
    }
    _isFirstLoad = false;
    std::optional<QString> failure;
    bool unreadable = false;
    try {
        RecommendResult result = co_await recommendListApi();
        if (!self) {
            co_return;
        }
        if (result.answeredCards > 0 && (!result.cards || result.cards->empty())) {
            // Every card was left out as unreadable: "nothing new today" would be untrue and offer
            // no way to try again. It counts as a failed load (the cards shown stay), and with
            // nothing shown the page offers its retry.
            qCInfo(lcApp) << "RecommendVM: none of the" << result.answeredCards << "cards could be read";
            unreadable = true;
        } else {
            _configureTopics(std::move(result.cards).value_or(std::vector<RecommendTpl>()));
            _loadingType = isEmpty() ? noData : end;
        }
    } catch (const NetException &e) {
        failure = e.ret();
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        QZToastUtils::showToast(nullptr, *failure);
    }
    if (failure || unreadable) {
        _loadingType = noNet;
    }
    _isBusy = false;
    if (isDisposed()) {
        qCInfo(lcApp) << "RecommendVM: load ended after dispose";
    }
    notifyListeners();
}

void RecommendVM::_configureTopics(std::vector<RecommendTpl> cards)
{
    ++_loadCounter;
    // Topic cards without their topic cannot be drawn; they leave the result.
    const auto dropped = std::erase_if(cards, recommendCardLacksTopic);
    if (dropped > 0) {
        qCInfo(lcApp) << "RecommendVM: dropped" << dropped << "topic card(s) without a topic";
    }
    flitterCards(cards);
    assignLooks(cards);
    _filteredCards = cards;
    _shownCards = std::move(cards);
    _cardViews.clear();
    // The last cards' records stay alive until the new ones are made: a topic shown again keeps its
    // instance, so a page opened from the old card still shares it.
    QList<QSharedPointer<LiveRecord>> previous = std::move(_live);
    _live.clear();
    for (const RecommendTpl &card : _shownCards) {
        _cardViews.append(liveCardView(card));
    }
    if (!_shownCards.empty()) {
        reportView(_shownCards[std::size_t(std::clamp(_currentIndex, 0, int(_shownCards.size()) - 1))]);
    }
}

QVariantMap RecommendVM::liveCardView(const RecommendTpl &card)
{
    QVariantMap view = recommendCardView(card);
    auto hold = [this](const QSharedPointer<LiveRecord> &live) {
        _live.append(live);
        return QVariant::fromValue<QObject *>(live.data());
    };
    if (card.topic && card.topic->id) {
        view.insert(QStringLiteral("liveTopic"), hold(LiveRecords::get().updateTopic(*card.topic)));
    }
    QVariantList feeds = view.value(QStringLiteral("feeds")).toList();
    for (QVariant &entry : feeds) {
        QVariantMap row = entry.toMap();
        const FeedBeanData feed = row.value(QStringLiteral("feed")).value<FeedBeanData>();
        // A row is a summary of the item: it merges into the live instance, whose other values stay.
        if (feed.id) {
            row.insert(QStringLiteral("live"), hold(LiveRecords::get().updateFeed(feed)));
        }
        entry = row;
    }
    view.insert(QStringLiteral("feeds"), feeds);
    QVariantList hotTopics = view.value(QStringLiteral("hotTopics")).toList();
    for (QVariant &entry : hotTopics) {
        QVariantMap row = entry.toMap();
        const TopicBeanData topic = row.value(QStringLiteral("topic")).value<TopicBeanData>();
        if (topic.id) {
            row.insert(QStringLiteral("liveTopic"), hold(LiveRecords::get().updateTopic(topic)));
        }
        entry = row;
    }
    if (!hotTopics.isEmpty()) {
        view.insert(QStringLiteral("hotTopics"), hotTopics);
    }
    return view;
}

void RecommendVM::assignLooks(std::vector<RecommendTpl> &cards)
{
    int colour = 0;
    int event = 0;
    for (RecommendTpl &card : cards) {
        if (card.type() == RecommendCardType::topicColor) {
            card.colorIndex = colour++ % 4;
        } else if (card.type() == RecommendCardType::event) {
            card.eventCardStyle = event++ % 2 == 0 ? EventCardStyle::style1 : EventCardStyle::style2;
        }
    }
}

std::vector<RecommendTpl> &RecommendVM::flitterCards(std::vector<RecommendTpl> &cards) const
{
    const auto first = std::find_if(cards.begin(), cards.end(),
        [](const RecommendTpl &card) { return card.type() == RecommendCardType::newFeature; });
    if (first == cards.end()) {
        return cards;
    }
    const QString version = first->newFeature && first->newFeature->version ? *first->newFeature->version : QString();
    if (version.isEmpty()) {
        return cards;
    }
    const std::optional<bool> over = isOverCurrentVersion(version);
    if (!over) {
        // A version we cannot compare may announce anything: drop this card, keep the others.
        qCInfo(lcApp).noquote() << "RecommendVM: new-feature card with version" << version << "dropped";
        cards.erase(first);
        return cards;
    }
    if (*over) {
        cards.erase(first);
        return cards;
    }
    const QString key = _versionKey(version);
    const std::optional<qint64> shownAt = SpUtils::isOpen() ? SpUtils::getInt(key) : std::nullopt;
    if (!shownAt) {
        if (SpUtils::isOpen()) {
            SpUtils::setInt(key, now());
        }
        return cards;
    }
    const qint64 days = (now() - *shownAt) / (24LL * 3600 * 1000);
    if (days > 2) {
        cards.erase(first);
    }
    return cards;
}

std::optional<bool> RecommendVM::isOverCurrentVersion(const QString &version)
{
    const std::optional<QList<qint64>> card = versionParts(version);
    const std::optional<QList<qint64>> app = versionParts(QString::fromLatin1(kAppVersion));
    if (!card || !app) {
        return std::nullopt;
    }
    const qsizetype count = std::max(card->size(), app->size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 a = i < app->size() ? app->at(i) : 0;
        const qint64 c = i < card->size() ? card->at(i) : 0;
        if (a < c) {
            return true;
        }
        if (c < a) {
            return false;
        }
    }
    return false;
}

QString RecommendVM::_versionKey(const QString &version)
{
    return QString::fromLatin1(kVersionKeyPrefix) + version;
}

void RecommendVM::reportView(const RecommendTpl &card) const
{
    TrackManager::ViewArgs args;
    args.type = card.trackType();
    const QString content = card.trackContent().value_or(QString());
    ExposureViewSink::view(TrackView::recommend, content, args);
}

void RecommendVM::onIndexChanged(int index)
{
    const bool isCard = index >= 0 && index < int(_shownCards.size());
    _currentIndex = isCard ? index : -1;
    reportView(isCard ? _shownCards[std::size_t(index)] : RecommendTpl());
}

void RecommendVM::onPlaceholderTapped(int type)
{
    if (type == noData) {
        Q_EMIT discoverRequested(0);
        return;
    }
    load();
}
