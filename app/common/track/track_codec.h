#pragma once

#include "common/track/track_log.pb.h"

#include <QByteArray>
#include <QString>
#include <google/protobuf/generated_enum_reflection.h>
#include <optional>

namespace rawlog = com::zorvan::lumoproto::rawlog;

// Text that cannot be read back into a record.
struct TrackCodecError {
    QString message;
};

// The three forms of an analytics record: the wire bytes that are uploaded, the field-number JSON
// kept in the file of unsent records, and the readable dump of the debug data and error log.
namespace TrackCodec {

QByteArray writeToBuffer(const google::protobuf::Message &message);

// {"<field number>": value, ...} in ascending number, compact; int64 values as decimal strings.
QString writeToJson(const google::protobuf::Message &message);

// Fills a new Log from field-number JSON; throws TrackCodecError on malformed text, a value of
// the wrong kind or an enum number the schema does not have. Unknown field numbers are skipped.
rawlog::Log logFromJson(const QString &text);

// One "name: value" line per set field, nested messages in braces indented by two spaces.
QString toDebugString(const google::protobuf::Message &message);

// The length prefix of a record in an upload body: an unsigned varint of at most 32 bits.
QByteArray varint(quint32 value);

} // namespace TrackCodec

// The schema value with number `n`, or nothing when the enum has none.
template <typename E> std::optional<E> valueOf(int n)
{
    const auto *value = google::protobuf::GetEnumDescriptor<E>()->FindValueByNumber(n);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<E>(value->number());
}

// The name of a schema value ("P_SUBSCRIBE").
template <typename E> QString valueName(E value)
{
    const auto *v = google::protobuf::GetEnumDescriptor<E>()->FindValueByNumber(static_cast<int>(value));
    return v ? QString::fromStdString(v->name()) : QString();
}

// A program enum member mapped onto the schema enum by number; throws TrackCodecError when the
// schema has no such number (nothing is sent then).
template <typename E, typename ProgramEnum> E toSchema(ProgramEnum member)
{
    const int n = static_cast<int>(member);
    const auto value = valueOf<E>(n);
    if (!value) {
        throw TrackCodecError { QStringLiteral("no schema value %1 in %2")
                                    .arg(n)
                                    .arg(QString::fromStdString(google::protobuf::GetEnumDescriptor<E>()->name())) };
    }
    return *value;
}
