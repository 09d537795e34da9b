/*
 * Inserts the item through FeedDaoProxy, with the lookup of the proxy inside the try too, so an
 * exception of whatever type ends as a log line.
 */
#include "feature/detail/read_history_record.h"

#include "common/read_history/feed_dao_proxy.h"
#include "common/utils/log.h"

QCoro::Task<void> recordRead(std::shared_ptr<FeedBeanData> feed)
{
    try {
        co_await FeedDaoProxy::get().insertFeed(feed);
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "read history: item not recorded:" << e.what();
    } catch (...) {
        qCInfo(lcApp) << "read history: item not recorded";
    }
}
