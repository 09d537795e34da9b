#pragma once

#include "common/base/tab_page.h"
#include "common/event_bus/event_bus_util.h"
#include "common/widgets/exposure/qz_track_element_report.h"
#include "feature/discover/discover_category_viewmodels.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The topics tab ("主题"): the category tree and the topics of the chosen category, the state of
// the first-level row's toggle ("筛选" / "收起") and of the two selector copies (the inline one that
// scrolls with the list and can shrink, the pinned one that drops over the list), and the
// exposures of the topic cells. The QML page animates what the signals ask for. The live state
// registers itself as the topics tab handle.
class DiscoverAllPageState : public QObject,
                             public QQmlParserStatus,
                             public QZTrackElementReport,
                             public TabReselectTarget
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus TabReselectTarget)
    QML_ELEMENT
    Q_PROPERTY(DiscoverTopicViewModel *topicsVm READ topicsVm CONSTANT)
    Q_PROPERTY(DiscoverSelectViewModel *selectVm READ selectVm CONSTANT)
    Q_PROPERTY(int selectedFirst READ selectedFirst NOTIFY stateChanged)
    Q_PROPERTY(qint64 selectedFirstId READ selectedFirstId NOTIFY stateChanged)
    Q_PROPERTY(QVariantList selectedTags READ selectedTags NOTIFY stateChanged)
    Q_PROPERTY(bool listExpanded READ listExpanded NOTIFY stateChanged)
    Q_PROPERTY(bool floatShown READ floatShown NOTIFY stateChanged)
    Q_PROPERTY(bool toggleExpanded READ toggleExpanded NOTIFY stateChanged)

public:
    explicit DiscoverAllPageState(QObject *parent = nullptr);
    ~DiscoverAllPageState() override;

    void classBegin() override { }
    void componentComplete() override;

    DiscoverTopicViewModel *topicsVm() const { return m_topicsVm; }
    DiscoverSelectViewModel *selectVm() const { return m_selectVm; }
    int selectedFirst() const { return m_selectedFirst; }
    qint64 selectedFirstId() const { return m_selectVm->firstId(m_selectedFirst); }
    QVariantList selectedTags() const { return m_selectVm->childrenOf(m_selectedFirst); }
    bool listExpanded() const { return m_listExpanded; }
    bool floatShown() const { return m_floatShown; }
    bool toggleExpanded() const { return m_toggleExpanded; }

    // A tap on a first-level name.
    Q_INVOKABLE void tapFirst(int index);
    // A tap on the toggle of the first-level row.
    Q_INVOKABLE void tapToggle();
    // A pointer pressed on the list.
    Q_INVOKABLE void listTouched();
    // The inline selector came into or went out of view.
    Q_INVOKABLE void inlineVisibilityChanged(bool visible);
    // A category chosen in the inline copy, respectively the pinned copy.
    Q_INVOKABLE void inlineChosen(qint64 categoryId);
    Q_INVOKABLE void floatChosen(qint64 categoryId);
    // The retry of the topics' blank view.
    Q_INVOKABLE void retryTopics();
    // The discover page's re-tap of the selected tab: back to the top, no reload.
    Q_INVOKABLE void clickCurrentTab() override;

    // The refer id a topic opened from this tab carries.
    Q_INVOKABLE QString referId() const;
    Q_INVOKABLE void addExposed(const QString &topicId);
    Q_INVOKABLE void reportAll() { reportElement(false); }
    Q_INVOKABLE void reportChecked() { reportElement(true); }
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void stateChanged();
    void scrollToTopRequested();
    // The inline copy shrinks to 0 over 200 ms, or returns to its natural height at once.
    void collapseListRequested();
    void expandListRequested();
    // The pinned copy appears or goes (200 ms animated, else at once).
    void showFloatRequested();
    void hideFloatRequested(bool animated);

protected:
    void sendRequestReport() override;

private:
    void onTree();
    void hideFloat(bool animated);

    DiscoverTopicViewModel *m_topicsVm;
    DiscoverSelectViewModel *m_selectVm;
    int m_selectedFirst = -1;
    bool m_listExpanded = true;
    bool m_floatShown = false;
    bool m_toggleExpanded = true;
    bool m_disposed = false;
};
