#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQuickItem;

// Where one built item of a positioned list lies: its top and bottom edges as fractions of the
// viewport height, measured from the viewport's top (negative above it, above 1 below it).
struct ItemPosition {
    Q_GADGET
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(double itemLeadingEdge MEMBER itemLeadingEdge)
    Q_PROPERTY(double itemTrailingEdge MEMBER itemTrailingEdge)
public:
    int index = 0;
    double itemLeadingEdge = 0;
    double itemTrailingEdge = 0;

    bool operator==(const ItemPosition &other) const
    {
        return index == other.index && itemLeadingEdge == other.itemLeadingEdge
            && itemTrailingEdge == other.itemTrailingEdge;
    }
    Q_INVOKABLE QString toString() const;
};
size_t qHash(const ItemPosition &position, size_t seed = 0);

// The positions of a list's items that are at least partly visible, in the order the list built
// them (not index order). The owner keeps it and hands it to the list.
class ItemPositionsNotifier : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE(<QtQuick / QQuickItem>)
    QML_ELEMENT
    Q_PROPERTY(QVariantList positions READ positionsValue NOTIFY positionsChanged)

public:
    explicit ItemPositionsNotifier(QObject *parent = nullptr);

    const std::vector<ItemPosition> &positions() const { return m_positions; }
    QVariantList positionsValue() const;
    void setPositions(std::vector<ItemPosition> positions);

    // The position of `index`, when it is reported.
    Q_INVOKABLE QVariant positionOf(int index) const;
    Q_INVOKABLE bool contains(int index) const;
    // The index of the last reported element (in reported order), or -1.
    Q_INVOKABLE int lastIndex() const;
    // The reported position nearest the viewport's top (the smallest leading edge; of equal ones,
    // the one reported later), or nothing when none is reported.
    Q_INVOKABLE QVariant firstVisible() const;
    // Trailing edges in reported order.
    std::vector<double> trailingEdges() const;

    // Measures the built delegates of a list view (items carrying a `rowIndex` property), keeps
    // those that are at least partly visible and publishes them. `viewportHeight` above 0. With
    // the list view given, only the delegates it has placed count (it hands them out by index).
    Q_INVOKABLE void measure(
        QQuickItem *contentItem, double contentY, double viewportHeight, QQuickItem *view = nullptr);

    // The positions of items given as (index, top, height) in content coordinates.
    static std::vector<ItemPosition> compute(
        const std::vector<std::tuple<int, double, double>> &items, double contentY, double viewportHeight);

Q_SIGNALS:
    void positionsChanged();

private:
    std::vector<ItemPosition> m_positions;
};

// The page storage of one place of the view tree (a page): what a view made there keeps, by key,
// for the next view made in the same place (a positioned list's first visible item). It lives as
// long as that place.
class PageStorageBucket : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PageStorageBucket(QObject *parent = nullptr);

    Q_INVOKABLE void writeState(const QString &key, const QVariant &value) { m_states.insert(key, value); }
    // Nothing when nothing was kept under `key`.
    Q_INVOKABLE QVariant readState(const QString &key) const { return m_states.value(key); }

private:
    QHash<QString, QVariant> m_states;
};

// Jumps the one list it is attached to (a ScrollablePositionedList) to an item.
class ItemScrollController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isAttached READ isAttached NOTIFY attachedChanged)

public:
    explicit ItemScrollController(QObject *parent = nullptr);

    bool isAttached() const { return m_list != nullptr; }
    Q_INVOKABLE void attach(QObject *list);
    Q_INVOKABLE void detach(QObject *list);
    // Shows item `index` with its top edge at `alignment` x the viewport height, without animation.
    Q_INVOKABLE void jumpTo(int index, double alignment = 0);

Q_SIGNALS:
    void attachedChanged();

private:
    QObject *m_list = nullptr;
    QMetaObject::Connection m_destroyed;
};
