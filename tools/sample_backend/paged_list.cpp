/*
 * Cuts one page out of a full list, forcing the request's offset and limit into range.
 */
#include "paged_list.h"

#include <algorithm>

PagedList pageOf(const QJsonArray &all, const FakeBackend::Received &request, int defaultLimit)
{
    bool ok = false;
    qsizetype offset = request.queryValue(QStringLiteral("offset")).toLongLong(&ok);
    offset = ok ? std::clamp<qsizetype>(offset, 0, all.size()) : 0;
    qsizetype limit = request.queryValue(QStringLiteral("limit")).toLongLong(&ok);
    limit = ok && limit > 0 ? std::min<qsizetype>(limit, 100) : defaultLimit;

    PagedList page;
    // With 45 items, offset 40 and limit 20 give end 45: five items and nothing more.
    const qsizetype end = std::min(all.size(), offset + limit);
    for (qsizetype i = offset; i < end; ++i) {
        page.items.append(all.at(i));
    }
    page.nextOffset = end;
    page.hasMore = end < all.size();
    return page;
}
