#pragma once

#include "common/base/tab_page.h"
#include "common/event_bus/event_bus_util.h"
#include "common/widgets/exposure/qz_track_view_elements.h"
#include "feature/discover/discover_home_viewmodel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

// The state of the discover columns page (the "发现" tab): its view model, the first-load flag,
// the exposure batches of the columns, reloads on login and logout, and the page's entries to the
// search page and to the topics tab. The live state registers itself as the columns page handle.
class QZDiscoverPageState : public QObject, public QQmlParserStatus, public TabReselectTarget
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus TabReselectTarget)
    QML_ELEMENT
    Q_PROPERTY(DiscoverHomeViewmodel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY isFirstLoadingChanged)
    Q_PROPERTY(bool desktopBuild READ desktopBuild CONSTANT)
    Q_PROPERTY(int trackPage READ trackPage CONSTANT)

public:
    static constexpr auto kColumnSeparator = "||";
    static constexpr auto kColumnType = "3";

    explicit QZDiscoverPageState(QObject *parent = nullptr);
    ~QZDiscoverPageState() override;

    void classBegin() override { }
    void componentComplete() override { initState(); }
    // Subscribes to login changes and runs the first load.
    void initState();
    Q_INVOKABLE void dispose();

    DiscoverHomeViewmodel *viewModel() const { return m_viewModel; }
    bool isFirstLoading() const { return m_isFirstLoading; }
    // The desktop builds: template five's dots jump to their page, template two's cards are narrower.
    static bool desktopBuild();
    Q_INVOKABLE static double tplTwoItemWidth(double screenWidth);
    // The analytics page of this tab, the source page of the topics it opens.
    static int trackPage() { return int(TrackPage::discovery); }
    QZViewElementsTracks &tracks() { return m_tracks; }

    Q_INVOKABLE void _refresh();
    Q_INVOKABLE void _loadMore();
    Q_INVOKABLE void clickCurrentTab() override;

    // Exposure: a column became at least half visible (templates one, three and four), a card of
    // template two, a page of template five.
    Q_INVOKABLE void columnSeen(int columnIndex);
    Q_INVOKABLE void groupSeen(int columnIndex, int groupIndex);
    Q_INVOKABLE void pageSeen(int columnIndex, int pageIndex);
    // The list stopped being visible; a scroll ended (reported only above 4 ids).
    Q_INVOKABLE void reportAll();
    Q_INVOKABLE void reportChecked();

    // Taps on the search box and on "查看全部主题": the page acts on the signal, then the click is sent.
    Q_INVOKABLE void tapSearchBox();
    Q_INVOKABLE void tapAllTopics();
    // A subscriber count as template three shows it: "" for none, else the count and "人订阅".
    Q_INVOKABLE static QString countText(qint64 count);
    // A topic of a template: the page opens the topic page (topic click reported, from this tab).
    Q_INVOKABLE void openTopic(
        const QVariant &topic, bool autoShowComments, const QString &columnId, const QString &referId = {});

Q_SIGNALS:
    void isFirstLoadingChanged();
    void searchRequested(int trackPage);
    void switchTabRequested(int type);
    void topicRequested(const QVariant &topic, bool autoShowComments, const QString &columnId, const QString &referId);

private:
    void onAnswer();
    void rebuildColumnIds();
    void addBatch(const QString &columnId, std::shared_ptr<QStringList> ids);

    DiscoverHomeViewmodel *m_viewModel = nullptr;
    bool m_isFirstLoading = true;
    bool m_initialised = false;
    bool m_disposed = false;
    QZViewElementsTracks m_tracks;
    // Per column: the ids its batches report, taken when the columns were last built and shared by
    // all its batches, so a column is reported again only after a rebuild.
    std::vector<std::shared_ptr<QStringList>> m_columnIds;
    EventSubscription _loginEvent;
};
