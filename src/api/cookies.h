#pragma once
#include <QByteArray>
#include <QNetworkCookieJar>
#include <QString>

namespace api {

// Bounds of the cookie store: a device that sets new cookies with every answer fills it only
// this far. Cookies beyond the bound (or larger than kMaxCookieBytes) are not taken; a cookie
// that replaces one already kept always is.
constexpr int kMaxCookiesPerHost = 32;
constexpr int kMaxCookies = 128;
constexpr int kMaxCookieBytes = 4096;   // name and value

// Device text as a cookie value: only the characters a cookie value may hold (visible ASCII
// other than space, '"', ',', ';' and '\'), so it can never end the cookie, add another one or
// break the header. A normal session id (letters and digits) is unchanged.
QByteArray cookieSafe(const QString &value);

// True for a cookie whose name is a token and whose value is made of cookie characters
// (optionally in double quotes), within kMaxCookieBytes.
bool cookieAcceptable(const QNetworkCookie &cookie);

// The program's cookie store: it keeps only acceptable cookies, and only up to its bounds.
class BoundedCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool insertCookie(const QNetworkCookie &cookie) override;
};

} // namespace api
