#pragma once

#include "common/widgets/exposure/qz_track_element_report.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The exposure report of one result tab. The composite tab ("综合", tab 0) sends its topics and
// its contents as two events of the search-result view, types "1" and "2", each only when it has
// ids; the topic and content tabs send one event of their own view.
class SearchResultReporter : public QObject, public QZTrackElementReport
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab MEMBER m_tab NOTIFY tabChanged)

public:
    explicit SearchResultReporter(QObject *parent = nullptr);
    ~SearchResultReporter() override;

    Q_INVOKABLE void addTopic(const QVariant &id);
    Q_INVOKABLE void addFeed(const QVariant &id);
    Q_INVOKABLE void report(bool checkCount = false) { reportElement(checkCount); }

    QStringList topicIds;
    QStringList feedIds;

Q_SIGNALS:
    void tabChanged();

protected:
    void sendRequestReport() override;

private:
    void add(QStringList *own, const QVariant &id);
    int m_tab = 0;
};
