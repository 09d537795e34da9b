/*
 * Fixes the record's id at construction; it cannot change later.
 */
#include "model/live/live_record.h"

LiveRecord::LiveRecord(qint64 id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}
