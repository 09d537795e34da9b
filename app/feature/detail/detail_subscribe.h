#pragma once

#include "model/feed/feed_bean_data_parts.h"

#include <QObject>
#include <optional>

// A subscription asked for on a detail page (the app bar's button, the guide bar): a logged-out
// user gets the login sheet; otherwise the topic's subscription flips. `context` shows a failure
// as a toast; without one a failure shows nothing. Nothing happens for an absent topic once
// logged in.
void subscribeFromDetail(const std::optional<FeedBeanDataTopic> &topic, QObject *context);
