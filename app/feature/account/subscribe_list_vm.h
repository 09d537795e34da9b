#pragma once

#include "common/base/base_view_model.h"
#include "common/base/blank_page_status.h"
#include "model/topic/topic_bean_data.h"

#include "feature/account/account_rows_model.h"
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// The rows of the subscription list.
class SubscribeTopicListModel : public AccountRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SubscribeListVM")

public:
    enum Role {
        TopicRole = Qt::UserRole, // a TopicBeanData with id, title, description, icon and kind, to open it
        TopicIdRole,
        TitleRole,
        DescriptionRole,
        IconRole,
        IsEventRole, // kind 1
        IsOfflineRole, // status 1
        IsPushOnRole,
        IsSubscribedRole, // an absent flag shows as subscribed
        UpdateTextRole, // "<time> 更新", or "暂无更新" when the user has seen the newest content
    };

    SubscribeTopicListModel(std::vector<TopicBeanData> *topics, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<TopicBeanData> *m_topics;
};

// The cell's texts and flags, from the topic and the display time the user has seen.
namespace SubscribeListCell {
// The preference holding the displayTime of the newest content of a topic that the user has seen
// (written by the home feed's topic tabs).
QString displayTimeKey(qint64 topicId);
bool isEvent(const TopicBeanData &topic);
bool isSubscribed(const TopicBeanData &topic);
// The update time when the topic showed content after what the user has seen, else "".
QString showTime(const TopicBeanData &topic);
// showTime + " 更新", or "暂无更新".
QString updateText(const TopicBeanData &topic);
} // namespace SubscribeListCell

// The topics the user subscribes to, paged by offset. The page of the subscription list and the
// home tab own one each. One list request at a time, and one subscription change at a time.
class SubscribeListVM : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(SubscribeTopicListModel *topics READ topics CONSTANT)
    Q_PROPERTY(int subscribedCount READ subscribedCount NOTIFY changed)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY changed)
    Q_PROPERTY(int blankStatus READ blankStatusValue WRITE setBlankStatusValue NOTIFY changed)
    // Applies every SubjectOperatorEvent (changeTopic) while set.
    Q_PROPERTY(bool followSubjectEvents READ followSubjectEvents WRITE setFollowSubjectEvents NOTIFY changed)

public:
    explicit SubscribeListVM(QObject *parent = nullptr);

    // The first page: "offset" 0, plus "limit" and "status" when given.
    QCoro::Task<void> getList(std::optional<int> limit = std::nullopt, std::optional<int> status = std::nullopt);
    // The next page: "offset" only.
    QCoro::Task<void> getNext();
    // Subscribes or unsubscribes through SubscribeManager; the list follows the event it fires.
    QCoro::Task<void> subscribe(TopicBeanData topic, QPointer<QObject> context);
    Q_INVOKABLE void subscribeAt(int row, QObject *context);
    // A change announced elsewhere: the count moves by one, and rows of that topic follow.
    void changeTopic(const QString &topicId, bool subscribed);
    // Back to the values at creation, without notifying (the subscribe-busy flag stays).
    void clear();

    // The page's pull-to-refresh (after a 100 ms pause) and load-more, each ending the list's
    // header or footer with the current has-more.
    Q_INVOKABLE void refresh(EasyRefreshController *controller);
    Q_INVOKABLE void load(EasyRefreshController *controller);

    const std::vector<TopicBeanData> &list() const { return _list; }
    SubscribeTopicListModel *topics() const { return m_topics; }
    int subscribedCount() const { return int(_count); }
    int topicCount() const { return int(_list.size()); }
    bool hasMore() const { return _hasMore; }
    bool isBusy() const { return _isBusy; }
    bool isFirstLoad() const { return _isFirstLoad; }
    bool isSubscribeBusy() const { return _subscribeBusy; }
    qint64 offset() const { return _offset; }
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }
    void setBlankStatusValue(int status);
    bool followSubjectEvents() const { return m_follow; }
    void setFollowSubjectEvents(bool follow);

private:
    QCoro::Task<void> refreshTask(QPointer<EasyRefreshController> controller);
    QCoro::Task<void> loadTask(QPointer<EasyRefreshController> controller);

    bool _isBusy = false;
    bool _hasMore = true;
    qint64 _offset = 0;
    bool _isFirstLoad = true;
    BlankPageStatus _blankStatus = BlankPageStatus::noDataError;
    std::vector<TopicBeanData> _list;
    qint64 _count = 0;
    bool _subscribeBusy = false;
    bool m_follow = false;
    int m_refreshDelayMs = 100;
    SubscribeTopicListModel *m_topics;
};
