#pragma once

#include "model/feed/feed_bean_data.h"

#include "feature/account/account_rows_model.h"

#include <QtQml/qqmlregistration.h>
#include <vector>

// The roles of a feed row on the account lists (favourites, recent reads), read from the record.
namespace AccountFeedRoles {
enum Role {
    FeedRole = Qt::UserRole + 100, // the FeedBeanData, for opening it
    FeedIdRole,
    TitleRole, // the title, else the text
    TextRole, // the text under a title ("" when the title is the only text)
    CoverRole, // the cover picture, "" for pure text
    IsVideoRole,
    TopicTitleRole, // "" without a topic
    TopicIconRole,
    ShowTimeRole, // the list's time text
    IsCollectedRole,
};
QHash<int, QByteArray> roleNames();
QVariant data(FeedBeanData &feed, int role);
} // namespace AccountFeedRoles

// The feed rows of a view model's list, in list order.
class AccountFeedListModel : public AccountRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")

public:
    AccountFeedListModel(std::vector<FeedBeanData> *feeds, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<FeedBeanData> *m_feeds;
};
