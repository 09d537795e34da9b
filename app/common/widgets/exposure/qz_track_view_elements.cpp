/*
 * Reports page regions as separate events, one per group, while the batch threshold for a whole
 * page is judged on the groups' total. `QZViewElementsTracks` makes that check, then has each
 * group send its joined ids and empty itself.
 */
#include "common/widgets/exposure/qz_track_view_elements.h"

#include "common/utils/log.h"
#include "common/widgets/exposure/exposure_timer.h"

void TrackViewElementsBase::reportElements(bool checkCount)
{
    const int n = count();
    if (n == 0 || (checkCount && n < kMinBatch)) {
        return;
    }
    _trackReport();
    clear();
}

void TrackViewElementsBase::_trackReport()
{
    TrackManager::ViewArgs args;
    args.type = type;
    args.columnId = columnId;
    ExposureViewSink::view(view, ids().join(separator), args);
}

void QZViewElementsTracks::reportElements(bool checkCount)
{
    if (checkCount) {
        int total = 0;
        bool enough = false;
        for (const auto &group : groups) {
            total += group ? group->count() : 0;
            // Groups of 2 and 3 elements reach 5 together and pass. A null group counts as zero.
            if (total >= TrackViewElementsBase::kMinBatch) {
                enough = true;
                break;
            }
        }
        if (!enough) {
            return;
        }
    }
    for (const auto &group : groups) {
        if (group) {
            // The batch was already judged on the total, so the group's own check is off;
            // otherwise a group of 2 would be held back.
            group->reportElements(false);
        }
    }
}

void QZViewElementsTracks::delayReport(std::function<void(std::exception_ptr)> done)
{
    ExposureTimer::scheduleReport(kDelayMs, &m_timers, [this] { reportElements(false); }, std::move(done));
}
