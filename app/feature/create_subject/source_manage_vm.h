#pragma once

#include "common/net/base_response.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/create_subject/source_manage_card_view.h"
#include "model/creation/add_content_source.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcorotask.h>
#include <vector>

class AddSourceTip;

// The content sources of one topic: the list, its loading, the poll that follows the sources whose
// link check still runs, and the calls that add and delete sources. At most five sources.
class SourceManageVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText NOTIFY rebuilt)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    // Cards plus the add tile (none while nothing can be shown, none beside five sources).
    Q_PROPERTY(int tileCount READ tileCount NOTIFY rebuilt)
    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY rebuilt)
    Q_PROPERTY(bool showNoNetwork READ showNoNetwork NOTIFY rebuilt)

public:
    static constexpr int kMaxSources = 5;
    static constexpr int kPollIntervalMs = 5000;

    explicit SourceManageVM(QObject *parent = nullptr);
    ~SourceManageVM() override;

    // The topic and the manager page's flags object (an AddSourceTip; may be null).
    void start(qint64 topicId, QObject *tip);
    // The same with the topic id as decimal text, as the page hands it over.
    Q_INVOKABLE void start(const QString &topicId, QObject *tip) { start(topicId.toLongLong(), tip); }
    // Tests shorten the wait between two polls.
    void setPollInterval(int ms) { m_pollInterval = ms; }

    qint64 topicId() const { return m_topicId; }
    QString topicIdText() const { return QString::number(m_topicId); }
    int count() const { return int(values.size()); }
    int tileCount() const;
    bool isFirstLoad() const { return m_isFirstLoad; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    bool showNoNetwork() const { return m_loadFailed && values.empty(); }
    bool hadSourcesOnOpen() const { return m_hadSourcesOnOpen; }
    bool isPolling() const { return m_isPolling; }
    AddSourceTip *addSourceTip() const;

    // One card for QML; an empty one outside the list.
    Q_INVOKABLE SourceManageCardView sourceAt(int index) const;
    // The card's text under the picture, and whether it is an error (shown in red).
    static QString cardContent(const SourceData &source);
    static bool cardIsError(const SourceData &source);

    QCoro::Task<void> refresh();
    // QML only starts it; the cards and the blank page show how it went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    QCoro::Task<void> pollSources();
    void insertPendingSourceId(qint64 sourceId);

    // The two calls that change sources; both fail with a NetException, neither changes the list.
    QCoro::Task<BaseResponse<SourceData>> createSource(QString platformMapping, QString link);
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteSource(qint64 sourceId);

    // The link sheet's submission for the platform at `platformIndex` of the cached list: the error
    // to show, or nothing once the new source is listed and polled.
    QCoro::Task<std::optional<QString>> submitLink(int platformIndex, QString link);
    // QML: runs submitLink and answers `linkState` (an AddContentLinkDialogState); emits
    // sourceCreated on success.
    Q_INVOKABLE void submitLinkFor(QObject *linkState, int platformIndex, const QString &link);

    // The card's deletion after any confirmation; one request per source at a time.
    QCoro::Task<void> deleteFromCard(qint64 sourceId);
    // The card's "sourceId" text; an id that is no integer deletes nothing. QML only starts it: the
    // card leaves the list once the back end confirms.
    Q_INVOKABLE void startDeleteFromCard(const QString &sourceId);
    // The page's part once the back end confirmed a deletion.
    void onDeleted(qint64 sourceId);

    // The add tile: makes sure the platforms are known (a failure is toasted), then asks the page
    // to open the platform sheet.
    QCoro::Task<void> addSource();
    // QML only starts it and opens the sheet on openPlatformSheet.
    Q_INVOKABLE void startAddSource() { addSource(); }
    // The cached platforms for the sheet: [{name, icon, mapping, isUrl, tips, hasParams}].
    Q_INVOKABLE QVariantList platforms() const;
    Q_INVOKABLE void trackSelectPlatform(int platformIndex) const;

    void dispose() override;

    std::vector<SourceData> values;
    QList<qint64> pendingSourceIds;

Q_SIGNALS:
    void openPlatformSheet();
    void sourceCreated();

private:
    void scheduleNextPoll();
    void setShowSuccessToast(bool value);

    qint64 m_topicId = 0;
    QPointer<QObject> m_tip;
    bool m_isFirstLoad = true;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    bool m_hadSourcesOnOpen = false;
    bool m_isPolling = false;
    int m_pollInterval = kPollIntervalMs;
    QSet<qint64> m_deleting;
    QTimer m_pollTimer;
};
