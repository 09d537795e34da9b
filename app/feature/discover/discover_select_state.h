#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The choice of one category selector (the inline copy or the pinned one): the second-level chips
// of the chosen first-level category and, once a second-level category with children is chosen,
// its third-level chips. With nothing chosen the first chip of a row shows selected. Reconfigured
// for the same first-level category it keeps its choice; for another it starts with none.
class DiscoverSelectState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList secondChips READ secondChips NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList thirdChips READ thirdChips NOTIFY selectionChanged)
    Q_PROPERTY(QVariant secondId READ secondId NOTIFY selectionChanged)
    Q_PROPERTY(QVariant thirdId READ thirdId NOTIFY selectionChanged)

public:
    explicit DiscoverSelectState(QObject *parent = nullptr);

    // `tags`: the children of the first-level category `firstId`, as DiscoverSelectViewModel gives them.
    Q_INVOKABLE void configure(const QVariantList &tags, qint64 firstId);
    // Each row as [{id, name, selected}].
    QVariantList secondChips() const;
    QVariantList thirdChips() const;
    QVariant secondId() const { return m_secondId; }
    QVariant thirdId() const { return m_thirdId; }

    // A tap on a chip of the second or third row.
    Q_INVOKABLE void tapSecond(int index);
    Q_INVOKABLE void tapThird(int index);
    // Mirrors the choice made in the other copy; no callback runs.
    Q_INVOKABLE void setSelected(const QVariant &secondId, const QVariant &thirdId);

Q_SIGNALS:
    // The category whose topics the tab loads now.
    void categorySelected(qint64 id);
    // A choice made here, for the other copy.
    void choiceMade(const QVariant &secondId, const QVariant &thirdId);
    void selectionChanged();

private:
    QVariantMap chosenSecond() const;
    void choose(const QVariantMap &tag);

    QVariantList m_tags;
    qint64 m_firstId = -1;
    bool m_configured = false;
    QVariant m_secondId;
    QVariant m_thirdId;
};
