/*
 * Computes the request signature and the texts it covers. createSig() chooses the body text, and
 * signRaw() joins it with the sorted query and the salt and hashes the result. NetApi::fetchReply
 * writes its query and body with the same valueText() and bodyText(), so a change to either alters
 * the signed and the sent form together.
 */
#include "common/net/request_sig_util.h"

#include "common/config/build_settings.h"

#include <QCryptographicHash>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

using nlohmann::ordered_json;

QString toText(HttpRequestType type)
{
    return type == HttpRequestType::post ? QStringLiteral("HttpRequestType.post") : QStringLiteral("HttpRequestType.get");
}

QString RequestSigUtil::valueText(const ordered_json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // dump() would turn null into the text "null", so it is refused before it gets there.
    if (value.is_null()) {
        throw SignError{QStringLiteral("a query value is null and cannot be signed")};
    }
    // Integers in decimal, booleans as true/false, anything else in its JSON text form.
    return QString::fromStdString(value.dump());
}

QByteArray RequestSigUtil::bodyText(const ordered_json &body)
{
    // An indent of -1 gives the compact form. The replace handler writes U+FFFD for invalid UTF-8,
    // where the default one would throw.
    const std::string text = body.dump(-1, ' ', /*ensure_ascii=*/false, ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

QString RequestSigUtil::_generateMd5(const QByteArray &utf8)
{
    return QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Md5).toHex());
}

QString RequestSigUtil::signRaw(const ordered_json &query, const QByteArray &bodyText)
{
    // Keys sorted by UTF-16 code units, as the back end sorts them.
    std::vector<std::pair<QString, QString>> entries;
    for (const auto &[key, value] : query.items()) {
        const QString k = QString::fromStdString(key);
        if (k == QLatin1String("sig")) {
            continue;
        }
        entries.emplace_back(k, valueText(value));
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.utf16(), a.first.utf16() + a.first.size(), b.first.utf16(),
                                            b.first.utf16() + b.first.size());
    });
    QString params;
    // Pairs are joined without a separator: {"b":1,"a":true} gives "a=trueb=1".
    for (const auto &[k, v] : entries) {
        params += k + QLatin1Char('=') + v;
    }
    const QByteArray salt = BuildSettings::string(QString::fromLatin1(SettingKeys::signSalt)).toUtf8();
    // The order is part of the signature: query text, then body text, then salt, all as UTF-8
    // bytes.
    return _generateMd5(params.toUtf8() + bodyText + salt);
}

QString RequestSigUtil::createSig(HttpRequestType requestType, const ordered_json &query, const ordered_json *body)
{
    QByteArray text;
    if (body && !body->is_null()) {
        text = bodyText(*body);
    } else if (requestType == HttpRequestType::post) {
        // The same text fetchReply sends for a POST without a body. A GET without one signs an
        // empty text.
        text = "{}";
    }
    return signRaw(query, text);
}
