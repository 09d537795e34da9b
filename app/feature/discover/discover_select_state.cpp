/*
 * Keeps the chosen second- and third-level category under one first-level id and derives both chip
 * rows from the tag tree given to configure. The rows are not stored but computed from m_tags and
 * the two ids, so a change to these must be followed by selectionChanged. A tap goes through
 * choose, which records the click and emits categorySelected, and then stores the id and emits
 * choiceMade and selectionChanged. setSelected changes the choice without a click or the other two
 * signals.
 */
#include "feature/discover/discover_select_state.h"

#include "common/track/discover_track_util.h"
#include "feature/discover/discover_track.h"

namespace {
QVariantList chipsOf(const QVariantList &tags, const QVariant &selectedId)
{
    QVariantList chips;
    for (int i = 0; i < tags.size(); ++i) {
        const QVariantMap tag = tags[i].toMap();
        QVariantMap chip;
        chip.insert(QStringLiteral("id"), tag.value(QStringLiteral("id")));
        chip.insert(QStringLiteral("name"), tag.value(QStringLiteral("name")).toString());
        // An invalid selectedId means nothing was chosen yet, so the first chip is marked. With
        // ids 5 and 8 and selection 8 only the second is marked; a valid id found in no tag marks
        // none.
        const bool selected
            = selectedId.isValid() ? tag.value(QStringLiteral("id")).toLongLong() == selectedId.toLongLong() : i == 0;
        chip.insert(QStringLiteral("selected"), selected);
        chips.append(chip);
    }
    return chips;
}
} // namespace

DiscoverSelectState::DiscoverSelectState(QObject *parent)
    : QObject(parent)
{
}

void DiscoverSelectState::configure(const QVariantList &tags, qint64 firstId)
{
    // The same first id keeps the choice even when the tags are replaced; another id, or the first
    // call, resets both levels.
    const bool same = m_configured && firstId == m_firstId;
    m_tags = tags;
    m_firstId = firstId;
    m_configured = true;
    if (!same) {
        m_secondId = QVariant();
        m_thirdId = QVariant();
    }
    Q_EMIT selectionChanged();
}

QVariantMap DiscoverSelectState::chosenSecond() const
{
    if (!m_secondId.isValid()) {
        return {};
    }
    for (const QVariant &value : m_tags) {
        const QVariantMap tag = value.toMap();
        if (tag.value(QStringLiteral("id")).toLongLong() == m_secondId.toLongLong()) {
            return tag;
        }
    }
    return {};
}

QVariantList DiscoverSelectState::secondChips() const
{
    return chipsOf(m_tags, m_secondId);
}

QVariantList DiscoverSelectState::thirdChips() const
{
    // Without a stored second choice chosenSecond is an empty map, so this row is empty although
    // the second row marks its first chip.
    return chipsOf(chosenSecond().value(QStringLiteral("children")).toList(), m_thirdId);
}

void DiscoverSelectState::choose(const QVariantMap &tag)
{
    DiscoverTrackUtil::get().setReferId(tag.value(QStringLiteral("referId")).toString());
    TrackManager::ClickArgs args;
    // Read back after setReferId above, so the click carries the refer id of the tag just tapped.
    args.referId = DiscoverTrackUtil::get().referId();
    args.page = TrackPage::allTopics;
    DiscoverTrack::click(TrackClick::filter, args);
    Q_EMIT categorySelected(tag.value(QStringLiteral("id")).toLongLong());
}

void DiscoverSelectState::tapSecond(int index)
{
    if (index < 0 || index >= m_tags.size()) {
        return;
    }
    const QVariantMap tag = m_tags[index].toMap();
    // Runs before the id is stored, so a directly connected receiver of categorySelected still
    // sees the earlier selection.
    choose(tag);
    m_secondId = tag.value(QStringLiteral("id"));
    // The old third choice belonged to the children of the previous second tag; dropping it marks
    // the first child of the new one.
    m_thirdId = QVariant();
    Q_EMIT choiceMade(m_secondId, m_thirdId);
    Q_EMIT selectionChanged();
}

void DiscoverSelectState::tapThird(int index)
{
    const QVariantList children = chosenSecond().value(QStringLiteral("children")).toList();
    if (index < 0 || index >= children.size()) {
        return;
    }
    const QVariantMap tag = children[index].toMap();
    choose(tag);
    m_thirdId = tag.value(QStringLiteral("id"));
    Q_EMIT choiceMade(m_secondId, m_thirdId);
    Q_EMIT selectionChanged();
}

void DiscoverSelectState::setSelected(const QVariant &secondId, const QVariant &thirdId)
{
    // A null value becomes an invalid QVariant, because the readers test isValid and a valid but
    // null one would be compared as id 0.
    m_secondId = secondId.isNull() ? QVariant() : secondId;
    m_thirdId = thirdId.isNull() ? QVariant() : thirdId;
    Q_EMIT selectionChanged();
}
