/*
 * Gathers element ids and sends them as one joined event, at once, after a delay or at disposal.
 * All three ways end in `reportElement`, which calls the subclass's `sendRequestReport` and then
 * empties the list.
 */
#include "common/widgets/exposure/qz_track_element_report.h"

#include "common/utils/log.h"
#include "common/widgets/exposure/exposure_timer.h"

#include <cmath>

void QZTrackElementReport::reportElement(bool checkCount)
{
    if (exposedIds.isEmpty() || (checkCount && exposedIds.size() < kMinBatch)) {
        return;
    }
    // The send reads the list, so clearing must follow it; if the send throws, the clear is
    // skipped and the ids stay.
    sendRequestReport();
    exposedIds.clear();
}

void QZTrackElementReport::delayReport(std::function<void(std::exception_ptr)> done)
{
    ExposureTimer::scheduleReport(kDelayMs, &m_timers, [this] { reportElement(false); }, std::move(done));
}

void QZTrackElementReport::dispose()
{
    reportElement(false);
}

QString exposureIdText(const QVariant &id)
{
    if (id.typeId() == QMetaType::Double || id.typeId() == QMetaType::Float) {
        const double d = id.toDouble();
        // QML numbers may arrive as doubles: 42.0 becomes "42", while 1.5 falls through to the
        // plain text form. The size limit keeps the integer conversion exact.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15) {
            return QString::number(qint64(d));
        }
    }
    return id.toString();
}

std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

TrackElementReporter::TrackElementReporter(QObject *parent)
    : QObject(parent)
{
}

TrackElementReporter::~TrackElementReporter()
{
    // Flushed here because the `sendRequestReport` override and its members still exist; in the
    // base destructor they would be gone.
    flush();
}

void TrackElementReporter::add(const QVariant &id)
{
    exposedIds.append(exposureIdText(id));
    Q_EMIT idsChanged();
}

void TrackElementReporter::report(bool checkCount)
{
    const auto before = exposedIds.size();
    reportElement(checkCount);
    if (exposedIds.size() != before) {
        Q_EMIT idsChanged();
    }
}

void TrackElementReporter::delay()
{
    delayReport([this](std::exception_ptr) { Q_EMIT idsChanged(); });
}

void TrackElementReporter::flush()
{
    if (m_disposed) {
        return;
    }
    // Set before sending, so an explicit flush followed by the destructor disposes only once.
    m_disposed = true;
    dispose();
}

void TrackElementReporter::sendRequestReport()
{
    TrackManager::ViewArgs args;
    args.type = optionalText(m_type);
    args.referId = optionalText(m_referId);
    args.columnId = optionalText(m_columnId);
    ExposureViewSink::view(TrackView(m_view), exposedIds.join(kSeparator), args);
}
