#include "api/cookies.h"
#include <QDateTime>
#include <QNetworkCookie>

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

QString domainOf(const QNetworkCookie &c) {
    QString d = c.domain().toLower();
    if (d.startsWith(QLatin1Char('.'))) d.remove(0, 1);
    return d;
}

bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b) {
    return a.name() == b.name() && domainOf(a) == domainOf(b) && a.path() == b.path();
}

} // namespace

QByteArray cookieSafe(const QString &value) {
    QByteArray out;
    out.reserve(value.size());
    for (QChar c : value)
        if (c.unicode() < 0x80 && isCookieOctet(uchar(c.unicode()))) out += char(c.unicode());
    return out;
}

bool cookieAcceptable(const QNetworkCookie &cookie) {
    const QByteArray name = cookie.name();
    QByteArray value = cookie.value();
    if (name.isEmpty() || name.size() + value.size() > kMaxCookieBytes) return false;
    for (char c : name)
        if (!isTokenChar(uchar(c))) return false;
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    for (char c : value)
        if (!isCookieOctet(uchar(c))) return false;
    return true;
}

bool BoundedCookieJar::insertCookie(const QNetworkCookie &cookie) {
    if (!cookieAcceptable(cookie)) return false;
    QList<QNetworkCookie> all = allCookies();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qsizetype before = all.size();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const QNetworkCookie &c) { return !c.isSessionCookie() && c.expirationDate() < now; }),
              all.end());
    if (all.size() != before) setAllCookies(all);   // expired ones go first
    const bool replaces = std::any_of(all.begin(), all.end(), [&](const QNetworkCookie &c) { return sameCookie(c, cookie); });
    if (!replaces) {
        const QString domain = domainOf(cookie);
        const auto onHost = std::count_if(all.begin(), all.end(), [&](const QNetworkCookie &c) { return domainOf(c) == domain; });
        if (onHost >= kMaxCookiesPerHost || all.size() >= kMaxCookies) return false;
    }
    return QNetworkCookieJar::insertCookie(cookie);
}

} // namespace api
