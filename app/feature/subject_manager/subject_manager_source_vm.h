#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/subject_manager/subject_manager_source_rows.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"

#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The manual-content tab: the topic's link-import tasks (section 0) and the items parsed from
// links (section 1), each a list model. A poll follows the tasks still being checked: a task whose
// state changed redraws its row, a finished one leaves the links for the top of the items. Entries
// are shared: the poll updates an entry in place wherever it is listed.
class SubjectManagerSourceVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText WRITE setTopicIdText NOTIFY rebuilt)
    Q_PROPERTY(SubjectManagerSourceRows *linkRows READ linkRows CONSTANT)
    Q_PROPERTY(SubjectManagerSourceRows *contentRows READ contentRows CONSTANT)
    Q_PROPERTY(int linkCount READ linkCount NOTIFY rebuilt)
    Q_PROPERTY(int contentCount READ contentCount NOTIFY rebuilt)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rebuilt)
    Q_PROPERTY(bool hasSectionHeader READ hasSectionHeader NOTIFY rebuilt)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY rebuilt)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // Null until the first refresh ended, then whether the tab has anything to show.
    Q_PROPERTY(QVariant hasContent READ hasContent NOTIFY hasContentChanged)

public:
    using Entry = SubjectManagerSourceRows::Entry;
    static constexpr int kPollIntervalMs = 4000;
    // A failed task's status while its retry is under way: reads as processing.
    static constexpr qint64 kRetryingStatus = 10086;

    explicit SubjectManagerSourceVM(QObject *parent = nullptr);
    ~SubjectManagerSourceVM() override;

    qint64 topicId() const { return m_topicId; }
    void setTopicId(qint64 id) { m_topicId = id; }
    QString topicIdText() const { return QString::number(m_topicId); }
    void setTopicIdText(const QString &id) { m_topicId = id.toLongLong(); }
    // Tests shorten the poll's wait; takes effect from the next cycle.
    void setPollInterval(int ms) { m_pollInterval = ms; }

    SubjectManagerSourceRows *linkRows() const { return m_linkRows; }
    SubjectManagerSourceRows *contentRows() const { return m_contentRows; }
    const std::vector<Entry> &links() const { return m_linkRows->entries(); }
    const std::vector<Entry> &contents() const { return m_contentRows->entries(); }
    const std::vector<Entry> &localLinks() const { return m_localLinks; }
    int linkCount() const { return m_linkRows->count(); }
    int contentCount() const { return m_contentRows->count(); }
    bool isEmpty() const { return m_linkRows->isEmpty() && m_contentRows->isEmpty(); }
    bool hasSectionHeader() const { return !m_linkRows->isEmpty() && !m_contentRows->isEmpty(); }
    bool isFirstLoading() const { return m_isFirstLoading; }
    bool hasMore() const { return m_hasMore; }
    bool animating() const { return m_animating; }
    bool isPolling() const { return m_isPolling; }
    // Poll cycles run so far, and whether the next one is waiting (diagnostics and tests).
    int pollCycles() const { return m_pollCycles; }
    bool pollScheduled() const { return m_pollTimer.isActive(); }
    QVariant hasContent() const { return m_hasContent ? QVariant(*m_hasContent) : QVariant(); }

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<bool> deleteEntry(Entry entry);
    QCoro::Task<void> retryLink(Entry entry);
    void manualAddLink(Entry entry);
    void beginAnimation(bool run);

    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    Q_INVOKABLE void startLoadMore() { loadMore(); }
    // A task the page has just created.
    Q_INVOKABLE void addTask(const QString &url, const QString &taskId);
    Q_INVOKABLE void retryTask(const QString &taskId);
    // A failed link, deleted without confirmation; ends with deleteFinished.
    Q_INVOKABLE void deleteLink(const QString &taskId);
    // "确认删除" for a parsed item (its row's "feedId" text): records the click and deletes; ends
    // with deleteFinished.
    Q_INVOKABLE void confirmDeleteContent(const QString &feedId);
    // A tap on a parsed item: counts the read and marks the item read; the item to open (its
    // LiveFeed).
    Q_INVOKABLE QVariant tapContent(int row);

    Q_INVOKABLE bool doNotShowTipBanner() const;
    Q_INVOKABLE void setLocalBannerNotShowAnymore();
    void dispose() override;

signals:
    void animatingChanged();
    void hasContentChanged();
    void deleteFinished(bool deleted);

private:
    QCoro::Task<void> loadLinks();
    QCoro::Task<void> pollCycle();
    QCoro::Task<void> deleteAndReport(Entry entry, bool track);
    void dumplingLinksToContentsSources();
    void linkStateChanged();
    void scheduleNextCycle();
    Entry entryFromItem(const FeedBeanData &feed) const;
    Entry linkWithTask(const QString &taskId) const;

    qint64 m_topicId = 0;
    SubjectManagerSourceRows *m_linkRows;
    SubjectManagerSourceRows *m_contentRows;
    std::vector<Entry> m_localLinks;
    std::optional<QString> m_cursor;
    bool m_hasMore = false;
    bool m_isRequesting = false;
    bool m_isFirstLoading = true;
    bool m_isDeleting = false;
    bool m_isPolling = true;
    bool m_animating = false;
    std::optional<bool> m_hasContent;
    int m_pollInterval = kPollIntervalMs;
    int m_pollCycles = 0;
    QTimer m_pollTimer;
};
