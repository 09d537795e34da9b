#pragma once

#include "common/base/blank_page_status.h"
#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The user's subscribed topics, one page from the start: the home tab's topic tabs read it.
// Loading stays set after a failed request (blank status no network, list emptied); any reply
// ends it. One request at a time.
class SubscribedTopicsLoader : public QObject
{
    Q_OBJECT

public:
    explicit SubscribedTopicsLoader(QObject *parent = nullptr);

    QCoro::Task<void> getList(std::optional<int> limit = std::nullopt, std::optional<int> status = std::nullopt);
    // Every page of the list, `pageSize` at a time, until the back end says there is no more (or a
    // page fails or brings nothing): each page teaches its flags as it comes. `list` ends with the
    // last page only.
    QCoro::Task<void> learnAll(int pageSize, std::optional<int> status = std::nullopt);
    void clear();

    std::vector<TopicBeanData> list;
    bool loading = true;
    BlankPageStatus blankStatus = BlankPageStatus::noDataError;
    bool isRequest = false;
    bool hasMore = true;
    int offset = 0;
    qint64 subscribedCount = 0;

Q_SIGNALS:
    void changed();

private:
    // One page from `from`; true when it was answered with the list.
    QCoro::Task<bool> requestPage(int from, std::optional<int> limit, std::optional<int> status);
};
