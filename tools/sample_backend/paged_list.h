#pragma once

#include "fake_backend.h"

#include <QJsonArray>

// One page of a list as the service pages it: from the client's "offset" (0 when absent) at most
// "limit" items (`defaultLimit` when absent), with has-more while items remain after the page.
struct PagedList {
    QJsonArray items;
    qsizetype nextOffset = 0;
    bool hasMore = false;
};

PagedList pageOf(const QJsonArray &all, const FakeBackend::Received &request, int defaultLimit = 20);
