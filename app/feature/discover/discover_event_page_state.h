#pragma once

#include "common/base/tab_page.h"
#include "feature/discover/discover_breaking_news_viewmodel.h"
#include "feature/discover/discover_event_viewmodel.h"

#include "common/widgets/exposure/qz_track_element_report.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The events tab ("事件"): its view model, the re-tap of the tab, and the taps on its cards, its
// carousel and its header, each reported before the page opens what was tapped. The live state
// registers itself as the events tab handle.
class QZDiscoverEventPageState : public QObject,
                                 public QQmlParserStatus,
                                 public QZTrackElementReport,
                                 public TabReselectTarget
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus TabReselectTarget)
    QML_ELEMENT
    Q_PROPERTY(DiscoverEventViewmodel *viewModel READ viewModel CONSTANT)

public:
    explicit QZDiscoverEventPageState(QObject *parent = nullptr);
    ~QZDiscoverEventPageState() override;

    void classBegin() override { }
    void componentComplete() override;

    DiscoverEventViewmodel *viewModel() const { return m_viewModel; }

    // The discover page's re-tap of the selected tab: an animated refresh unless one runs.
    Q_INVOKABLE void clickCurrentTab() override;
    // An event card (click place "2") or a carousel page ("1"): the topic to open, as an event topic.
    Q_INVOKABLE QVariant tapEventTopic(const QVariant &topic, const QString &clickPlace);
    // The header row "往期精选 | 全部".
    Q_INVOKABLE void tapHeader();
    Q_INVOKABLE void dispose();

    // Exposure: a card (type "2") or a carousel page (type "1") became at least half visible. The
    // page's report sends the carousel's ids first; the carousel applies no count check.
    Q_INVOKABLE void addExposed(const QString &topicId) { exposedIds << topicId; }
    Q_INVOKABLE void addCarouselExposed(const QString &topicId) { m_carouselIds << topicId; }
    Q_INVOKABLE void report(bool checkCount) { reportElement(checkCount); }
    Q_INVOKABLE void reportCarousel();

protected:
    void sendRequestReport() override;

private:
    DiscoverEventViewmodel *m_viewModel;
    QStringList m_carouselIds;
    bool m_disposed = false;
};

// The breaking-news page: its view model and the taps on its cards.
class QZDiscoverBreakingNewsPageState : public QObject, public QQmlParserStatus, public QZTrackElementReport
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(DiscoverBreakingNewsViewmodel *viewModel READ viewModel CONSTANT)

public:
    explicit QZDiscoverBreakingNewsPageState(QObject *parent = nullptr);
    ~QZDiscoverBreakingNewsPageState() override;

    void classBegin() override { }
    void componentComplete() override;

    DiscoverBreakingNewsViewmodel *viewModel() const { return m_viewModel; }
    // A card: the topic to open, as an event topic.
    Q_INVOKABLE QVariant tapTopic(const QVariant &topic);
    Q_INVOKABLE void dispose();
    Q_INVOKABLE void addExposed(const QString &topicId) { exposedIds << topicId; }
    Q_INVOKABLE void report(bool checkCount) { reportElement(checkCount); }

protected:
    void sendRequestReport() override;

private:
    DiscoverBreakingNewsViewmodel *m_viewModel;
    bool m_disposed = false;
};

// The breaking-news carousel of the events tab: which page shows, and where the next step goes.
// Every tick moves one page on (wrapping to 0); with more than one page the move is animated, and
// arriving at the last page (the copy of the first) jumps back to page 0 without animation.
class BreakingNewsCarousel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)

public:
    static constexpr int kIntervalMs = 3500;
    static constexpr int kMoveMs = 500;
    static constexpr int kJumpBackMs = 200;

    explicit BreakingNewsCarousel(QObject *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    int index() const { return m_index; }

    // The timer fired: the page to move to, or -1 when nothing moves.
    Q_INVOKABLE int tick();
    // The strip arrived at `page`: true when it must jump back to page 0 (after kJumpBackMs).
    Q_INVOKABLE bool arrived(int page);

Q_SIGNALS:
    void changed();

private:
    int m_count = 0;
    int m_index = 0;
};
