#pragma once

#include "common/event_bus/event_bus_util.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

class AddSourceTip;

// The manager page's topic: the record from the route, replaced by the manager's view once loaded
// and again whenever the topic is modified, its review badge, whether it has content sources, and
// the flags the content-source page leaves for it.
class SubjectManagerVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/create_subject/add_source_tip.h")
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText NOTIFY topicChanged)
    Q_PROPERTY(QString title READ title NOTIFY topicChanged)
    Q_PROPERTY(QString creatorName READ creatorName NOTIFY topicChanged)
    Q_PROPERTY(QString description READ description NOTIFY topicChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY topicChanged)
    Q_PROPERTY(QString checkText READ checkText NOTIFY topicChanged)
    Q_PROPERTY(bool checkFailed READ checkFailed NOTIFY topicChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY topicChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY topicChanged)
    // Null until known, then whether the topic has platform accounts attached.
    Q_PROPERTY(QVariant hasSources READ hasSources NOTIFY hasSourcesChanged)
    Q_PROPERTY(AddSourceTip *addSourceTip READ addSourceTip CONSTANT)
    // The route's topic (a TopicBeanData), taken once when set.
    Q_PROPERTY(QVariant routeTopic READ routeTopic WRITE setRouteTopic)

public:
    explicit SubjectManagerVM(QObject *parent = nullptr);
    ~SubjectManagerVM() override;

    // The route's topic (a TopicBeanData).
    Q_INVOKABLE void setRouteTopic(const QVariant &topic);
    QVariant routeTopic() const { return {}; }
    void setTopic(const TopicManagerBean &topic);
    const TopicManagerBean &topic() const { return m_topic; }

    qint64 topicId() const { return m_topic.id; }
    QString topicIdText() const { return QString::number(m_topic.id); }
    // Cut to the text bound: the topic's record holds them whole.
    QString title() const;
    QString creatorName() const;
    QString description() const;
    QString icon() const { return m_topic.icon; }
    QString checkText() const;
    bool checkFailed() const { return m_topic.statusStyle() == TopicManagerStatusStyle::failed; }
    bool canEdit() const { return m_topic.canEdit(); }
    bool canPreview() const { return m_topic.status == 0; }
    QVariant hasSources() const;
    AddSourceTip *addSourceTip() const { return m_tip; }

    // Fetches the manager's view of the topic; a failure reaches the caller as a NetException.
    QCoro::Task<void> loadManagerTopicInfo();
    // Loads the topic and shows a failure as a toast over `context`.
    Q_INVOKABLE void start(QObject *context);
    // After the content-source page closed: hides the first tab's banner for good when a source was
    // added; answers (and clears) whether the sources synced successfully.
    Q_INVOKABLE bool sourceManagerBackWillShow();
    // The topic for the preview route (a TopicBeanData); records the click.
    Q_INVOKABLE QVariant previewTopic() const;
    // Records the content-source click.
    Q_INVOKABLE void trackSyncAccount() const;
    // Records the add-link click.
    Q_INVOKABLE void trackAddLink() const;
    // "修改信息": opens the edit form once at a time; a saved edit comes back as a reload.
    Q_INVOKABLE void edit(QObject *context);
    // Creates a link task; ends with linkTaskCreated or linkTaskFailed.
    Q_INVOKABLE void addLink(const QString &url);
    Q_INVOKABLE void dispose();

signals:
    void topicChanged();
    // Also sent without a change of value, after the banner preference changed.
    void hasSourcesChanged();
    void linkTaskCreated(const QString &url, const QString &taskId);
    void linkTaskFailed(const QString &message);

private:
    QCoro::Task<void> startTask(QPointer<QObject> context);
    QCoro::Task<void> addLinkTask(QString url);
    QCoro::Task<void> editTask(QPointer<QObject> context);

    TopicManagerBean m_topic;
    std::optional<bool> m_hasSources;
    AddSourceTip *m_tip;
    EventSubscription m_createSubscription;
    bool m_disposed = false;
    bool m_editBusy = false;
};
