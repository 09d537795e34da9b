#pragma once

#include "model/live/live_record.h"

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A paged list of live records (feed items or topics) for a QML ListView, and the paging state
// that the view models used to keep by hand: the busy flag, the cursor, has-more and the first
// load. A refresh answered resets the rows (a real refresh); a page loaded more inserts its rows;
// a removal removes its rows; a change of one record emits dataChanged for the rows that show it
// and nothing else. Subclasses add roles of their own through extraData/extraRoles.
class LiveListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagingChanged)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY pagingChanged)

public:
    using Rows = QList<QSharedPointer<LiveRecord>>;

    enum Role {
        RecordRole = Qt::UserRole + 1, // the live record (LiveFeed or LiveTopic)
        RecordIdRole, // its id as decimal text
        FirstExtraRole = Qt::UserRole + 50,
    };

    explicit LiveListModel(QObject *parent = nullptr);
    ~LiveListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const Rows &rows() const { return m_rows; }
    QSharedPointer<LiveRecord> recordAt(int row) const;
    template <class Live> QSharedPointer<Live> at(int row) const { return recordAt(row).template objectCast<Live>(); }
    // The first row showing the record of `id`, -1 when none.
    int rowOf(qint64 id) const;

    bool busy() const { return m_busy; }
    bool hasMore() const { return m_hasMore; }
    bool isFirstLoading() const { return m_isFirstLoading; }
    const std::optional<QString> &cursor() const { return m_cursor; }

    // Starts a request: false (and nothing changes) while another one runs.
    bool beginRequest();
    // A first page answered: the rows become `rows`.
    void finishRefresh(Rows rows, std::optional<QString> cursor, bool hasMore);
    // A further page answered: its rows go to the end.
    void finishLoadMore(Rows rows, std::optional<QString> cursor, bool hasMore);
    // A request failed: the rows stay.
    void finishFailure();
    // Forgets rows and cursor (no request is answered into it until the next one begins).
    void clear();

    void insertRecords(int row, const Rows &rows);
    void removeRecordAt(int row);
    // Removes every row of the record of `id`; the number removed.
    int removeRecord(qint64 id);

Q_SIGNALS:
    void countChanged();
    void pagingChanged();
    // A request ended, after the rows and flags were set: the view finishes its header or footer.
    void requestFinished(bool refresh, bool success, bool hasMore);

protected:
    virtual QVariant extraData(const LiveRecord &record, int row, int role) const;
    virtual QHash<int, QByteArray> extraRoles() const { return {}; }
    // The record left the list (no row shows it any more): what the list kept for it goes.
    virtual void released(const LiveRecord &) { }

private:
    void recordChanged();
    void track(const Rows &rows);
    void untrackGone(const Rows &gone);
    void endRequest(bool refresh, bool success);

    Rows m_rows;
    std::optional<QString> m_cursor;
    bool m_busy = false;
    bool m_hasMore = false;
    bool m_isFirstLoading = true;
};
