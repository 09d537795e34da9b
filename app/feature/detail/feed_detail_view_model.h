#pragma once

#include "common/base/base_view_model.h"
#include "model/feed/feed_bean_data.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class FeedDetailRepository;

// Loads the detail of one content item and prepares the address its web view loads. Every call
// of getFeedDetail sends a request. Status 700 (the item is gone) shows the server's message,
// removes the item from the read history two seconds later and closes the detail route it
// belongs to (found by `routeId`, so a page opened above it stays).
class FeedDetailViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 feedId READ feedId WRITE setFeedId NOTIFY changed)
    Q_PROPERTY(QString routeId MEMBER routeId NOTIFY changed)
    Q_PROPERTY(bool loadOk READ loadOk NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QVariant detail READ detailValue NOTIFY changed)

public:
    explicit FeedDetailViewModel(QObject *parent = nullptr);
    explicit FeedDetailViewModel(qint64 feedId, QObject *parent = nullptr);
    ~FeedDetailViewModel() override;

    qint64 feedId() const { return _feedId; }
    void setFeedId(qint64 feedId) { _feedId = feedId; }
    bool loadOk() const { return _loadOk; }
    bool hasDetail() const { return bool(detail); }
    QVariant detailValue() const;

    // The page context: the toast of status 700 needs it, and without it the route is not closed.
    void setContext(QObject *context) { _context = context; }
    QObject *context() const { return _context.data(); }

    void getFeedDetail(std::function<void(std::shared_ptr<FeedBeanData>)> successCallBack = {});
    Q_INVOKABLE void reload() { getFeedDetail(); }

    // The address to load for an item: on the service's web domain and with a user logged in it
    // gains the user's id (unless present), token, version and platform; anything else stays.
    static std::optional<QString> configUrl(const std::optional<QString> &url);

    void dispose() override;

    // The wait between the status-700 toast and the removal (2 s).
    static void setGoneDelayForTest(int ms);

    std::shared_ptr<FeedBeanData> detail;
    QString routeId;

private:
    QCoro::Task<void> _itemGone(QString message);

    qint64 _feedId = 0;
    bool _loadOk = true;
    QPointer<QObject> _context;
    FeedDetailRepository *repository = nullptr;
};
