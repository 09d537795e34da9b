/*
 * Drives the discover page: it starts loads, reacts to their answers and collects which items were
 * seen for exposure reports. initState subscribes to login changes and starts the first load; each
 * answer comes back through the view model's setState into onAnswer, which rebuilds the per-column
 * id lists. The seen methods wrap ids in a SharedIdsBatch and add it to m_tracks, where the report
 * methods pick them up. m_columnIds runs parallel to the model's rows, so both must be rebuilt
 * together. After dispose, loads and re-taps are ignored.
 */
#include "feature/discover/discover_page_state.h"

#include "common/platform/host_platform.h"
#include "common/session/login_changes.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/discover/discover_global_keys.h"
#include "feature/discover/discover_tab_bar_type.h"
#include "feature/discover/discover_template_data.h"
#include "feature/discover/discover_track.h"

namespace {

// A batch whose ids are shared with the column that added it: reporting empties them for all.
class SharedIdsBatch : public TrackViewElementsBase
{
public:
    SharedIdsBatch(QString columnId, std::shared_ptr<QStringList> ids)
        : TrackViewElementsBase(TrackView::discovery, QString::fromLatin1(QZDiscoverPageState::kColumnSeparator),
            QString::fromLatin1(QZDiscoverPageState::kColumnType), std::move(columnId))
        , m_ids(std::move(ids))
    {
    }
    int count() const override { return m_ids ? int(m_ids->size()) : 0; }

protected:
    QStringList ids() const override { return m_ids ? *m_ids : QStringList(); }
    void clear() override
    {
        if (m_ids) {
            // Empties the shared list itself, not a copy, so other batches holding the same list
            // then count 0 as well.
            m_ids->clear();
        }
    }

private:
    std::shared_ptr<QStringList> m_ids;
};

} // namespace

QZDiscoverPageState::QZDiscoverPageState(QObject *parent)
    : QObject(parent)
    , m_viewModel(new DiscoverHomeViewmodel(this))
{
    m_viewModel->setState = [this] { onAnswer(); };
    DiscoverGlobalKeys::discoverKey() = this;
}

QZDiscoverPageState::~QZDiscoverPageState()
{
    dispose();
}

void QZDiscoverPageState::initState()
{
    if (m_initialised) {
        return;
    }
    // Set before subscribing and loading, so a repeated call neither subscribes nor loads twice.
    m_initialised = true;
    _loginEvent = listenToLoginChanges(this, [this](bool) { _refresh(); });
    _refresh();
}

void QZDiscoverPageState::dispose()
{
    if (m_disposed) {
        return;
    }
    // Both QML and the destructor may call dispose; the flag lets the teardown run once and also
    // stops _refresh, _loadMore and clickCurrentTab.
    m_disposed = true;
    m_tracks.dispose();
    _loginEvent.cancel();
    m_viewModel->dispose();
    // A newer page state may already have taken the handle; clearing it without this test would
    // unregister that one.
    if (DiscoverGlobalKeys::discoverKey() == this) {
        DiscoverGlobalKeys::discoverKey() = nullptr;
    }
}

bool QZDiscoverPageState::desktopBuild()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows();
}

double QZDiscoverPageState::tplTwoItemWidth(double screenWidth)
{
    return DiscoverTemplateData::tplTwoItemWidth(screenWidth);
}

void QZDiscoverPageState::onAnswer()
{
    // Runs after failed loads too: the ids are then taken again from the columns still shown, so
    // lists emptied by a report are filled once more.
    rebuildColumnIds();
    m_viewModel->columns()->setFirstLoading(false);
    // The flag falls at the first answer, success or failure, and is not raised again, so its
    // signal is emitted once.
    if (m_isFirstLoading) {
        m_isFirstLoading = false;
        Q_EMIT isFirstLoadingChanged();
    }
}

