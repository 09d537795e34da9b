/*
 * Keeps one scroll position per item id in a process-wide instance, so a position outlives the
 * page that stored it.
 */
#include "feature/detail/detail_util.h"

DetailUtil &DetailUtil::get()
{
    static DetailUtil instance;
    return instance;
}

std::optional<qint64> DetailUtil::getReadProcess(qint64 feedId) const
{
    const auto it = _readProcess.constFind(feedId);
    // A stored 0 comes back as 0; only an id without an entry gives nullopt.
    if (it == _readProcess.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

void DetailUtil::setReadProcess(qint64 feedId, qint64 position)
{
    _readProcess.insert(feedId, position);
}

void DetailUtil::clearReadProcess(qint64 feedId)
{
    _readProcess.remove(feedId);
}
