#pragma once

#include "common/widgets/exposure/exposure_view_sink.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One exposure group of a page with several regions: the elements seen since its last report,
// reported as one event of its own view kind, with its own separator, type and column id.
class TrackViewElementsBase
{
public:
    static constexpr int kMinBatch = 5;

    TrackViewElementsBase(TrackView view, QString separator, std::optional<QString> type = std::nullopt,
        std::optional<QString> columnId = std::nullopt)
        : view(view)
        , separator(std::move(separator))
        , type(std::move(type))
        , columnId(std::move(columnId))
    {
    }
    virtual ~TrackViewElementsBase() = default;

    TrackView view;
    QString separator;
    std::optional<QString> type;
    std::optional<QString> columnId;

    // Elements held now (0 while none was ever added).
    virtual int count() const = 0;
    // Nothing when empty, or when `checkCount` is set and fewer than 5 are held; otherwise one
    // event, then the group is emptied.
    void reportElements(bool checkCount);
    void _trackReport();

protected:
    virtual QStringList ids() const = 0;
    virtual void clear() = 0;
};

template <typename T> class QZTrackViewElements : public TrackViewElementsBase
{
public:
    using IdOf = std::function<QString(const T &)>;

    QZTrackViewElements(TrackView view, QString separator, IdOf idOf, std::optional<QString> type = std::nullopt,
        std::optional<QString> columnId = std::nullopt, std::optional<std::vector<T>> elements = std::nullopt)
        : TrackViewElementsBase(view, std::move(separator), std::move(type), std::move(columnId))
        , idOf(std::move(idOf))
        , elements(std::move(elements))
    {
    }

    IdOf idOf;
    std::optional<std::vector<T>> elements;

    void add(T element)
    {
        if (!elements) {
            elements.emplace();
        }
        elements->push_back(std::move(element));
    }
    int count() const override { return elements ? int(elements->size()) : 0; }

protected:
    QStringList ids() const override
    {
        QStringList out;
        if (elements) {
            for (const T &e : *elements) {
                out << idOf(e);
            }
        }
        return out;
    }
    void clear() override
    {
        if (elements) {
            elements->clear();
        }
    }
};

// The groups of one page, reported together. Owned by the page state, flushed by `dispose`.
class QZViewElementsTracks
{
public:
    static constexpr int kDelayMs = 1200;

    QZViewElementsTracks() = default;
    QZViewElementsTracks(const QZViewElementsTracks &) = delete;
    QZViewElementsTracks &operator=(const QZViewElementsTracks &) = delete;

    std::vector<std::shared_ptr<TrackViewElementsBase>> groups;

    void add(std::shared_ptr<TrackViewElementsBase> group) { groups.push_back(std::move(group)); }
    // Without `checkCount`: one event per group that holds elements. With it: the same, but
    // only once the groups hold 5 elements together; below that nothing is sent or emptied.
    void reportElements(bool checkCount = false);
    // 1.2 s later, reports every group; `done` as for QZTrackElementReport::delayReport.
    void delayReport(std::function<void(std::exception_ptr)> done = {});
    void dispose() { reportElements(false); }

private:
    QObject m_timers; // context of the delay: it dies with the owner
};
