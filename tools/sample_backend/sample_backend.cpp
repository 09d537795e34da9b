/*
 * Puts the sample back end together: the state first, then the fixture files, the route groups,
 * and a filter through which the state rewrites replies. The route groups work on the same back
 * end, and those that ask SampleState::of() for the state get the one made here.
 */
#include "sample_backend.h"

#include "comment_routes.h"
#include "detail_routes.h"
#include "discover_routes.h"
#include "fake_backend.h"
#include "home_feed_route.h"
#include "login_routes.h"
#include "manager_routes.h"
#include "page_routes.h"
#include "sample_state.h"
#include "search_routes.h"
#include "settings_route.h"
#include "source_routes.h"
#include "topic_feed_route.h"

SampleState &installSampleBackend(FakeBackend &backend, const QString &fixtureDir)
{
    SampleState *state = &SampleState::of(backend, fixtureDir);
    backend.serveFixtures(fixtureDir);
    // The web pages and pictures are opened like any web address: unsigned.
    backend.setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/"), QStringLiteral("/p/"),
        QStringLiteral("/tn-lumozol-h5/"), QStringLiteral("/upload/"), QStringLiteral("/favicon.ico") });
    installLoginRoutes(backend);
    installSettingsRoute(backend, fixtureDir);
    installHomeFeedRoute(backend, fixtureDir);
    installTopicFeedRoute(backend, fixtureDir);
    installManagerRoutes(backend, fixtureDir);
    installDetailRoutes(backend, fixtureDir);
    installCommentRoutes(backend, fixtureDir);
    installSourceRoutes(backend, fixtureDir);
    installSearchRoutes(backend, fixtureDir);
    installDiscoverRoutes(backend, fixtureDir);
    installPageRoutes(backend, fixtureDir);
    // The captured pointer stays valid because the state is held by a child of the back end that
    // calls the filter.
    backend.setReplyFilter(
        [state](const FakeBackend::Received &request, FakeBackend::Reply &reply) { state->filter(request, reply); });
    return *state;
}
