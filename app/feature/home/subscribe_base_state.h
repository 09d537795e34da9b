#pragma once

#include "common/widgets/exposure/qz_track_element_report.h"
#include "feature/home/subscribe_recommend_viewmodel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The state shared by the feed pages of the home tab: their view model, the exposure texts of the
// rows they showed (reported as one view of the subscribe element), and the re-tap of the home tab
// (HomeRefreshEvent) that refreshes the page on screen. The page creates it, calls `start` once its
// properties are set and `dispose` when it goes.
class SubscribeBaseState : public QObject, public QQmlParserStatus, public QZTrackElementReport
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(SubscribeRecommendViewmodel *viewModel READ viewModel NOTIFY viewModelChanged)

public:
    explicit SubscribeBaseState(QObject *parent = nullptr);
    ~SubscribeBaseState() override;

    SubscribeRecommendViewmodel *viewModel() const { return m_viewModel; }

    void classBegin() override { }
    void componentComplete() override { start(); }
    virtual void start();

    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE virtual void startRefresh() = 0;
    Q_INVOKABLE void startLoadMore();
    // The home tab was tapped again while the page with `index` was on screen.
    Q_INVOKABLE virtual void clickCurrentTab(int index) = 0;
    Q_INVOKABLE void addExposure(const QString &text);
    Q_INVOKABLE void report(bool checkCount = false) { reportElement(checkCount); }
    Q_INVOKABLE void dispose();
    // The prompt's "发现更多主题" was pressed (the page then opens the discover tab).
    Q_INVOKABLE void trackDiscoveryClick();
    // The detail page of the item with `feedId` (decimal text) closed: `delayMs` later the rating
    // prompt counts a read of it.
    Q_INVOKABLE void detailClosed(const QString &feedId, int delayMs);
    // Whether a login token is stored (the prompt's texts depend on it).
    Q_INVOKABLE bool hasToken() const;

    // The delay of the report after a refresh (500 ms) and of a reset's refresh (200 ms).
    static void setDelaysForTest(int reportMs, int resetMs);
    static int reportDelayMs();
    static int resetDelayMs();

Q_SIGNALS:
    void viewModelChanged();
    // A re-tap pulled the list's header down (the list then runs its refresh).
    void refreshPulled();

protected:
    void sendRequestReport() override;
    void setViewModel(SubscribeRecommendViewmodel *vm);
    // After a refresh: the rows seen so far go out half a second later.
    void scheduleReport();
    // Pulls the header down with a short animation, unless a request runs.
    void pullToRefresh();
    bool m_disposed = false;

private:
    SubscribeRecommendViewmodel *m_viewModel = nullptr;
};

// The combined page ("综合"): the subscribed feed, or the recommended one while the user has no
// subscription.
class HomeSubcribeListPageState : public SubscribeBaseState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int subscribedCount MEMBER m_subscribedCount NOTIFY configChanged)
    Q_PROPERTY(bool refreshOnCreate MEMBER m_refreshOnCreate NOTIFY configChanged)
    Q_PROPERTY(bool switchToTopicData MEMBER switchToTopicData NOTIFY configChanged)
    // The logged-out page: a re-tap refreshes it whatever page index it names.
    Q_PROPERTY(bool anyIndexRefreshes MEMBER m_anyIndexRefreshes NOTIFY configChanged)

public:
    explicit HomeSubcribeListPageState(QObject *parent = nullptr);

    void start() override;
    QCoro::Task<void> refresh();
    void startRefresh() override { refresh(); }
    void clickCurrentTab(int index) override;
    Q_INVOKABLE void resetData(int subscribedCount);
    // resetData, back to the top, then a refresh 200 ms later.
    Q_INVOKABLE void resetDataAndRefresh(int subscribedCount);

    // Set by the home page when the first subscription arrives; the next refresh loads the
    // subscribed feed.
    bool switchToTopicData = false;

Q_SIGNALS:
    void configChanged();
    void scrollToTopRequested();

private:
    int m_subscribedCount = 0;
    bool m_refreshOnCreate = false;
    bool m_anyIndexRefreshes = false;
};

// The page of one subscribed topic.
class HomeTopicFeedPageState : public SubscribeBaseState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString topicId MEMBER m_topicId NOTIFY configChanged)
    Q_PROPERTY(int pageIndex MEMBER m_pageIndex NOTIFY configChanged)
    // The id of the topic the top bar selected last, as text ("-1" before any); with no top bar
    // the page stores no display time.
    Q_PROPERTY(QString selectedTopicId MEMBER m_selectedTopicId NOTIFY configChanged)
    Q_PROPERTY(bool hasTopBar MEMBER m_hasTopBar NOTIFY configChanged)

public:
    explicit HomeTopicFeedPageState(QObject *parent = nullptr);

    void start() override;
    QCoro::Task<void> refresh();
    void startRefresh() override { refresh(); }
    void clickCurrentTab(int index) override;
    // Remembers the newest item time shown on the selected topic's page (the top bar's dot).
    void storeDisplayTime();

    static QString displayTimeKey(const QString &topicId);

Q_SIGNALS:
    void configChanged();

private:
    QString m_topicId;
    int m_pageIndex = 1;
    QString m_selectedTopicId = QStringLiteral("-1");
    bool m_hasTopBar = false;
};