void QZDiscoverPageState::rebuildColumnIds()
{
    const DiscoverColumnsModel *model = m_viewModel->columns();
    m_columnIds.clear();
    for (int row = 0; row < model->count(); ++row) {
        const DiscoverTplData *column = model->column(row);
        QStringList ids;
        // Templates 2 and 5 end in the default with an empty list, because groupSeen and pageSeen
        // build their ids per card or page. A column without a type counts as 0 and also gets
        // none.
        switch (column->tplType.value_or(0)) {
        case 1:
            ids = column->tplOneTrackContents();
            break;
        case 3:
            ids = column->tplThreeTrackContents();
            break;
        case 4:
            ids = column->tplFourTrackContents();
            break;
        default:
            break;
        }
        // An entry is pushed even when empty, to keep indexes equal to model rows. A new list is
        // made rather than the old one refilled, so batches added before the rebuild keep their
        // own ids.
        m_columnIds.push_back(std::make_shared<QStringList>(ids));
    }
}

void QZDiscoverPageState::_refresh()
{
    if (m_disposed || m_viewModel->isLoading()) {
        return;
    }
    // The call returns once the request is under way, before its answer.
    m_viewModel->getDiscoverHomeTopicData();
    m_tracks.delayReport();
}

// Sends the same request as _refresh, with no offset or page number; the difference is that
// delayReport is not called on the tracks.
void QZDiscoverPageState::_loadMore()
{
    if (m_disposed || m_viewModel->isLoading()) {
        return;
    }
    m_viewModel->getDiscoverHomeTopicData();
}

void QZDiscoverPageState::clickCurrentTab()
{
    if (m_disposed || m_viewModel->isLoading()) {
        return;
    }
    // The tap time must be set before the refresh is triggered, so that the answer can measure the
    // 500 ms hold from it. The check above keeps a tap during a running load from starting a hold.
    m_viewModel->clickTime = m_viewModel->now();
    m_viewModel->refreshController()->callRefresh();
}

void QZDiscoverPageState::addBatch(const QString &columnId, std::shared_ptr<QStringList> ids)
{
    m_tracks.add(std::make_shared<SharedIdsBatch>(columnId, std::move(ids)));
}

void QZDiscoverPageState::columnSeen(int columnIndex)
{
    const DiscoverTplData *column = m_viewModel->columns()->column(columnIndex);
    // The view model sets new columns before it calls setState, so a view reacting at once may ask
    // for a row whose ids are not built yet; the bound check drops that call.
    if (!column || columnIndex >= int(m_columnIds.size())) {
        return;
    }
    const qint64 type = column->tplType.value_or(0);
    if (type == 1 || type == 3 || type == 4) {
        addBatch(column->trackColumnId(), m_columnIds[std::size_t(columnIndex)]);
    }
}

void QZDiscoverPageState::groupSeen(int columnIndex, int groupIndex)
{
    const DiscoverTplData *column = m_viewModel->columns()->column(columnIndex);
    if (!column) {
        return;
    }
    // A fresh list is made on each call, so a card seen again adds its ids again, unlike a column,
    // whose batches share one list.
    addBatch(column->trackColumnId(),
        std::make_shared<QStringList>(DiscoverTemplateData::tplTwoGroupIds(*column, groupIndex)));
}

void QZDiscoverPageState::pageSeen(int columnIndex, int pageIndex)
{
    const DiscoverTplData *column = m_viewModel->columns()->column(columnIndex);
    if (!column) {
        return;
    }
    // A page contributes a single id, again in a list of its own.
    addBatch(column->trackColumnId(),
        std::make_shared<QStringList>(QStringList { DiscoverTemplateData::tplFivePageId(*column, pageIndex) }));
}

void QZDiscoverPageState::reportAll()
{
    m_tracks.reportElements(false);
}

void QZDiscoverPageState::reportChecked()
{
    m_tracks.reportElements(true);
}

void QZDiscoverPageState::tapSearchBox()
{
    Q_EMIT searchRequested(int(TrackPage::discovery));
    TrackManager::ClickArgs args;
    args.page = TrackPage::discovery;
    DiscoverTrack::click(TrackClick::search, args);
}

void QZDiscoverPageState::tapAllTopics()
{
    Q_EMIT switchTabRequested(int(DiscoverTabBarType::topics));
    TrackManager::ClickArgs args;
    args.page = TrackPage::discovery;
    DiscoverTrack::click(TrackClick::allTopicsButton, args);
}

void QZDiscoverPageState::openTopic(
    const QVariant &topic, bool autoShowComments, const QString &columnId, const QString &referId)
{
    Q_EMIT topicRequested(topic, autoShowComments, columnId, referId);
}

QString QZDiscoverPageState::countText(qint64 count)
{
    return DiscoverTemplateData::countText(count);
}
