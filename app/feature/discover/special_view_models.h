#pragma once

#include "common/base/base_view_model.h"
#include "feature/discover/discover_category_viewmodels.h"
#include "feature/discover/discover_repositories.h"
#include "feature/discover/discover_topic_list_model.h"
#include "feature/subject/subject_detail_empty_type.h"
#include "model/discover/discover_lists.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcorotask.h>

class EasyRefreshController;

// The detail of one featured collection, loaded until it has arrived once.
class SpecialViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the collection page state")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    explicit SpecialViewModel(QObject *parent = nullptr);

    const std::optional<SpecialData> &detail() const { return m_detail; }
    bool isLoading() const { return _isLoading; }
    QCoro::Task<void> getSpecialDetail(qint64 id);
    void dispose() override;

private:
    std::optional<SpecialData> m_detail;
    bool _isLoading = false;
    QPointer<SpecialRepository> m_repository;
};

// The topics of one featured collection, 20 a page. The offset of a further page is committed only
// when that page arrives, so a failed load-more is retried rather than skipped; a failed request
// keeps the topics shown.
class SpecialListViewModel : public DiscoverTopicPagesViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the collection page state")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasRequested READ hasRequested NOTIFY changed)
    Q_PROPERTY(int emptyType READ emptyTypeValue NOTIFY changed)

public:
    static constexpr int kLimit = 20;
    // Runs `fn` after `ms` unless `context` is gone (a timer; tests run it at once).
    using Schedule = std::function<void(int ms, QObject *context, std::function<void()> fn)>;

    explicit SpecialListViewModel(QObject *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool hasRequested() const { return _hasRequested; }
    SubjectDetailEmptyType emptyType() const { return m_emptyType; }
    int emptyTypeValue() const { return int(m_emptyType); }
    qint64 offset() const { return _offset; }

    QCoro::Task<void> getSpecialList(qint64 id, bool loadMore = false);
    void dispose() override;
    void setScheduleForTest(Schedule schedule) { m_schedule = std::move(schedule); }

private:
    SubjectDetailEmptyType m_emptyType = SubjectDetailEmptyType::HasContent;
    bool _isLoading = false;
    bool _hasRequested = false;
    qint64 _offset = 0;
    QPointer<SpecialListRepository> m_repository;
    Schedule m_schedule;
};

// The top bar of the collection page over its header: transparent and immersive (white arrow) at
// the top, fading to the page colour with the collection's name as the list moves up.
struct SpecialAppBarLook {
    double opacity = 0;
    bool immerse = true;
};
// `scrollValue`: the list's offset, negative while pulled; `topInset`: the safe-area top;
// `topHeight`: the header's height. The bar is topInset + 44 high.
SpecialAppBarLook specialAppBarLook(double scrollValue, double topInset, double topHeight, SpecialAppBarLook previous);
