#pragma once

#include "common/base/tab_page.h"
#include "common/widgets/subscribe/subscribed_topics_loader.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

struct SubjectOperatorEvent;
class SubscribeBarState;

// The tabs of the home page: row 0 the combined page, row i the i-th loaded topic. Rows are
// inserted and removed one by one, so the pages of the other tabs stay as they are; a reload of
// the topics resets the model, building every page anew.
class HomeTabsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { TopicIdRole = Qt::UserRole + 1, TitleRole, IconRole, DisplayTimeRole, IsCombinedRole };
    explicit HomeTabsModel(std::vector<TopicBeanData> *list, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(std::function<void()> change);
    void append(const TopicBeanData &topic);
    void removeAt(int topicIndex);

private:
    std::vector<TopicBeanData> *m_list;
};

// The home tab: logged out the recommended page; logged in the top bar of the first 15
// subscribed topics over a page view (the combined page, then one page per topic). It follows
// login and subscription events and asks the visible page to refresh on a re-tap of the tab. The
// QML page binds `topics` and `tabIndex` and carries out the requests it signals.
class QZHomePageState : public QObject, public QQmlParserStatus, public TabReselectTarget
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/home/subscribe_bar_state.h")
    Q_INTERFACES(QQmlParserStatus TabReselectTarget)
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int blankStatus READ blankStatusValue NOTIFY changed)
    // One map per loaded topic: id (number), idText, title, icon, displayTime.
    Q_PROPERTY(QVariantList topics READ topics NOTIFY changed)
    Q_PROPERTY(HomeTabsModel *tabsModel READ tabsModel CONSTANT)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY changed)
    // The selected tab (0 the combined page, i the i-th topic).
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    // Raised whenever the topic pages must be built anew (new keys after a reload).
    Q_PROPERTY(int keyGeneration READ keyGeneration NOTIFY changed)
    // Only the first combined page that is built loads at once. This and `bar` have notices of their
    // own: pages set them while the loaders that read `changed` properties create those pages.
    Q_PROPERTY(bool isFirstBuild MEMBER m_isFirstBuild NOTIFY isFirstBuildChanged)
    // The top bar's state, while the bar exists.
    Q_PROPERTY(SubscribeBarState *bar MEMBER m_bar NOTIFY barChanged)

public:
    static constexpr int kMaxTopics = 15;

    explicit QZHomePageState(QObject *parent = nullptr);

    void classBegin() override { }
    void componentComplete() override { initState(); }
    void initState();

    bool isLogin() const { return m_isLogin; }
    bool loading() const { return m_vm.loading; }
    int blankStatusValue() const { return int(m_vm.blankStatus); }
    QVariantList topics() const;
    int topicCount() const { return int(m_vm.list.size()); }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    int keyGeneration() const { return m_keyGeneration; }
    HomeTabsModel *tabsModel() { return &m_tabs; }

    // Loads the first 15 subscribed topics (only while logged in), then resets the combined page.
    QCoro::Task<void> refresh();
    // QML only starts it; the topics and the feeds show how it went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    // The no-network retry: loading again, then the request.
    Q_INVOKABLE void retry();
    // The home tab was tapped while selected: the visible page refreshes.
    Q_INVOKABLE void clickCurrentTab() override;
    // A page change: 800 ms later the page at `index` reports what it showed.
    Q_INVOKABLE void onPageChangedReport(int index);

    static void setReportDelayForTest(int ms);
    // "我的订阅" was pressed (the bar then opens the subscription list).
    Q_INVOKABLE void trackMySubscribed();

    // Drags on the feed pages (observed, never taken): upward moves collapse the top bar, a
    // release finishes the movement; `scrollDistance` is the visible list's offset.
    Q_INVOKABLE void pointerDown(double x, double y, double scrollDistance);
    Q_INVOKABLE void pointerMove(double x, double y);
    Q_INVOKABLE void pointerUp();
    // 150 ms after the touch: a list that went more than 100 towards its top expands the bar.
    Q_INVOKABLE void velocityCheck(double scrollDistance);
    // A feed page's refresh header moved to `extent`: while it is pulled out (not while it springs
    // back after a refresh) a collapsed top bar comes back.
    Q_INVOKABLE void headerPulled(double extent);
    // A mouse wheel turned up at a feed page's top: a wheel pulls no header and has no press for
    // the velocity rule to see, so this is how a collapsed top bar comes back with a mouse.
    Q_INVOKABLE void topWheeled();

Q_SIGNALS:
    void changed();
    void tabIndexChanged();
    void isFirstBuildChanged();
    void barChanged();
    // The page view moves to `index` without animation.
    void jumpToPage(int index);
    // The combined page resets and reloads for `subscribedCount` topics.
    void combinedResetRequested(int subscribedCount);
    // The combined page's switch to the subscribed feed at its next refresh.
    void switchToTopicDataRequested(bool value);
    // The top bar grows into view (first subscription) or shows at once (topics loaded).
    void topBarGrowRequested();
    void topBarShowRequested();
    // The page at `index` reports its collected exposures.
    void reportRequested(int index);

private:
    void onSubject(const SubjectOperatorEvent &event);
    void expandCollapsedBar();
    void startWithSession();
    QCoro::Task<void> startAfterSessionRead();

    void dropSessionRequest();

    // What the tabs show; each load runs on a loader of its own (m_request), so that a login or
    // logout can drop it together with its answer.
    SubscribedTopicsLoader m_vm;
    QPointer<SubscribedTopicsLoader> m_request;
    HomeTabsModel m_tabs { &m_vm.list };
    bool m_isLogin = false;
    bool m_isFirstBuild = true;
    bool m_started = false;
    int m_tabIndex = 0;
    int m_keyGeneration = 0;
    QPointer<SubscribeBarState> m_bar;
    double m_deltaY = 0, m_deltaX = 0, m_startY = 0, m_startX = 0, m_lastY = 0, m_startScrollDistance = 0;
    double m_headerExtent = 0; // the refresh header last reported by a feed page
    bool m_directionSet = false, m_isMovingUp = false;
};
