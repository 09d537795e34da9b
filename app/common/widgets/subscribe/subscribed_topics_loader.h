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
};
