/*
 * Masks credentials and session values in a page address before it is logged. The three-argument
 * redactedAddress drops the user-info, passes the query and a fragment with pairs through
 * redactPairs, then searches the whole text for the token. The one-argument form takes the token
 * and user id from UserModel and calls it.
 */
#include "feature/web/web_log_redaction.h"

#include "common/session/user_model.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

bool isCredentialKey(const QString &key)
{
    static const QStringList keys { QStringLiteral("token"), QStringLiteral("uid"), QStringLiteral("access_token"),
        QStringLiteral("accesstoken"), QStringLiteral("authorization"), QStringLiteral("password"),
        QStringLiteral("passwd"), QStringLiteral("sig"), QStringLiteral("userid"), QStringLiteral("user_id") };
    return keys.contains(key.toLower());
}

// Masks the values of a "k=v&k=v" text; the keys and their order stay.
QString redactPairs(const QString &text, const QString &token, const QString &uid)
{
    QUrlQuery query(text);
    auto items = query.queryItems(QUrl::FullyDecoded);
    bool changed = false;
    for (auto &item : items) {
        // Values are compared decoded, so a percent-encoded token still matches; an empty token or
        // uid matches nothing.
        const bool secretValue = (!token.isEmpty() && item.second == token) || (!uid.isEmpty() && item.second == uid);
        // With "uid=7&page=2" the key alone decides, giving "uid=***&page=2"; an empty value stays
        // empty.
        if (!item.second.isEmpty() && (isCredentialKey(item.first) || secretValue)) {
            item.second = QString::fromLatin1(WebLogRedaction::kMask);
            changed = true;
        }
    }
    // Text without a masked value goes back as it came, not re-encoded.
    if (!changed) {
        return text;
    }
    QUrlQuery out;
    out.setQueryItems(items);
    return out.toString(QUrl::FullyEncoded);
}

} // namespace

QString WebLogRedaction::redactedAddress(const QString &url, const QString &token, const QString &uid)
{
    QUrl address(url);
    if (!address.isValid() || url.isEmpty()) {
        return QStringLiteral("<address>");
    }
    address.setUserInfo(QString());
    if (address.hasQuery()) {
        address.setQuery(redactPairs(address.query(QUrl::FullyEncoded), token, uid), QUrl::StrictMode);
    }
    if (address.hasFragment() && address.fragment().contains(QLatin1Char('='))) {
        address.setFragment(redactPairs(address.fragment(QUrl::FullyEncoded), token, uid), QUrl::StrictMode);
    }
    QString text = address.toString(QUrl::FullyEncoded);
    // A token in the path or in an unusual place.
    if (token.size() >= 8) {
        text.replace(token, QString::fromLatin1(kMask));
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
        text.replace(encoded, QString::fromLatin1(kMask));
    }
    return text;
}

QString WebLogRedaction::redactedAddress(const QString &url)
{
    const auto &user = UserModel::get();
    const auto data = user.getUserData();
    // Without user data the uid is empty, and only the comparison by user id falls away.
    const QString uid = data && data->uid ? QString::number(*data->uid) : QString();
    return redactedAddress(url, user.getToken(), uid);
}
