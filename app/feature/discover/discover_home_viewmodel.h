#pragma once

#include "common/base/base_view_model.h"
// The controller header needs the engine complete for its inline accessor.
#include "common/widgets/refresh/easy_refresh.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/discover/discover_columns_model.h"
#include "feature/discover/discover_repositories.h"
#include "model/discover/discover_tpl_data.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The view model of the discover columns page: loads the server-chosen columns in one request,
// keeps the last columns that arrived, and ends the list's refresh and load after each answer —
// a refresh started by a re-tap of the main tab no sooner than 500 ms after the tap.
class DiscoverHomeViewmodel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discover page state")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // The last answer held columns but none of them could be read, and no columns are shown: the
    // page shows its error view with a retry. Cleared by an answer that can be read.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(DiscoverColumnsModel *columns READ columns CONSTANT)
    Q_PROPERTY(EasyRefreshController *refreshController READ refreshController CONSTANT)

public:
    // Runs `fn` after `ms` milliseconds unless `context` is gone first.
    using Schedule = std::function<void(int ms, QObject *context, std::function<void()> fn)>;
    using Clock = std::function<qint64()>;

    static constexpr int kRetapHoldMs = 500;

    explicit DiscoverHomeViewmodel(QObject *parent = nullptr);
    ~DiscoverHomeViewmodel() override;

    bool isLoading() const { return _isLoading; }
    bool loadFailed() const { return _loadFailed; }
    DiscoverColumnsModel *columns() const { return m_columns; }
    EasyRefreshController *refreshController() const { return m_refreshController; }
    DiscoverHomeRepository *repository() const { return m_repository; }

    // Called after every answer, success or failure (the page clears its first-load flag).
    std::function<void()> setState;
    // The time of the last re-tap of the main tab, cleared by the next answer.
    std::optional<qint64> clickTime;

    // Starts one load; completes as soon as the request is under way.
    QCoro::Task<void> getDiscoverHomeTopicData();
    // [{"tplType": n, "tplStyle": 1}, ...] as compact JSON text, in list order.
    static QString _supportTplsConvertString(const QList<int> &tplTypes);

    // Now, on the clock that re-tap times are measured with.
    qint64 now() const;
    void dispose() override;

    void setScheduleForTest(Schedule schedule) { m_schedule = std::move(schedule); }
    void setClockForTest(Clock clock) { m_clock = std::move(clock); }

private:
    void onAnswer(bool success, std::optional<DiscoverColumnsData> data);

    bool _isLoading = false;
    bool _loadFailed = false;
    std::optional<DiscoverColumnsData> _columnsData;
    QPointer<DiscoverHomeRepository> m_repository;
    EasyRefreshController *m_refreshController = nullptr;
    DiscoverColumnsModel *m_columns = nullptr;
    Schedule m_schedule;
    Clock m_clock;
};
