/*
 * Loads the discover columns through the repository and turns the answer into model content, flags
 * and the end of the running refresh. getDiscoverHomeTopicData only starts the request; the
 * repository's callback hands the result to onAnswer, which updates the columns, ends or schedules
 * the end of refresh and load, then calls setState before notifyListeners. The loading flag is set
 * but not tested here, so callers check isLoading first. clickTime must be taken from now(),
 * because the hold is a difference on that clock.
 */
#include "feature/discover/discover_home_viewmodel.h"

#include "common/utils/log.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/discover/discover_repositories.h"

#include <QElapsedTimer>
#include <QTimer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
qint64 monotonicNow()
{
    static QElapsedTimer clock;
    // The clock starts on the first call, so values count milliseconds from then and serve only
    // for differences.
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}
} // namespace

DiscoverHomeViewmodel::DiscoverHomeViewmodel(QObject *parent)
    : BaseViewModel(parent)
    , m_repository(new DiscoverHomeRepository(this))
    , m_refreshController(new EasyRefreshController(this))
    , m_columns(new DiscoverColumnsModel(this))
{
}

DiscoverHomeViewmodel::~DiscoverHomeViewmodel() = default;

qint64 DiscoverHomeViewmodel::now() const
{
    return m_clock ? m_clock() : monotonicNow();
}

QString DiscoverHomeViewmodel::_supportTplsConvertString(const QList<int> &tplTypes)
{
    ordered_json list = ordered_json::array();
    for (int type : tplTypes) {
        ordered_json item = ordered_json::object();
        item["tplType"] = type;
        item["tplStyle"] = 1;
        list.push_back(std::move(item));
    }
    return QString::fromStdString(list.dump());
}

QCoro::Task<void> DiscoverHomeViewmodel::getDiscoverHomeTopicData()
{
    _isLoading = true;
    ordered_json query = ordered_json::object();
    query["supportTpls"] = _supportTplsConvertString({ 1, 2, 3, 4, 5 }).toStdString();
    if (m_repository) {
        // The guarded pointer lets an answer that arrives after this object is destroyed end
        // without touching it.
        QPointer<DiscoverHomeViewmodel> self(this);
        // Not awaited: the load runs on, and the repository drops its answer once disposed.
        m_repository->process(
            query, [self](bool success, std::optional<DiscoverColumnsData> data, std::optional<NetException>) {
                if (self) {
                    self->onAnswer(success, std::move(data));
                }
            });
    }
    co_return;
}

void DiscoverHomeViewmodel::onAnswer(bool success, std::optional<DiscoverColumnsData> data)
{
    _isLoading = false;
    if (success && data) {
        // With answeredColumns 3 and no column kept this is true; with answeredColumns 0 it is
        // false, so a truly empty answer replaces the stored data and clears loadFailed.
        const bool noneRead = data->answeredColumns > 0 && (!data->columns || data->columns->empty());
        if (noneRead) {
            // Every column was left out as unreadable: an empty page would look like a service
            // with nothing to show, with no way to try again. It counts as a failed request (the
            // columns shown stay), and with nothing shown the page offers a retry.
            qCInfo(lcApp) << "discover: none of the" << data->answeredColumns << "columns could be read";
            _loadFailed = m_columns->count() == 0;
        } else {
            _loadFailed = false;
            _columnsData = std::move(data);
            m_columns->setColumns(_columnsData->columns.value_or(std::vector<DiscoverTplData>()));
        }
    }
    int hold = 0;
    if (clickTime) {
        const qint64 elapsed = now() - *clickTime;
        // A tap at 1000 answered at 1200 holds for 300 ms; an answer at 1500 or later holds for 0.
        hold = elapsed < kRetapHoldMs ? int(kRetapHoldMs - elapsed) : 0;
        clickTime.reset();
    }
    // The closure may run after the hold, so it captures a guarded controller instead of this.
    QPointer<EasyRefreshController> controller = m_refreshController;
    auto finish = [controller] {
        if (controller) {
            controller->finishRefresh();
            controller->finishLoad(true);
        }
    };
    if (m_schedule) {
        m_schedule(hold, this, finish);
    } else if (hold > 0) {
        QTimer::singleShot(hold, this, finish);
    } else {
        finish();
    }
    if (setState) {
        setState();
    }
    notifyListeners();
}

void DiscoverHomeViewmodel::dispose()
{
    if (isDisposed()) {
        return;
    }
    m_refreshController->dispose();
    if (m_repository) {
        m_repository->dispose();
    }
    BaseViewModel::dispose();
}
