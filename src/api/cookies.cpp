/*
 * Decides which bytes a cookie may hold and hands out the program's cookie store. The first
 * cookieStore() call runs the function given to setCookieStoreSource() and keeps the result for
 * good, so a source set later has no effect. Without a source, or when it returns null, a store
 * that holds nothing is used.
 */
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

CookieStoreSource &source() {
    static CookieStoreSource s = nullptr;
    return s;
}

class NoCookies : public CookieStore {
public:
    QList<QPair<QByteArray, QByteArray>> cookiesFor(const QUrl &) override { return {}; }
    void take(const QList<QByteArray> &, const QUrl &) override {}
    // Null here, so callers of jar() have to allow for it.
    QNetworkCookieJar *jar() override { return nullptr; }
};

} // namespace

void setCookieStoreSource(CookieStoreSource s) { source() = s; }

CookieStore &cookieStore() {
    static CookieStore *const store = [] {
        CookieStore *given = source() ? source()() : nullptr;
        return given ? given : new NoCookies;
    }();
    return *store;
}

QByteArray cookieSafe(const QString &value) {
    QByteArray out;
    out.reserve(value.size());
    // Unsuitable characters are dropped: "a;b c" becomes "abc". The range test comes first because
    // the cast would turn U+0141 into "A".
    for (QChar c : value)
        if (c.unicode() < 0x80 && isCookieOctet(uchar(c.unicode()))) out += char(c.unicode());
    return out;
}

bool cookieAcceptable(const QByteArray &name, const QByteArray &value) {
    if (name.isEmpty() || name.size() + value.size() > kMaxCookieBytes) return false;
    for (char c : name)
        if (!isTokenChar(uchar(c))) return false;
    QByteArrayView inside = value;
    // One pair of quotes around the value is allowed; the size test keeps a lone quote from
    // counting as both.
    if (inside.size() >= 2 && inside.startsWith('"') && inside.endsWith('"'))
        inside = inside.sliced(1, inside.size() - 2);
    for (char c : inside)
        if (!isCookieOctet(uchar(c))) return false;
    return true;
}

} // namespace api
