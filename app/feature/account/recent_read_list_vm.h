#pragma once

#include "common/base/base_view_model.h"
#include "common/base/blank_page_status.h"
#include "feature/account/account_feed_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// One day of the read history.
struct TimeModel {
    QString title; // "今天", "昨天", "3月5日", "2024年3月5日": the key rows are grouped by
    qint64 time = 0; // seconds: the read time of the row that opened the section
    std::vector<QSharedPointer<LiveFeed>> feeds; // in history order (most recently read first)
};

// The header row of a day section. Not a shared record: only its list shows it.
class RecentReadDay : public LiveRecord
{
    Q_OBJECT

public:
    explicit RecentReadDay(QString title, QObject *parent = nullptr)
        : LiveRecord(0, parent)
        , m_title(std::move(title))
    {
    }
    const QString &title() const { return m_title; }

private:
    const QString m_title;
};

// The sections flattened for the list: each section's header row, then its feeds as live items.
// A page read inserts its rows where their days are; a deleted feed removes its row.
class RecentReadRowModel : public AccountFeedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by RecentReadListVM")

public:
    enum Role {
        IsHeaderRole = FirstAccountRole, // the row is a section's day header
        SectionTitleRole, // the day title of the row's section
    };

    explicit RecentReadRowModel(QObject *parent);

    // The day title of the section that row `row` belongs to ("" outside the list).
    Q_INVOKABLE QString sectionTitleAt(int row) const;

protected:
    QVariant extraData(const LiveRecord &record, int row, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;
};

// The recent reads: the local read history, 20 rows a page, grouped into day sections, newest first.
// Nothing is fetched from the network. One read at a time (the list's busy flag); a read asked for
// meanwhile does nothing. The rows are the items' live instances, so a change made in the detail
// page opened from a row shows on it.
class RecentReadListVM : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(RecentReadRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(int blankStatus READ blankStatusValue WRITE setBlankStatusValue NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)

public:
    static constexpr int kPageSize = 20;
    // What the failure view says: the history is a file on this device, so no network is blamed.
    static constexpr auto kReadFailedText = "阅读记录读取失败，请重试";
    // The file was found damaged: it was set aside and a fresh history started.
    static constexpr auto kDamagedText = "阅读记录已损坏，无法读取，之后的阅读将重新记录";

    explicit RecentReadListVM(QObject *parent = nullptr);

    // The first page (true, from offset 0) or the next one.
    QCoro::Task<void> getList(bool firstPage);
    // Removes the feed from every section; a section left empty keeps its header.
    Q_INVOKABLE void deleteFeed(qint64 feedId);
    // A tap on the feed of row `row`: one more read, read here; returns the live item to open
    // (null for a header).
    Q_INVOKABLE LiveFeed *tapFeed(int row);

    // The page's first read (the blank view shows loading until it ends) and its load-more, each
    // ending the list's header or footer with the current has-more.
    Q_INVOKABLE void beginLoad(EasyRefreshController *controller);
    Q_INVOKABLE void load(EasyRefreshController *controller);

    // Groups `rows` into the sections (emptied first for a first page) and lays them into the list's
    // rows. A row without a content type ends the grouping of its page. `offset` and `hasMore`: the
    // paging state after this page.
    void configureList(bool firstPage, std::vector<FeedBeanData> rows, qint64 offset = 0, bool hasMore = false);

    const std::vector<TimeModel> &sections() const { return _sections; }
    RecentReadRowModel *rows() const { return m_rows; }
    bool isEmpty() const { return _sections.empty(); }
    bool hasMore() const { return m_rows->hasMore(); }
    bool isBusy() const { return m_rows->busy(); }
    qint64 offset() const { return m_rows->cursor().value_or(QString()).toLongLong(); }
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }
    void setBlankStatusValue(int status);
    // The text of the failure view after a failed read (the blank status noNetworkError, which
    // stands for any failed read here); empty otherwise.
    QString failureText() const { return _failureText; }

private:
    QCoro::Task<void> readAndFinish(bool firstPage, QPointer<EasyRefreshController> controller);

    BlankPageStatus _blankStatus = BlankPageStatus::noDataError;
    QString _failureText;
    std::vector<TimeModel> _sections;
    RecentReadRowModel *m_rows;
};
