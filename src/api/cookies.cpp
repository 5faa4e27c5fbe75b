#include "api/cookies.h"

namespace api {
namespace {

// RFC 6265 cookie-octet.
bool isCookieOctet(uchar c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) ||
           (c >= 0x3C && c <= 0x5B) || (c >= 0x5D && c <= 0x7E);
}

// RFC 7230 token character.
bool isTokenChar(uchar c) {
    static const QByteArray separators = "()<>@,;:\\\"/[]?={}";
    return c > 0x20 && c < 0x7F && !separators.contains(char(c));
}

} // namespace

QByteArray cookieSafe(const QString &value) {
    QByteArray out;
    out.reserve(value.size());
    for (QChar c : value)
        if (c.unicode() < 0x80 && isCookieOctet(uchar(c.unicode()))) out += char(c.unicode());
    return out;
}

bool cookieAcceptable(const QByteArray &name, const QByteArray &value) {
    if (name.isEmpty() || name.size() + value.size() > kMaxCookieBytes) return false;
    for (char c : name)
        if (!isTokenChar(uchar(c))) return false;
    QByteArrayView inside = value;
    if (inside.size() >= 2 && inside.startsWith('"') && inside.endsWith('"'))
        inside = inside.sliced(1, inside.size() - 2);
    for (char c : inside)
        if (!isCookieOctet(uchar(c))) return false;
    return true;
}

} // namespace api
