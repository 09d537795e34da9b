#include "feature/create_subject/create_subject_hooks.h"

#include "common/utils/log.h"

std::function<bool(QObject *, const QString &, const QVariant &)> CreateSubjectHooks::pushNamed;
std::function<bool(const TopicManagerBean &)> CreateSubjectHooks::openCreatedTopicManager;
std::function<bool(const TopicManagerBean &)> CreateSubjectHooks::openTopicManager;
std::function<void(TrackClick, TrackManager::ClickArgs)> CreateSubjectHooks::trackClick;

namespace {
const bool g_installed = (CreateSubjectHooks::reset(), true);
}

void CreateSubjectHooks::reset()
{
    pushNamed = [](QObject *, const QString &route, const QVariant &) {
        qCCritical(lcApp).noquote() << "topic creation: no navigator for" << route;
        return false;
    };
    openCreatedTopicManager = [](const TopicManagerBean &topic) {
        qCCritical(lcApp).noquote() << "topic creation: no navigator for the manager page of" << topic.id;
        return false;
    };
    openTopicManager = [](const TopicManagerBean &topic) {
        qCCritical(lcApp).noquote() << "topic creation: no navigator for the manager page of" << topic.id;
        return false;
    };
    trackClick = [](TrackClick click, TrackManager::ClickArgs args) { TrackManager::click(click, std::move(args)); };
}
