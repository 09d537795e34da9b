/*
 * Serves list pages statelessly: the cursor itself carries the start index, so nothing is
 * remembered between requests.
 */
#include "cursor_page.h"

#include <algorithm>

FakeBackend::Reply cursorPage(const SampleState::Json &all, const QString &cursor, int pageSize)
{
    using Json = SampleState::Json;
    const int size = all.is_array() ? int(all.size()) : 0;
    // A cursor without a readable number starts at 0, one past the end gives an empty page. With
    // 45 items and 20 a page, "c_40" yields 5 items, an empty cursor and no more.
    const int from = cursor.startsWith(QLatin1String("c_")) ? std::clamp(cursor.mid(2).toInt(), 0, size) : 0;
    Json page = Json::array();
    for (int i = from; i < size && int(page.size()) < pageSize; ++i) {
        page.push_back(all[i]);
    }
    const int next = from + int(page.size());
    Json data = Json::object();
    data["cursor"] = next < size ? QStringLiteral("c_%1").arg(next).toStdString() : std::string();
    data["hasMore"] = next < size;
    data["data"] = page;
    const Json reply = { { "status", 200 }, { "message", "成功" }, { "data", data } };
    return FakeBackend::Reply::json(
        QByteArray::fromStdString(reply.dump(-1, ' ', false, Json::error_handler_t::replace)));
}
