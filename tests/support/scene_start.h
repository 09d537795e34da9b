#pragma once

// The start-up shared by the tests that drive the client's screens against a back end: the back
// end of one test function, a user signed in, a topic page opened as a reader opens it. The test
// links lumo_sample_backend_routes.
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/track/track_enums.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/subject/event/subject_detail_event_list_vm.h"
#include "feature/subject/subject_detail_list_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "model/topic/topic_bean_data.h"
#include "sample_backend.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariant>
#include <memory>

// The back end of one test function: a FakeBackend serving the sample's fixtures, on which the
// test may put more routes, then `startTrusted()`. Made, it gives the client a logged-out user
// (credentials in memory) and Wi-Fi; gone, the client forgets its address and its network state,
// and it stops.
class SceneBackend : public FakeBackend
{
public:
    enum Serves {
        Fixtures, // the fixture files alone (the analytics uploads unsigned): the test adds routes
        Sample, // the whole sample back end, as the local runs have it
    };

    explicit SceneBackend(Serves serves)
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        if (serves == Sample) {
            installSampleBackend(*this, SourceFolder::sampleFixtures());
        } else {
            serveFixtures(SourceFolder::sampleFixtures());
            setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        }
    }
    ~SceneBackend() override
    {
        m_hosts.reset();
        NetworkUtils::setSourceForTest(nullptr);
    }
    SceneBackend(const SceneBackend &) = delete;
    SceneBackend &operator=(const SceneBackend &) = delete;

    // Listens, and the client trusts its address; false when it could not listen.
    bool startTrusted()
    {
        if (!start()) {
            return false;
        }
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(baseUrl());
        return true;
    }

private:
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
};

namespace TestSupport {

// User `uid` signed in as a stored session brings them back (the token "tok-<uid>", a profile
// with a bound phone), with no request to the back end.
inline void logInAs(qint64 uid)
{
    UserBeanData user;
    user.uid = uid;
    user.token = QStringLiteral("tok-%1").arg(uid);
    UserModel::get().saveUserData(user);
    UserInfo info;
    info.uid = uid;
    info.isBindMobile = true;
    UserModel::get().saveUserInfo(info);
}

// Topic `id` opened as a tap on a topic in the discover tab opens it (Navigation's request, which
// the router turns into a push on the window's root stack): the page it pushed once the stack
// rests, or null when none came within `timeoutMs`.
inline QQuickItem *openTopicPage(QQuickWindow *window, qint64 id, int timeoutMs = 10000)
{
    const QString name = QStringLiteral("subjectDetailPage");
    const QList<QQuickItem *> before = visibleItems(window->contentItem(), name);
    Navigation::instance().openSubject(
        QVariant::fromValue(TopicBeanData(id, QString())), false, true, int(TrackPage::discovery));
    QQuickItem *page = nullptr;
    const auto pushed = [&] {
        page = nullptr;
        for (QQuickItem *item : visibleItems(window->contentItem(), name)) {
            if (!before.contains(item)) {
                page = item;
            }
        }
        QQuickItem *stack = window->findChild<QQuickItem *>(QStringLiteral("rootStack"));
        return page && stack && !stack->property("busy").toBool();
    };
    return QTest::qWaitFor(pushed, timeoutMs) ? page : nullptr;
}

// Whether the topic page has its topic and the first page of its items (the feed list or, for an
// event topic, the timeline), nothing more loading.
inline bool topicPageLoaded(QQuickItem *page)
{
    auto *state = page->property("pageState").value<SubjectDetailPageState *>();
    if (!state || state->vm()->isLoading() || !state->vm()->topicDetail()) {
        return false;
    }
    if (auto *list = page->findChild<SubjectDetailListVM *>()) {
        return list->count() > 0;
    }
    auto *timeline = page->findChild<SubjectDetailEventListVM *>();
    return timeline && timeline->count() > 0;
}

} // namespace TestSupport
