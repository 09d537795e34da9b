#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"

#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The manual-content tab: the topic's link-import tasks (section 0) and the items parsed from
// links (section 1). A poll follows the tasks still being checked and moves finished ones into the
// items. Entries are shared: the poll updates an entry in place wherever it is listed.
class SubjectManagerSourceVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText WRITE setTopicIdText NOTIFY rebuilt)
    Q_PROPERTY(int linkCount READ linkCount NOTIFY rebuilt)
    Q_PROPERTY(int contentCount READ contentCount NOTIFY rebuilt)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rebuilt)
    Q_PROPERTY(bool hasSectionHeader READ hasSectionHeader NOTIFY rebuilt)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY rebuilt)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    // Null until the first refresh ended, then whether the tab has anything to show.
    Q_PROPERTY(QVariant hasContent READ hasContent NOTIFY hasContentChanged)

public:
    using Entry = std::shared_ptr<TopicManagerContentSource>;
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

    const std::vector<Entry> &links() const { return m_links; }
    const std::vector<Entry> &contents() const { return m_contents; }
    const std::vector<Entry> &localLinks() const { return m_localLinks; }
    int linkCount() const { return int(m_links.size()); }
    int contentCount() const { return int(m_contents.size()); }
    bool isEmpty() const { return m_links.empty() && m_contents.empty(); }
    bool hasSectionHeader() const { return !m_links.empty() && !m_contents.empty(); }
    bool isFirstLoading() const { return m_isFirstLoading; }
    bool hasMore() const { return m_hasMore; }
    bool animating() const { return m_animating; }
    bool isPolling() const { return m_isPolling; }
    // Poll cycles run so far, and whether the next one is waiting (diagnostics and tests).
    int pollCycles() const { return m_pollCycles; }
    bool pollScheduled() const { return m_pollTimer.isActive(); }
    QVariant hasContent() const { return m_hasContent ? QVariant(*m_hasContent) : QVariant(); }

    // One row for QML: {url, taskId, state (0 checking, 1 success, 2 failed, 3 processing),
    // showLoading, feed (a FeedBeanData or undefined)}.
    Q_INVOKABLE QVariantMap linkAt(int row) const;
    Q_INVOKABLE QVariantMap contentAt(int row) const;

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<bool> deleteEntry(Entry entry);
    QCoro::Task<void> retryLink(Entry entry);
    void manualAddLink(Entry entry);
    void beginAnimation(bool run);

    Q_INVOKABLE void refreshDetached() { refresh(); }
    Q_INVOKABLE void loadMoreDetached() { loadMore(); }
    // A task the page has just created.
    Q_INVOKABLE void addTask(const QString &url, const QString &taskId);
    Q_INVOKABLE void retryTask(const QString &taskId);
    // A failed link, deleted without confirmation; ends with deleteFinished.
    Q_INVOKABLE void deleteLink(const QString &taskId);
    // "确认删除" for a parsed item (its row's "feedId" text): records the click and deletes; ends
    // with deleteFinished.
    Q_INVOKABLE void confirmDeleteContent(const QString &feedId);
    // A tap on a parsed item: marks it read; the item to open (a FeedBeanData).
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
    bool deleteFeedEntry(qint64 feedId);
    void dumplingLinksToContentsSources();
    void linkStateChanged();
    void scheduleNextCycle();
    Entry entryFromItem(const FeedBeanData &feed) const;
    Entry linkWithTask(const QString &taskId) const;
    static QVariantMap rowOf(const Entry &entry);

    qint64 m_topicId = 0;
    std::vector<Entry> m_links;
    std::vector<Entry> m_contents;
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
