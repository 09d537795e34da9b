#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

// The client's one rule for redirects, whichever manager sends the request: a request with a body
// or with credentials never goes to another origin, and nothing goes from TLS down to plain text.
// The body and the credentials are the request's own; sent elsewhere they would reach a host the
// caller never chose, and sent without them it would be another request.
namespace RedirectRule {

// Headers that speak for the user or the program: the session, a proxy's login, the crash
// service's key.
bool isCredentials(const QByteArray &headerName);

// Same scheme, host and port (the scheme's own port where none is written).
bool sameOrigin(const QUrl &a, const QUrl &b);

// Whether a request first sent to `origin` may be sent on to `next`.
bool mayFollow(const QUrl &origin, const QUrl &next, bool bodyOrCredentials);

// For a request whose redirects Qt follows: the policy the rule asks for, from the request's own
// headers (set them first) and whether it carries a body. A request that follows no redirect at all
// (ManualRedirectPolicy), or only its own origin's, keeps that.
void apply(QNetworkRequest &request, bool withBody);

} // namespace RedirectRule
