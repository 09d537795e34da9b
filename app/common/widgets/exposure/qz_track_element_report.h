#pragma once

#include "common/widgets/exposure/exposure_view_sink.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>

// Collects the ids of the elements a page has had on screen and reports them as one
// element-view event. The page appends to `exposedIds` (the text form of each id; an id seen
// twice stands twice) and supplies `sendRequestReport`; the list is emptied right after a report
// returns, so a failed send is never retried. The delay timer belongs to the mixin.
class QZTrackElementReport
{
public:
    static constexpr int kMinBatch = 5;
    static constexpr int kDelayMs = 800;
    static inline const QString kSeparator = QStringLiteral("|||");

    QZTrackElementReport() = default;
    virtual ~QZTrackElementReport() = default;
    QZTrackElementReport(const QZTrackElementReport &) = delete;
    QZTrackElementReport &operator=(const QZTrackElementReport &) = delete;

    QStringList exposedIds;

    // Reports unless the list is empty, or `checkCount` is set and fewer than 5 ids are held.
    void reportElement(bool checkCount = false);
    // 800 ms later, reports whatever is held. `done` gets the error of that report, or null; a
    // failed report keeps the ids. Without `done` the error is logged.
    void delayReport(std::function<void(std::exception_ptr)> done = {});
    // Sends what was collected; call it from the page's own disposal, before its base's.
    void dispose();

protected:
    // Sends `exposedIds` (joined with "|||") as one event; must not empty the list.
    virtual void sendRequestReport() = 0;

private:
    QObject m_timers; // context of the delay: it dies with the page
};

// The mixin for QML pages: reports `exposedIds` as `TrackManager.view(view, ids joined with "|||",
// type, referId, columnId)`, and flushes when it is destroyed.
class TrackElementReporter : public QObject, public QZTrackElementReport
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int view MEMBER m_view NOTIFY configChanged)
    Q_PROPERTY(QVariant type MEMBER m_type NOTIFY configChanged)
    Q_PROPERTY(QVariant referId MEMBER m_referId NOTIFY configChanged)
    Q_PROPERTY(QVariant columnId MEMBER m_columnId NOTIFY configChanged)
    Q_PROPERTY(QStringList exposedIds READ ids NOTIFY idsChanged)

public:
    explicit TrackElementReporter(QObject *parent = nullptr);
    ~TrackElementReporter() override;

    QStringList ids() const { return exposedIds; }
    // Appends the text form of a number or a text.
    Q_INVOKABLE void add(const QVariant &id);
    Q_INVOKABLE void report(bool checkCount = false);
    Q_INVOKABLE void delay();
    Q_INVOKABLE void flush();

Q_SIGNALS:
    void configChanged();
    void idsChanged();

protected:
    void sendRequestReport() override;

private:
    int m_view = 0;
    QVariant m_type, m_referId, m_columnId;
    bool m_disposed = false;
};

// The text form of an id for the reports: integers without a decimal part, texts unchanged.
QString exposureIdText(const QVariant &id);
std::optional<QString> optionalText(const QVariant &value);
