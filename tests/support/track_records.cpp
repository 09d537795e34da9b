/*
 * Turns the uploads a fake back end received back into analytics records. For each upload to the
 * tracking path, the multipart body is split, its "message" part is decoded and the records are
 * joined in arrival order; the event texts are built from that list. Broken framing gives an empty
 * list, so a damaged upload shows up in a test as missing records.
 */
#include "track_records.h"

#include "common/track/track_net_api.h"

namespace TestSupport {

QList<FormPart> parseMultipart(const FakeBackend::Received &request)
{
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) {
        return {};
    }
    // Everything after "boundary=" is taken as it stands, so the boundary has to be the header's
    // last parameter and unquoted.
    const QByteArray delimiter = "--" + type.mid(at + 9);
    QList<FormPart> parts;
    QByteArray body = request.body;
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith(delimiter + "--\r\n")) {
        return {};
    }
    // Drops the closing delimiter with its "--" and CRLF (4 bytes); the CRLF that ends the last
    // part stays.
    body.chop(delimiter.size() + 4);
    qsizetype pos = delimiter.size() + 2;
    while (pos < body.size()) {
        qsizetype next = body.indexOf("\r\n" + delimiter + "\r\n", pos);
        if (next < 0) {
            next = body.size() - 2; // the last part ends with CRLF before the closing delimiter
        }
        const QByteArray chunk = body.mid(pos, next - pos);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        parts.append({ chunk.left(split), chunk.mid(split + 4) });
        // Steps over CRLF, delimiter and CRLF. After the last part this lands past the end and
        // stops the loop.
        pos = next + 2 + delimiter.size() + 2;
    }
    return parts;
}

std::vector<rawlog::Log> decodeRecords(const QByteArray &bytes, QList<int> *lengths)
{
    std::vector<rawlog::Log> out;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        quint32 length = 0;
        int shift = 0;
        uchar b = 0;
        // The length is a varint: seven bits a byte, lowest first, the high bit meaning more
        // follow. AC 02 gives 44 + (2 << 7) = 300. A sixth byte is refused.
        do {
            if (pos >= bytes.size() || shift > 28) {
                return {};
            }
            b = uchar(bytes[pos++]);
            length |= quint32(b & 0x7F) << shift;
            shift += 7;
        } while (b & 0x80);
        // One bad record discards those decoded before it, though `lengths` keeps the entries
        // already added.
        if (pos + length > bytes.size()) {
            return {};
        }
        rawlog::Log log;
        if (!log.ParseFromArray(bytes.constData() + pos, int(length))) {
            return {};
        }
        if (lengths) {
            lengths->append(int(length));
        }
        out.push_back(log);
        pos += length;
    }
    return out;
}

std::vector<rawlog::Log> recordsOf(const FakeBackend::Received &upload)
{
    for (const FormPart &part : parseMultipart(upload)) {
        if (part.headers.contains(R"(name="message")")) {
            return decodeRecords(part.content);
        }
    }
    return {};
}

std::vector<rawlog::Log> analyticsRecords(const FakeBackend &server)
{
    std::vector<rawlog::Log> out;
    for (const FakeBackend::Received &upload : server.requestsTo(QString::fromLatin1(TrackNetAPI::kPath))) {
        const std::vector<rawlog::Log> records = recordsOf(upload);
        out.insert(out.end(), records.begin(), records.end());
    }
    return out;
}

QStringList analyticsEvents(const FakeBackend &server)
{
    QStringList out;
    for (const rawlog::Log &log : analyticsRecords(server)) {
        // Records with neither a page view nor a click are left out, so this list can be shorter
        // than analyticsRecords().
        if (log.has_pageviewmeta()) {
            out << QStringLiteral("page %1").arg(int(log.pageviewmeta().pageenum()));
        } else if (log.has_clickmeta()) {
            const rawlog::ClickMeta &click = log.clickmeta();
            out << (click.has_eventpage()
                    ? QStringLiteral("click %1 on %2").arg(int(click.clickposition())).arg(int(click.eventpage()))
                    : QStringLiteral("click %1").arg(int(click.clickposition())));
        }
    }
    return out;
}

} // namespace TestSupport
