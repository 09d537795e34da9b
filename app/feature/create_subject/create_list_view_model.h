#pragma once

#include "common/base/base_view_model.h"
#include "common/base/tab_page.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/create_subject/create_subject_card_view.h"
#include "model/creation/create_topic.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// What a created-topic card shows and offers for one topic.
struct CreateSubjectCardRules {
    // The status line's text and whether it is red (else grey).
    static QString statusLabel(const CreateTopic &topic);
    static bool statusIsAlert(const CreateTopic &topic);
    // The title as shown: its first 15 UTF-16 units.
    static QString shownTitle(const CreateTopic &topic);
    static bool showsNote(const CreateTopic &topic);
    static bool canModify(const CreateTopic &topic);
    static bool canOffline(const CreateTopic &topic);
    // The manager page's view of the topic, with the logged-in user as its creator.
    static TopicManagerBean managerBean(const CreateTopic &topic);
};

// Takes topic `topicId` offline; true on success. A failure is toasted ("网络异常" when the back end
// gave no message) and gives false; never throws.
QCoro::Task<bool> subjectOffline(qint64 topicId);

// The paged list behind the created-topics and the applications pages: pages of 20 by offset, one
// request at a time. The offset moves on only when a further page arrived, so a failed load-more
// asks for the same page again.
class CreateTopicPagedViewModel : public BaseViewModel
{
    Q_OBJECT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool showNetError READ showNetError NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The page's refresh list, whose header and footer each load ends.
    Q_PROPERTY(EasyRefreshController *controller READ controller WRITE setController NOTIFY changed)

public:
    static constexpr int kPageSize = 20;
    struct Page {
        std::vector<CreateTopic> topics;
        std::optional<bool> hasMore;
    };

    explicit CreateTopicPagedViewModel(QObject *parent = nullptr);

    int count() const { return int(m_topics.size()); }
    bool isEmpty() const { return m_topics.empty(); }
    bool showNetError() const { return m_showNetError; }
    bool isLoading() const { return m_isLoading; }
    qint64 offset() const { return m_offset; }
    std::optional<bool> hasMore() const { return m_hasMore; }
    const std::vector<CreateTopic> &topics() const { return m_topics; }
    EasyRefreshController *controller() const { return m_controller.data(); }
    void setController(EasyRefreshController *controller) { m_controller = controller; }

    // The first page or the next one; ends the controller's refresh or load. Nothing while a
    // request runs.
    QCoro::Task<void> getListData(bool loadMore);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();

    // One card for QML; an empty one outside the list.
    Q_INVOKABLE CreateSubjectCardView topicAt(int row) const;
    // The manager page for the card's topic; its update count goes away.
    Q_INVOKABLE void openManager(int row);
    // After the confirmation: takes the topic offline and shows it so.
    Q_INVOKABLE void offline(int row);
    QCoro::Task<void> offlineTask(int row);
    Q_INVOKABLE void trackClick(int click, int page) const;
    Q_INVOKABLE void trackPage(int page) const;

protected:
    // One page from the back end, or nothing when it failed.
    virtual QCoro::Task<std::optional<Page>> fetch(qint64 offset) = 0;

private:
    QPointer<EasyRefreshController> m_controller;
    std::vector<CreateTopic> m_topics;
    std::optional<bool> m_hasMore;
    bool m_held = false;
    bool m_isLoading = false;
    bool m_showNetError = false;
    qint64 m_offset = 0;
};

// "我创建的主题": the topics the user created; reloads on every CreateSubjectEvent.
class CreateListViewModel : public CreateTopicPagedViewModel, public ReloadableList
{
    Q_OBJECT
    Q_INTERFACES(ReloadableList)
    QML_ELEMENT

public:
    explicit CreateListViewModel(QObject *parent = nullptr);

    // The app's link to this list reloads a page that is already open.
    void reloadList() override { refresh(); }

protected:
    QCoro::Task<std::optional<Page>> fetch(qint64 offset) override;
};

// "申请记录": the user's applications, shown as created-topic cards.
class ApplyListViewModel : public CreateTopicPagedViewModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using CreateTopicPagedViewModel::CreateTopicPagedViewModel;

protected:
    QCoro::Task<std::optional<Page>> fetch(qint64 offset) override;
};
