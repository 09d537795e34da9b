#pragma once

#include <QString>

// Addresses of web pages go into the log; the service's own pages carry the user's id and login
// token in their query. What is logged keeps the address readable and hides those values.
namespace WebLogRedaction {

inline constexpr auto kMask = "***";

// `url` with every query or fragment value whose key names a credential ("token", "uid",
// "access_token", "authorization", "password", "sig"...) masked, every value equal to the current
// session's token or user id masked, any other appearance of the session's token masked and a
// user-info part removed. Text that does not parse as an address is logged as "<address>".
QString redactedAddress(const QString &url);

// The same with the session given (tests, and callers that already hold it).
QString redactedAddress(const QString &url, const QString &token, const QString &uid);

} // namespace WebLogRedaction
