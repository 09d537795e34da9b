#pragma once

#include "feature/subject/subject_detail_empty_type.h"
#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

class SubjectDetailViewModel;
class SubjectHeaderVM;

// The state of one topic page: it owns the topic's view model and the header model, hands the
// loaded record to the header, follows subscription changes of the topic, and answers the
// header's layout (heights, description) and its buttons. The page (QML) sets `topic` and
// `openerPage` from its route argument once, then calls start().
class SubjectDetailPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("feature/subject/subject_detail_view_model.h")
    Q_MOC_INCLUDE("feature/subject/subject_header_vm.h")
    Q_PROPERTY(TopicBeanData topic WRITE setTopic READ topicValue NOTIFY changed)
    Q_PROPERTY(int openerPage MEMBER m_openerPage NOTIFY changed)
    Q_PROPERTY(SubjectDetailViewModel *vm READ vm CONSTANT)
    Q_PROPERTY(SubjectHeaderVM *actionVM READ actionVM CONSTANT)
    Q_PROPERTY(qreal scrollValue READ scrollValue WRITE setScrollValue NOTIFY scrollValueChanged)
    // Where the header's title ends, from the top of the list: the header lays it out, the bar
    // keeps its own title hidden until the list has moved past it.
    Q_PROPERTY(qreal headerTitleBottom MEMBER m_headerTitleBottom NOTIFY headerTitleBottomChanged)
    Q_PROPERTY(qreal topInset MEMBER m_topInset NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(qreal descHeight READ descHeight WRITE setDescHeight NOTIFY changed)
    Q_PROPERTY(bool descMeasured READ descMeasured NOTIFY changed)
    Q_PROPERTY(bool isDescExpanded READ isDescExpanded NOTIFY changed)
    Q_PROPERTY(bool canExpandDesc READ canExpandDesc NOTIFY changed)
    Q_PROPERTY(qreal headerBase READ headerBase NOTIFY changed)
    Q_PROPERTY(qreal profileHeight READ profileHeight NOTIFY changed)
    Q_PROPERTY(qreal backgroundHeaderHeight READ backgroundHeaderHeight NOTIFY changed)
    Q_PROPERTY(qreal immerseHeight READ immerseHeight NOTIFY changed)
    Q_PROPERTY(QString backgroundIcon READ backgroundIcon NOTIFY changed)
    Q_PROPERTY(bool topicOffline READ topicOffline NOTIFY changed)
    // The long image's data is being fetched; `picShareSlow` after a second of it.
    Q_PROPERTY(bool isLoadingPicShare READ isLoadingPicShare NOTIFY picShareChanged)
    Q_PROPERTY(bool picShareSlow READ picShareSlow NOTIFY picShareChanged)
    // The share button exists only where a share SDK can take the share (not on the desktop builds).
    Q_PROPERTY(bool showShareButton READ showShareButton CONSTANT)

public:
    explicit SubjectDetailPageState(QObject *parent = nullptr);

    SubjectDetailViewModel *vm() const { return m_vm; }
    SubjectHeaderVM *actionVM() const { return m_actionVM; }
    void setTopic(const TopicBeanData &topic);
    TopicBeanData topicValue() const;

    // Listens to subscription changes and loads the topic.
    Q_INVOKABLE void start(QObject *context);
    // Reloads the topic and, after it, the list; the header goes back to the top.
    Q_INVOKABLE void refreshAll();
    // Loads the detail (the lists call it when they refresh without one) and completes when the
    // header has it.
    QCoro::Task<void> refreshTopic();

    qreal scrollValue() const { return m_scrollValue; }
    void setScrollValue(qreal value);

    QString description() const { return m_description; }
    qreal descHeight() const { return m_descHeight; }
    void setDescHeight(qreal height);
    bool descMeasured() const { return m_descHeight >= 0; }
    bool isDescExpanded() const { return m_isDescExpanded; }
    bool canExpandDesc() const { return m_descHeight > 23; }
    Q_INVOKABLE void toggleDescription();

    // B: 148 for an event topic, 187 otherwise.
    qreal headerBase() const;
    qreal profileHeight() const;
    qreal backgroundHeaderHeight() const;
    qreal immerseHeight() const;
    QString backgroundIcon() const;

    // What the header shows under itself for the list's empty type; -1 when the list has rows or
    // the topic is still loading. QML passes the page's state in (`vm.isLoading`, `topicOffline`),
    // so its binding follows whichever of the topic and the list answers last.
    int shownEmptyType(int listEmptyType) const;
    Q_INVOKABLE static int emptyTypeShown(int listEmptyType, bool topicLoading, bool topicOffline);
    // The loaded topic was taken offline (status 1).
    bool topicOffline() const;
    Q_INVOKABLE static QString emptyTitle(int type);
    Q_INVOKABLE static QString emptyImage(int type);
    // A BlankPageStatus for QZBlank.
    Q_INVOKABLE static int emptyStatus(int type);

    // The header's subscribe button: unsubscribing asks first.
    Q_INVOKABLE void clickSubscribe(QObject *context);
    // The manage button: back to the manager page that opened this one, else the manager page.
    Q_INVOKABLE void clickManage();

    // The share sheet of the topic (no report, no favourite).
    Q_INVOKABLE void share(QObject *context);
    // The long image of an event topic: fetches its data and opens the page; one fetch at a time.
    Q_INVOKABLE void buildPicShare(QObject *context);
    bool isLoadingPicShare() const { return m_isLoadingPicShare; }
    bool picShareSlow() const { return m_picShareSlow; }
    static bool showShareButton();
    // Tests: how long a fetch runs before the second indicator shows (1000 ms).
    static void setPicShareSlowDelayForTest(int ms);

    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();
    void scrollValueChanged();
    void headerTitleBottomChanged();
    // The page scrolls its list back to the top.
    void scrollToTopRequested();
    void closeRequested();
    void openManagerRequested(const QVariant &topic);
    void picShareChanged();
    // The long-image fetch ended: true when the page was opened.
    void picShareFinished(bool opened);

private:
    void onDetailLoaded();
    QCoro::Task<void> loadPicShare(QPointer<QObject> context);

    SubjectDetailViewModel *m_vm = nullptr;
    SubjectHeaderVM *m_actionVM = nullptr;
    QPointer<QObject> m_context;
    int m_openerPage = -1;
    qreal m_scrollValue = 0;
    qreal m_topInset = 0;
    qreal m_headerTitleBottom = 0;
    QString m_description;
    qreal m_descHeight = -1;
    bool m_isDescExpanded = false;
    bool m_started = false;
    bool m_disposed = false;
    bool m_isLoadingPicShare = false;
    bool m_picShareSlow = false;
};
