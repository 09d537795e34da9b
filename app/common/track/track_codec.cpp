/*
 * Turns protobuf messages into binary, into JSON keyed by field number and into readable text, and
 * reads the JSON back into a rawlog::Log. The JSON and text forms walk a message through its
 * descriptor and reflection, so a new field of a supported kind needs no change here. toJson and
 * valueToJson call each other for nested messages, as do fromJson and setValue, and dump calls
 * itself. String, bool, int32, int64, enum and message fields are supported; in JSON, a set field
 * of another kind raises TrackCodecError.
 */
#include "common/track/track_codec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using nlohmann::ordered_json;

namespace {

// Sorts because declaration order may differ from number order; the output then does not depend on
// how the fields are arranged in the schema. The pointers belong to the descriptor and must not be
// deleted.
std::vector<const FieldDescriptor *> fieldsByNumber(const Descriptor *d)
{
    std::vector<const FieldDescriptor *> fields;
    fields.reserve(d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        fields.push_back(d->field(i));
    }
    std::sort(fields.begin(), fields.end(), [](auto *a, auto *b) { return a->number() < b->number(); });
    return fields;
}

// Repeated fields have no presence, and HasField must not be called on them, so their size
// decides. A field without explicit presence counts as unset while it holds its default, so a 0 or
// an empty string is then left out.
bool isSet(const Message &m, const FieldDescriptor *f)
{
    const Reflection *r = m.GetReflection();
    return f->is_repeated() ? r->FieldSize(m, f) > 0 : r->HasField(m, f);
}

ordered_json toJson(const Message &m);

ordered_json valueToJson(const Message &m, const FieldDescriptor *f, int index)
{
    const Reflection *r = m.GetReflection();
    // An index of -1 marks a singular field; 0 and above pick an element of a repeated one. The
    // two need different reflection getters.
    const bool rep = index >= 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
        return rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
    case FieldDescriptor::CPPTYPE_BOOL:
        return rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f);
    case FieldDescriptor::CPPTYPE_INT32:
        return rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
    case FieldDescriptor::CPPTYPE_INT64:
        // Written as text because many JSON readers hold numbers as doubles, which are exact only
        // up to 2^53: 9007199254740993 would come back as 9007199254740992.
        return std::to_string(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
    case FieldDescriptor::CPPTYPE_ENUM:
        // Written as the number, which is the form setValue expects back.
        return rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return toJson(rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
    default:
        throw TrackCodecError { QStringLiteral("unsupported field type") };
    }
}

// A message with field 1 = "a" and repeated int32 field 3 = 4, 5 gives {"1":"a","3":[4,5]}.
// ordered_json keeps insertion order, so the sorting by number survives.
ordered_json toJson(const Message &m)
{
    ordered_json out = ordered_json::object();
    for (const FieldDescriptor *f : fieldsByNumber(m.GetDescriptor())) {
        if (!isSet(m, f)) {
            continue;
        }
        const std::string key = std::to_string(f->number());
        if (f->is_repeated()) {
            ordered_json list = ordered_json::array();
            for (int i = 0; i < m.GetReflection()->FieldSize(m, f); ++i) {
                list.push_back(valueToJson(m, f, i));
            }
            out[key] = std::move(list);
        } else {
            out[key] = valueToJson(m, f, -1);
        }
    }
    return out;
}

// Marked noreturn so that callers can use it as the end of a branch without a return after it.
[[noreturn]] void wrongKind(const FieldDescriptor *f)
{
    throw TrackCodecError { QStringLiteral("field %1 (%2) has a value of the wrong kind")
                                .arg(f->number())
                                .arg(QString::fromStdString(f->name())) };
}

void fromJson(Message *m, const ordered_json &json);

void setValue(Message *m, const FieldDescriptor *f, const ordered_json &v)
{
    const Reflection *r = m->GetReflection();
    // A repeated field gets one more element per call, a singular one is overwritten.
    const bool rep = f->is_repeated();
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
        if (!v.is_string()) {
            wrongKind(f);
        }
        rep ? r->AddString(m, f, v.get<std::string>()) : r->SetString(m, f, v.get<std::string>());
        return;
    case FieldDescriptor::CPPTYPE_BOOL:
        if (!v.is_boolean()) {
            wrongKind(f);
        }
        rep ? r->AddBool(m, f, v.get<bool>()) : r->SetBool(m, f, v.get<bool>());
        return;
    case FieldDescriptor::CPPTYPE_INT32: {
        // The range is checked in 64 bits before the cast, so 2147483648 is refused instead of
        // wrapping to a negative number. A fraction such as 3.0 is no integer here and is refused
        // too.
        if (!v.is_number_integer() || v.get<qint64>() < INT32_MIN || v.get<qint64>() > INT32_MAX) {
            wrongKind(f);
        }
        const auto n = static_cast<qint32>(v.get<qint64>());
        rep ? r->AddInt32(m, f, n) : r->SetInt32(m, f, n);
        return;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
        qint64 n = 0;
        // Text is the form valueToJson writes; a plain JSON integer is accepted as well.
        if (v.is_string()) {
            bool ok = false;
            n = QString::fromStdString(v.get<std::string>()).toLongLong(&ok);
            if (!ok) {
                wrongKind(f);
            }
        } else if (v.is_number_integer()) {
            n = v.get<qint64>();
        } else {
            wrongKind(f);
        }
        rep ? r->AddInt64(m, f, n) : r->SetInt64(m, f, n);
        return;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
        if (!v.is_number_integer()) {
            wrongKind(f);
        }
        const qint64 n = v.get<qint64>();
        // The range test must come first, since the cast to int could otherwise turn a large
        // number into a known enum value.
        if (n < INT32_MIN || n > INT32_MAX || !f->enum_type()->FindValueByNumber(static_cast<int>(n))) {
            throw TrackCodecError { QStringLiteral("field %1: %2 is no value of %3")
                                        .arg(f->number())
                                        .arg(n)
                                        .arg(QString::fromStdString(f->enum_type()->name())) };
        }
        rep ? r->AddEnumValue(m, f, static_cast<int>(n)) : r->SetEnumValue(m, f, static_cast<int>(n));
        return;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        if (!v.is_object()) {
            wrongKind(f);
        }
        // The nested message is created before it is filled, so an empty object {} still marks a
        // singular field as present.
        fromJson(rep ? r->AddMessage(m, f) : r->MutableMessage(m, f), v);
        return;
    default:
        wrongKind(f);
    }
}

void fromJson(Message *m, const ordered_json &json)
{
    if (!json.is_object()) {
        throw TrackCodecError { QStringLiteral("a message must be a JSON object") };
    }
    const Descriptor *d = m->GetDescriptor();
    for (const auto &[key, value] : json.items()) {
        bool ok = false;
        const int number = QString::fromStdString(key).toInt(&ok);
        const FieldDescriptor *f = ok ? d->FindFieldByNumber(number) : nullptr;
        // Keys that are not numbers, or are numbers the message does not know, are skipped, so
        // JSON with additional fields can still be read. A known field with a null value is
        // refused, because null matches none of the kinds.
        if (!f) {
            continue;
        }
        if (f->is_repeated()) {
            if (!value.is_array()) {
                wrongKind(f);
            }
            // Elements are appended to what the message already holds, so the caller should start
            // from an empty one, as logFromJson does.
            for (const auto &element : value) {
                setValue(m, f, element);
            }
        } else {
            setValue(m, f, value);
        }
    }
}

QString valueText(const Message &m, const FieldDescriptor *f, int index)
{
    const Reflection *r = m.GetReflection();
    const bool rep = index >= 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
        return QString::fromStdString(rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f));
    case FieldDescriptor::CPPTYPE_BOOL:
        return (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? QStringLiteral("true")
                                                                          : QStringLiteral("false");
    case FieldDescriptor::CPPTYPE_INT32:
        return QString::number(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
    case FieldDescriptor::CPPTYPE_INT64:
        return QString::number(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
    case FieldDescriptor::CPPTYPE_ENUM:
        // Shows the enum's name, unlike the JSON form, because this text is meant for people.
        return QString::fromStdString((rep ? r->GetRepeatedEnum(m, f, index) : r->GetEnum(m, f))->name());
    default:
        // An unsupported kind gives empty text rather than an exception, so a dump still
        // completes.
        return {};
    }
}

void dump(const Message &m, const QString &indent, QString &out)
{
    const Reflection *r = m.GetReflection();
    for (const FieldDescriptor *f : fieldsByNumber(m.GetDescriptor())) {
        if (!isSet(m, f)) {
            continue;
        }
        const QString name = QString::fromStdString(f->name());
        const int count = f->is_repeated() ? r->FieldSize(m, f) : 1;
        // A repeated field prints its name once per element. A message field a holding b = 3 gives
        // the lines "a: {", "  b: 3" and "}"; each level indents by two more spaces. Strings are
        // not escaped, so a line break inside one shows as it is.
        for (int i = 0; i < count; ++i) {
            const int index = f->is_repeated() ? i : -1;
            if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
                out += indent + name + QStringLiteral(": {\n");
                dump(index >= 0 ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f),
                    indent + QStringLiteral("  "), out);
                out += indent + QStringLiteral("}\n");
            } else {
                out += indent + name + QStringLiteral(": ") + valueText(m, f, index) + QLatin1Char('\n');
            }
        }
    }
}

} // namespace

