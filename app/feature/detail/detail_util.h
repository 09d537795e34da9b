#pragma once

#include <QHash>
#include <QtGlobal>
#include <optional>

// Where the reader left each item's web page: the vertical scroll position by item id, kept in
// memory for this run of the application only.
class DetailUtil
{
public:
    static DetailUtil &get();

    std::optional<qint64> getReadProcess(qint64 feedId) const;
    void setReadProcess(qint64 feedId, qint64 position);
    void clearReadProcess(qint64 feedId);

private:
    DetailUtil() = default;
    QHash<qint64, qint64> _readProcess;
};
