#pragma once

#include "common/live/live_feed_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QtQml/qqmlregistration.h>

// The feed rows of an account list (favourites, recent reads): the items' live instances, so a
// like, favourite or read in the detail page opened from a row shows on the row. The record a row
// hands to its cell carries the list's own page kind (the topic line's source page, the time
// format), whatever list shared the instance first.
class AccountFeedListModel : public LiveFeedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")

public:
    enum Role {
        FirstAccountRole = FirstFeedListRole, // the roles of a subclass
    };

    AccountFeedListModel(CurrentPage page, QObject *parent);
};
