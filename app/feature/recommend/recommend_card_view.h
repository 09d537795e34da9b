#pragma once

#include "model/recommend/recommend_result.h"

#include <QVariantMap>

// What one card's view reads, flattened for QML: texts are never absent (an absent text is empty),
// image sizes carry their defaults, and the records that a tap hands on (the topic, a row's feed
// with its topic filled in) ride along as values. Keys are documented in the .cpp.
QVariantMap recommendCardView(const RecommendTpl &card);

// A topic card (event, rows, colour) whose record has no topic cannot be drawn.
bool recommendCardLacksTopic(const RecommendTpl &card);

// The feed as the rows card opens it: it carries the card's topic (id, title, icon, kind and the
// subscription flag in both fields).
FeedBeanData recommendRowFeed(const FeedBeanData &feed, const TopicBeanData &topic);
