/*
 * Turns the geometry of a list's delegates into visible positions and passes jumps on to the list.
 * A measurement collects the placed delegates, converts them to viewport fractions, sorts them
 * from top to bottom and publishes the result only when it differs from the last one; the lookups
 * read that stored result. The controller is separate: it holds a bare pointer to one list, kept
 * valid by watching for the list's destruction, and calls the list by method name.
 */
#include "common/widgets/position_list/item_position.h"

#include "common/utils/log.h"

#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <tuple>

QString ItemPosition::toString() const
{
    return QStringLiteral("ItemPosition(index: %1, itemLeadingEdge: %2, itemTrailingEdge: %3)")
        .arg(index)
        .arg(itemLeadingEdge)
        .arg(itemTrailingEdge);
}

// Mixes the same three fields that operator== compares, so equal positions hash alike.
size_t qHash(const ItemPosition &position, size_t seed)
{
    const size_t h = 31 * (31 * (7 + ::qHash(position.index)) + ::qHash(position.itemLeadingEdge))
        + ::qHash(position.itemTrailingEdge);
    return h ^ seed;
}

ItemPositionsNotifier::ItemPositionsNotifier(QObject *parent)
    : QObject(parent)
{
}

QVariantList ItemPositionsNotifier::positionsValue() const
{
    QVariantList out;
    for (const ItemPosition &p : m_positions) {
        out << QVariant::fromValue(p);
    }
    return out;
}

void ItemPositionsNotifier::setPositions(std::vector<ItemPosition> positions)
{
    // The comparison is exact and includes the order. Measuring again without a change therefore
    // emits nothing, and bindings on the positions are not run again.
    if (positions == m_positions) {
        return;
    }
    m_positions = std::move(positions);
    Q_EMIT positionsChanged();
}

// An invalid QVariant means the index is not reported; contains() relies on that.
QVariant ItemPositionsNotifier::positionOf(int index) const
{
    for (const ItemPosition &p : m_positions) {
        if (p.index == index) {
            return QVariant::fromValue(p);
        }
    }
    return {};
}

bool ItemPositionsNotifier::contains(int index) const
{
    return positionOf(index).isValid();
}

int ItemPositionsNotifier::lastIndex() const
{
    return m_positions.empty() ? -1 : m_positions.back().index;
}

QVariant ItemPositionsNotifier::firstVisible() const
{
    const ItemPosition *first = nullptr;
    for (const ItemPosition &p : m_positions) {
        // The <= lets a later row win a tie, as when a row of no height shares its top edge with
        // the row after it.
        if (!first || p.itemLeadingEdge <= first->itemLeadingEdge) {
            first = &p;
        }
    }
    return first ? QVariant::fromValue(*first) : QVariant();
}

PageStorageBucket::PageStorageBucket(QObject *parent)
    : QObject(parent)
{
}

std::vector<double> ItemPositionsNotifier::trailingEdges() const
{
    std::vector<double> out;
    for (const ItemPosition &p : m_positions) {
        out.push_back(p.itemTrailingEdge);
    }
    return out;
}

std::vector<ItemPosition> ItemPositionsNotifier::compute(
    const std::vector<std::tuple<int, double, double>> &items, double contentY, double viewportHeight)
{
    std::vector<ItemPosition> out;
    // Guards the divisions below; a list without height reports no rows.
    if (viewportHeight <= 0) {
        return out;
    }
    // Reported top to bottom: the list view builds and recycles its delegates in no fixed order,
    // and the callers read the last element as the lowest row on screen.
    std::vector<std::tuple<int, double, double>> sorted = items;
    std::sort(
        sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return std::get<1>(a) < std::get<1>(b); });
    for (const auto &[index, top, height] : sorted) {
        const double offset = top - contentY;
        ItemPosition p;
        p.index = index;
        // Edges are rounded to whole units before the division. With contentY 100 and a viewport
        // of 600, a row at 50 of height 100 runs from -50 to 50, so its edges are about -0.083 and
        // 0.083.
        p.itemLeadingEdge = std::round(offset) / viewportHeight;
        p.itemTrailingEdge = std::round(offset + height) / viewportHeight;
        // Both bounds are strict: a row that ends exactly at the viewport's top or begins exactly
        // at its bottom is left out. After the rounding, a row with just 0.4 of a unit showing at
        // the top is left out too.
        if (p.itemLeadingEdge < 1 && p.itemTrailingEdge > 0) {
            out.push_back(p);
        }
    }
    return out;
}

void ItemPositionsNotifier::measure(QQuickItem *contentItem, double contentY, double viewportHeight, QQuickItem *view)
{
    // Without a content item the former positions stay, whereas a viewport without height
    // publishes an empty list through compute().
    if (!contentItem) {
        return;
    }
    std::vector<std::tuple<int, double, double>> items;
    for (QQuickItem *child : contentItem->childItems()) {
        // Children that carry no such property give an invalid QVariant and are skipped, so other
        // items in the content do not count as rows.
        const QVariant index = child->property("rowIndex");
        // Delegates being recycled or released are hidden; they are not on screen.
        if (!index.isValid() || !child->isVisible() || index.toInt() < 0) {
            continue;
        }
        // A delegate made ahead of need (beyond the viewport) sits at the top until the view takes
        // it in and places it; until then the view does not hand it out for its index.
        if (view) {
            // Starts as null so that a call that does not go through leaves the delegate unplaced,
            // and it is skipped.
            QQuickItem *placed = nullptr;
            QMetaObject::invokeMethod(
                view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, placed), Q_ARG(int, index.toInt()));
            if (placed != child) {
                continue;
            }
        }
        items.emplace_back(index.toInt(), child->y(), child->height());
    }
    setPositions(compute(items, contentY, viewportHeight));
}

ItemScrollController::ItemScrollController(QObject *parent)
    : QObject(parent)
{
}

void ItemScrollController::attach(QObject *list)
{
    if (m_list == list) {
        return;
    }
    // Must come before the new list is stored: otherwise the old list's destruction would later
    // clear the pointer to the new one.
    disconnect(m_destroyed);
    m_list = list;
    if (list) {
        // The pointer is a bare one, so it has to be cleared here, or isAttached() would stay true
        // and jumpTo() would call into a deleted object.
        m_destroyed = connect(list, &QObject::destroyed, this, [this] {
            m_list = nullptr;
            Q_EMIT attachedChanged();
        });
    }
    Q_EMIT attachedChanged();
}

void ItemScrollController::detach(QObject *list)
{
    // Only the attached list can detach itself. When a new view has attached before the old one
    // lets go, the old one's late call changes nothing.
    if (m_list == list && list) {
        disconnect(m_destroyed);
        m_list = nullptr;
        Q_EMIT attachedChanged();
    }
}

void ItemScrollController::jumpTo(int index, double alignment)
{
    if (!m_list) {
        qCWarning(lcApp) << "positioned list: jump without a list";
        return;
    }
    // The call is matched by name and argument types, so the list needs a jumpTo taking two
    // QVariants, which is what a QML function with untyped parameters offers.
    QMetaObject::invokeMethod(m_list, "jumpTo", Q_ARG(QVariant, index), Q_ARG(QVariant, alignment));
}
