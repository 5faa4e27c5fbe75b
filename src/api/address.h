#pragma once
#include <QString>
#include <optional>

namespace api {

// The device base URL a user gave (the --device option): "http://HOST[:PORT]", the scheme in
// any letter case, at most one trailing "/". HOST is a host name, a dotted IPv4 address or an
// IPv6 address in brackets; PORT 1 to 65535. Returns "http://host[:port]" (host in lower case,
// port without leading zeros, no trailing slash), or nothing with a one-line reason in `error`
// for anything else: a user name or password, a path, a query, a fragment, another scheme, an
// empty or malformed host, a bad port.
std::optional<QString> deviceBaseUrl(const QString &input, QString *error = nullptr);

} // namespace api
