/*
 * Passes the list's page kind on to the live list.
 */
#include "feature/account/account_feed_list_model.h"

AccountFeedListModel::AccountFeedListModel(CurrentPage page, QObject *parent)
    : LiveFeedListModel(page, parent)
{
}
