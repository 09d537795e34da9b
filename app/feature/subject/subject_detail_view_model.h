#pragma once

#include "common/base/base_view_model.h"
#include "model/topic/topic_bean_data.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

// One topic page's topic: the brief record the opener handed over, the detail record loaded from
// the back end, the two flags through which the page and its list coordinate the first load and
// the loading indicator, and the texts the header shows (from the detail once loaded, else from the
// brief record).
//
// Loading cycle: refreshAll() clears firstLoadData and loads the detail (isLoading turns true);
// when the detail request ends, firstLoadData turns true and the list loads its first page; the list
// clears isLoading when its refresh has finished. A change of login reloads the topic by itself
// (the page need not listen; an announcement that changes nothing does not); one that arrives while
// a cycle runs is remembered and reloads when isLoading is cleared, so no reload is lost.
class SubjectDetailViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TopicBeanData topicBrief READ topicBriefValue WRITE setTopicBrief NOTIFY changed)
    Q_PROPERTY(QVariant topicDetail READ topicDetailValue NOTIFY changed)
    Q_PROPERTY(bool hasTopicDetail READ hasTopicDetail NOTIFY changed)
    Q_PROPERTY(bool firstLoadData READ firstLoadData NOTIFY firstLoadDataChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMsg READ errorMsgText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString noChangeIcon READ noChangeIcon NOTIFY changed)
    Q_PROPERTY(qint64 kind READ kind NOTIFY changed)
    Q_PROPERTY(bool isEvent READ isEvent NOTIFY changed)
    Q_PROPERTY(QString topicId READ topicId NOTIFY changed)
    Q_PROPERTY(QString creatorName READ creatorName NOTIFY changed)
    Q_PROPERTY(QString getSubscribeCount READ getSubscribeCount NOTIFY changed)
    Q_PROPERTY(QString totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(QString weaklyUpdate READ weaklyUpdate NOTIFY changed)
    Q_PROPERTY(bool showWeaklyUpdate READ showWeaklyUpdate NOTIFY changed)

public:
    explicit SubjectDetailViewModel(QObject *parent = nullptr);
    explicit SubjectDetailViewModel(std::shared_ptr<TopicBeanData> topicBrief, QObject *parent = nullptr);

    // Loads the detail once; returns at once while a cycle runs (a list may still be refreshing).
    // Completes when the request has ended and never fails: a failure leaves no detail and its text
    // in errorMsg.
    QCoro::Task<void> loadDetailAndListData();
    // Reloads the topic and, through firstLoadData, the list; deferred while a cycle runs.
    Q_INVOKABLE void refreshAll();
    // The list calls this with false when its refresh has finished.
    void setIsLoading(bool loading);
    // The failure text to show once; cleared by taking it.
    Q_INVOKABLE QString takeErrorMsg();

    // "999", "1000", "1k", "2k", "12.3k": thousands above 1000, one decimal unless it is 0.
    static QString stringFromCount(qint64 count);

    std::shared_ptr<TopicBeanData> topicBrief() const { return m_topicBrief; }
    std::shared_ptr<TopicBeanData> topicDetail() const { return m_topicDetail; }
    bool firstLoadData() const { return m_firstLoadData; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    bool reloadPending() const { return m_reloadPending; }

    QString title() const;
    QString icon() const;
    QString noChangeIcon() const;
    qint64 kind() const;
    bool isEvent() const { return kind() == 1; }
    QString topicId() const;
    QString creatorName() const;
    QString getSubscribeCount() const;
    QString totalCount() const;
    QString weaklyUpdate() const;
    bool showWeaklyUpdate() const;

    void dispose() override;
    // The opener's record, when the model was made without one; ignored once set.
    void setTopicBrief(const TopicBeanData &topic);

Q_SIGNALS:
    void firstLoadDataChanged();
    void isLoadingChanged();
    // A reload cycle began (the page puts its header back to the top).
    void reloadStarted();
    // A detail request ended, whether it succeeded or not (the page hands the record to its header
    // and shows errorMsg).
    void detailLoadFinished();

private:
    TopicBeanData topicBriefValue() const { return m_topicBrief ? *m_topicBrief : TopicBeanData(); }
    QVariant topicDetailValue() const;
    bool hasTopicDetail() const { return m_topicDetail != nullptr; }
    QString errorMsgText() const { return m_errorMsg.value_or(QString()); }
    const TopicBeanData *record() const;
    void setFirstLoadData(bool value);
    void listenToLogins();

    std::shared_ptr<TopicBeanData> m_topicBrief;
    std::shared_ptr<TopicBeanData> m_topicDetail;
    bool m_firstLoadData = false;
    bool m_isLoading = false;
    bool m_reloadPending = false;
    std::optional<QString> m_errorMsg;
};
