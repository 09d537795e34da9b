#pragma once

#include <QString>

// The service's own web pages: the one rule that decides whether an address may carry the user's
// ids or token, and whether a page counts as one of ours.
namespace WebDomain {
// The host of the setting "web/domain" (the setting may be a bare host or an address), lower case.
QString host();
// True for an https address whose host is the web domain or one of its subdomains. A look-alike
// host, the domain inside the path, query or user-info part, and text that does not parse are not.
bool isServiceWebAddress(const QString &url);
// True for the web domain itself or one of its subdomains (the match is exact at a "." boundary).
bool isServiceHost(const QString &host);
} // namespace WebDomain
