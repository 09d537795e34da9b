#pragma once

#include "common/base/base_view_model.h"
#include "common/base/blank_page_status.h"
#include "model/feed/feed_bean_data.h"

#include "feature/account/account_rows_model.h"
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// One day of the read history.
struct TimeModel {
    QString title; // "今天", "昨天", "3月5日", "2024年3月5日": the key rows are grouped by
    qint64 time = 0; // seconds: the read time of the row that opened the section
    std::vector<FeedBeanData> feeds; // in history order (most recently read first)
};

// The sections flattened for the list: each section's header row, then its feeds.
class RecentReadRowModel : public AccountRowsModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by RecentReadListVM")

public:
    enum Role {
        IsHeaderRole = Qt::UserRole, // the row is a section's day header
        SectionTitleRole, // the day title of the row's section
    };

    RecentReadRowModel(std::vector<TimeModel> *sections, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The day title of the section that row `row` belongs to ("" outside the list).
    Q_INVOKABLE QString sectionTitleAt(int row) const;
    // The feed shown on row `row`; null for a header or outside the list.
    FeedBeanData *feedAt(int row) const;

private:
    // (section, feed index or -1 for the header) of a flat row.
    std::pair<int, int> locate(int row) const;

    std::vector<TimeModel> *m_sections;
};

// The recent reads: the local read history, 20 rows a page, grouped into day sections, newest first.
// Nothing is fetched from the network. One read at a time; a read asked for meanwhile does nothing.
class RecentReadListVM : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(RecentReadRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(int blankStatus READ blankStatusValue WRITE setBlankStatusValue NOTIFY changed)

public:
    static constexpr int kPageSize = 20;

    explicit RecentReadListVM(QObject *parent = nullptr);

    // The first page (true, from offset 0) or the next one.
    QCoro::Task<void> getList(bool firstPage);
    // Removes the feed from every section; a section left empty keeps its header.
    Q_INVOKABLE void deleteFeed(qint64 feedId);
    // A tap on the feed of row `row`: one more read, read here; returns the record to open
    // (undefined for a header).
    Q_INVOKABLE QVariant tapFeed(int row);

    // The page's first read (the blank view shows loading until it ends) and its load-more, each
    // ending the list's header or footer with the current has-more.
    Q_INVOKABLE void beginLoad(EasyRefreshController *controller);
    Q_INVOKABLE void load(EasyRefreshController *controller);

    // Groups `rows` into the sections (emptied first for a first page). A row without a content type
    // ends the grouping of its page.
    void configureList(bool firstPage, std::vector<FeedBeanData> rows);

    const std::vector<TimeModel> &sections() const { return _sections; }
    RecentReadRowModel *rows() const { return m_rows; }
    bool isEmpty() const { return _sections.empty(); }
    bool hasMore() const { return _hasMore; }
    bool isBusy() const { return _isBusy; }
    qint64 offset() const { return _offset; }
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }
    void setBlankStatusValue(int status);

private:
    QCoro::Task<void> readAndFinish(bool firstPage, QPointer<EasyRefreshController> controller);

    bool _isBusy = false;
    bool _hasMore = true;
    qint64 _offset = 0;
    BlankPageStatus _blankStatus = BlankPageStatus::noDataError;
    std::vector<TimeModel> _sections;
    RecentReadRowModel *m_rows;
};
