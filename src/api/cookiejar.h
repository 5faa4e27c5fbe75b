#pragma once
// The cookie store on Qt's cookie jar (Qt's network library): the brelin_net library, linked
// by the programs and tests, loaded by brelin-monitor at its first request.
#include "api/cookies.h"
#include <QNetworkCookieJar>

namespace api {

// The program's cookie jar: it keeps only acceptable cookies, and only up to its bounds.
class BoundedCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool insertCookie(const QNetworkCookie &cookie) override;
};

// The one store on a BoundedCookieJar, for the life of the process, and its jar.
CookieStore &jarStore();
QNetworkCookieJar &cookieJar();

// From now on the store keeps the cookies of each origin (scheme, host and port) apart, for a
// program that talks to several devices: cookies are kept by host alone otherwise, so devices
// on one host at different ports (port forwards, tunnels, simulators) would overwrite each
// other's session cookie. The jar shared with the embedded browser (jar()) then holds none of
// them: only a program without the browser calls this. At most `origins` origins get a jar of
// their own (the program's devices; the default bounds a program that does not know them),
// further ones share the main jar.
void keepCookiesPerOrigin(int origins = 256);

} // namespace api
