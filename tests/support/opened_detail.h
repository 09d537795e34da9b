#pragma once

#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_content_state.h"
#include "feature/detail/feed_detail_page_state.h"

#include <QString>
#include <QVariant>

namespace TestSupport {

// A detail page opened on what a list handed over, as the router opens it: the page state, its
// content (which starts loading the item at once) and its comment bar (like and favourite).
struct OpenedDetail {
    FeedDetailPageState page;
    DetailContentState content;
    CommentWidgetState bar;

    OpenedDetail(const QVariant &handed, const QString &routeId)
    {
        page.setFeedValue(handed);
        content.setPage(&page);
        content.setRouteId(routeId);
        content.start(nullptr);
        content.bindCommentBar(&bar);
    }
};

} // namespace TestSupport
