#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QNetworkCookieJar;
class QUrl;

namespace api {

// Bounds of the cookie store: a device that sets new cookies with every answer fills it only
// this far. A new cookie beyond a bound takes the place of the oldest one kept (on its host for
// the host's bound) other than the session cookie, which is never given up for another; a cookie
// larger than kMaxCookieBytes is not taken.
constexpr int kMaxCookiesPerHost = 32;
constexpr int kMaxCookies = 128;
constexpr int kMaxCookieBytes = 4096;   // name and value
inline constexpr char kSessionCookie[] = "SessionID";   // the device's session cookie

// Device text as a cookie value: only the characters a cookie value may hold (visible ASCII
// other than space, '"', ',', ';' and '\'), so it can never end the cookie, add another one or
// break the header. A normal session id (letters and digits) is unchanged.
QByteArray cookieSafe(const QString &value);

// True for a cookie whose name is a token and whose value is made of cookie characters
// (optionally in double quotes), within kMaxCookieBytes.
bool cookieAcceptable(const QByteArray &name, const QByteArray &value);

// The program's one cookie store, as the request path uses it. It is Qt's cookie jar
// (api/cookiejar.h), which needs Qt's network library: brelin-monitor loads it with that
// library at its first request (src/app/netmodule.h), the other programs and the tests link it
// (the brelin_net library) and hand it over before their first request.
class CookieStore {
public:
    virtual ~CookieStore() = default;
    // Name and value of each cookie kept for the URL, in the order they are sent.
    virtual QList<QPair<QByteArray, QByteArray>> cookiesFor(const QUrl &url) = 0;
    // Takes the cookies of an answer's Set-Cookie lines, for the URL it came from.
    virtual void take(const QList<QByteArray> &setCookieLines, const QUrl &url) = 0;
    // The jar itself (the embedded browser shares it); null where there is none.
    virtual QNetworkCookieJar *jar() = 0;
};

using CookieStoreSource = CookieStore *(*)();
void setCookieStoreSource(CookieStoreSource source);
// The source's store, asked for once at the first use; without a source, or when the source
// has none, a store that keeps no cookies (requests go without them).
CookieStore &cookieStore();

} // namespace api