namespace TrackCodec {

QByteArray writeToBuffer(const Message &message)
{
    std::string bytes;
    message.SerializeToString(&bytes);
    // The length is passed explicitly because the binary form may contain zero bytes, which would
    // otherwise end the copy early.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString writeToJson(const Message &message)
{
    // Indent -1 puts everything on one line. Bytes that are not valid UTF-8 are replaced; the
    // default handler would throw on them.
    return QString::fromStdString(toJson(message).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

rawlog::Log logFromJson(const QString &text)
{
    ordered_json json;
    try {
        json = ordered_json::parse(text.toStdString());
    } catch (const ordered_json::exception &e) {
        // Rethrown as the type that fromJson raises too, so a caller can catch syntax errors and
        // wrong values alike.
        throw TrackCodecError { QString::fromUtf8(e.what()) };
    }
    rawlog::Log log;
    // May throw halfway; the partly filled log is then dropped and does not reach the caller.
    fromJson(&log, json);
    return log;
}

QString toDebugString(const Message &message)
{
    QString out;
    dump(message, QString(), out);
    return out;
}

// Base-128 encoding, lowest seven bits first, with the top bit set on each byte but the last. For
// 300 the loop emits 0xAC (0x2C with 0x80) and leaves 2, so the result is AC 02. Zero gives a
// single 0x00 byte, and the largest quint32 takes five.
QByteArray varint(quint32 value)
{
    QByteArray out;
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
    return out;
}

} // namespace TrackCodec
