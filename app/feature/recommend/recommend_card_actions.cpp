#include "feature/recommend/recommend_card_actions.h"

#include "model/recommend/recommend_result.h"

#include <QQmlEngine>

namespace {
RecommendCardActions::ClickSink &clickSink()
{
    static RecommendCardActions::ClickSink sink;
    return sink;
}

void click(TrackClick what)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::recommend;
    if (clickSink()) {
        clickSink()(what, args);
    } else {
        TrackManager::click(what, args);
    }
}
} // namespace

RecommendCardActions *RecommendCardActions::create(QQmlEngine *, QJSEngine *)
{
    static RecommendCardActions *instance = new RecommendCardActions;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void RecommendCardActions::setClickSinkForTest(ClickSink sink)
{
    clickSink() = std::move(sink);
}

int RecommendCardActions::tapAction(int kind)
{
    switch (RecommendCardType(kind)) {
    case RecommendCardType::event:
    case RecommendCardType::topicRows:
    case RecommendCardType::topicColor:
        return OpenTopic;
    case RecommendCardType::newFeature:
    case RecommendCardType::h5Activity:
        return OpenLink;
    case RecommendCardType::hotEvents:
        click(TrackClick::event);
        return DiscoverEvents;
    case RecommendCardType::empty:
    default:
        click(TrackClick::discovery);
        return DiscoverFirst;
    }
}
