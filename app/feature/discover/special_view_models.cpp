/*
 * Loads a featured collection's detail and its topics page by page, and computes the look of the
 * top bar. Both loads take the same path: mark as loading, build a JSON query, await the
 * repository, and let the reply callback store the answer. The view model may be deleted during
 * the wait, so the callback and the code after it check a QPointer before touching a member. For
 * the list, the code after the wait also reports the end of the refresh or load to the refresh
 * controller.
 */
#include "feature/discover/special_view_models.h"

#include "common/widgets/refresh/easy_refresh_controller.h"

#include <QTimer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// ---- SpecialViewModel

SpecialViewModel::SpecialViewModel(QObject *parent)
    : BaseViewModel(parent)
    , m_repository(new SpecialRepository(this))
{
}

QCoro::Task<void> SpecialViewModel::getSpecialDetail(qint64 id)
{
    if (!m_repository) {
        co_return;
    }
    QPointer<SpecialViewModel> self(this);
    _isLoading = true;
    ordered_json query = ordered_json::object();
    query["special_id"] = id;
    // Named locals: GCC 12 destroys temporaries of an awaited call twice.
    auto onReply = [self](bool success, std::optional<SpecialData> data, std::optional<NetException>) {
        if (!self) {
            return;
        }
        self->_isLoading = false;
        // A failed reply leaves m_detail as it was, so while there is none the next refresh of the
        // page asks again.
        if (success && data) {
            self->m_detail = std::move(data);
            self->notifyListeners();
        }
    };
    QCoro::Task<void> request = m_repository->process(query, std::move(onReply));
    co_await std::move(request);
    // Clears the flag even when no reply came; otherwise refreshTask() would take the load as
    // still under way and not ask again.
    if (self) {
        _isLoading = false;
    }
}

void SpecialViewModel::dispose()
{
    if (m_repository) {
        m_repository->dispose();
    }
    BaseViewModel::dispose();
}

// ---- SpecialListViewModel

SpecialListViewModel::SpecialListViewModel(QObject *parent)
    : DiscoverTopicPagesViewModel(parent)
    , m_repository(new SpecialListRepository(this))
{
}

QCoro::Task<void> SpecialListViewModel::getSpecialList(qint64 id, bool loadMore)
{
    if (!m_repository) {
        co_return;
    }
    QPointer<SpecialListViewModel> self(this);
    _isLoading = true;
    _hasRequested = true;
    // _offset belongs to the last page that arrived: after the pages at 0 and 20 it is 20, and the
    // next load asks for 40. A refresh starts at 0 again.
    const qint64 requested = loadMore ? _offset + kLimit : 0;
    ordered_json query = ordered_json::object();
    query["offset"] = requested;
    query["subject_id"] = id;
    query["limit"] = kLimit;
    // Lives in this coroutine's frame and is written by reference, so the callback may run only
    // while the request is awaited.
    bool answered = false;
    // Named locals: GCC 12 destroys temporaries of an awaited call twice.
    auto onReply = [self, loadMore, requested, &answered](
                       bool success, std::optional<AllTopicData> data, std::optional<NetException>) {
        if (!self) {
            return;
        }
        answered = true;
        SpecialListViewModel &vm = *self;
        vm._isLoading = false;
        if (success && data) {
            // The offset of a further page counts only once that page has arrived.
            vm._offset = requested;
            if (loadMore) {
                vm.appendPage(std::move(*data));
            } else {
                vm.showFirstPage(std::move(data));
            }
            const bool empty = vm.topicCount() == 0;
            vm.m_emptyType = empty ? SubjectDetailEmptyType::NoContent : SubjectDetailEmptyType::HasContent;
        } else {
            vm.m_emptyType = SubjectDetailEmptyType::NoNet;
        }
    };
    QCoro::Task<void> request = m_repository->process(query, std::move(onReply));
    co_await std::move(request);
    // self has to be tested first, since isDisposed() reads the object. A failed reply still goes
    // on from here, because it sets answered too and the controller must learn that the request
    // has ended.
    if (!self || !answered || isDisposed()) {
        co_return;
    }
    const bool noMore = !pageHasMore();
    QPointer<EasyRefreshController> controller = m_refreshController;
    if (!loadMore) {
        // Holds the controller weakly, as it may be deleted in the 100 ms before this runs. A
        // refresh also settles the load state, because the new first page decides whether more can
        // follow.
        auto finish = [controller, noMore] {
            if (controller) {
                controller->finishRefresh();
                controller->finishLoad(noMore);
            }
        };
        if (m_schedule) {
            m_schedule(100, this, finish);
        } else {
            QTimer::singleShot(100, this, finish);
        }
    } else {
        m_refreshController->finishLoad(noMore);
    }
    notifyListeners();
}

void SpecialListViewModel::dispose()
{
    if (m_repository) {
        m_repository->dispose();
    }
    DiscoverTopicPagesViewModel::dispose();
}

// ---- the app bar

SpecialAppBarLook specialAppBarLook(double v, double t, double topHeight, SpecialAppBarLook previous)
{
    // With t = 24 and topHeight = 206 the bar is 68 high, solidFrom is 138 and full is 128. At v =
    // 76 the opacity is 52 / 104 = 0.5; immerse ends at v = 114, where v - t reaches 90.
    const double barHeight = t + 44;
    if (v < 0) {
        // Pulled down: back to transparent at once, only when it was not already.
        return previous.opacity != 0 ? SpecialAppBarLook { 0, true } : previous;
    }
    if (v <= t) {
        return { 0, true };
    }
    const double solidFrom = topHeight - t - 44;
    const double full = topHeight - barHeight - 10;
    SpecialAppBarLook look;
    // Past the tests above v is greater than t, so when v is below full the divisor full - t is
    // positive.
    look.opacity = v >= full ? 1.0 : std::clamp((v - t) / (full - t), 0.0, 1.0);
    look.immerse = v - t < solidFrom - barHeight + 20;
    return look;
}
