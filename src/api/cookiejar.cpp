/*
 * Keeps the device's cookies in bounded Qt jars and hands them out by URL. Set-Cookie lines are
 * parsed, routed to a jar by jarFor and pass through Qt's setCookiesFromUrl into insertCookie,
 * where the bounds are applied. Lookups take the same route, so a URL reads from the jar it wrote
 * to. Until keepCookiesPerOrigin is called, one main jar serves every URL; cookies already in it
 * are not moved afterwards.
 */
#include "api/cookiejar.h"
#include <QDateTime>
#include <QHash>
#include <QNetworkCookie>
#include <QUrl>
#include <algorithm>

namespace api {
namespace {

// ".Example.com" and "example.com" both give "example.com", so they count towards the same host's
// bound.
QString domainOf(const QNetworkCookie &c) {
    QString d = c.domain().toLower();
    if (d.startsWith(QLatin1Char('.'))) d.remove(0, 1);
    return d;
}

bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b) {
    return a.name() == b.name() && domainOf(a) == domainOf(b) && a.path() == b.path();
}


class JarStore : public CookieStore {
public:
    QList<QPair<QByteArray, QByteArray>> cookiesFor(const QUrl &url) override {
        QList<QPair<QByteArray, QByteArray>> out;
        for (const QNetworkCookie &c : jarFor(url)->cookiesForUrl(url)) out.append({c.name(), c.value()});
        return out;
    }
    void take(const QList<QByteArray> &setCookieLines, const QUrl &url) override {
        QList<QNetworkCookie> cookies;
        for (const QByteArray &line : setCookieLines) cookies += QNetworkCookie::parseCookies(line);
        if (!cookies.isEmpty()) jarFor(url)->setCookiesFromUrl(cookies, url);
    }
    QNetworkCookieJar *jar() override { return jar_; }
    void keepPerOrigin(int origins) {
        perOrigin_ = true;
        // A later call can raise the limit but never lower it.
        maxOrigins_ = std::max(maxOrigins_, origins);
    }

private:
    QNetworkCookieJar *jarFor(const QUrl &url) {
        if (!perOrigin_) return jar_;
        const QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':' +
                               QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
        if (const auto it = origins_.constFind(origin); it != origins_.constEnd()) return *it;
        // Checked after the lookup, so an origin that already has a jar keeps it once the limit is
        // reached.
        if (origins_.size() >= maxOrigins_) return jar_;
        return *origins_.insert(origin, new BoundedCookieJar);   // lives until exit
    }

    BoundedCookieJar *jar_ = new BoundedCookieJar;   // lives until exit
    bool perOrigin_ = false;
    int maxOrigins_ = 0;   // origins with a jar of their own, at most; further ones share the main jar
    QHash<QString, BoundedCookieJar *> origins_;
};

} // namespace

bool BoundedCookieJar::insertCookie(const QNetworkCookie &cookie) {
    if (!cookieAcceptable(cookie.name(), cookie.value())) return false;
    QList<QNetworkCookie> all = allCookies();   // oldest first
    const qsizetype before = all.size();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expired cookies go first, so they neither use up a bound nor cost a live cookie its place.
    // Session cookies have no expiry date and stay.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const QNetworkCookie &c) { return !c.isSessionCookie() && c.expirationDate() < now; }),
              all.end());
    const bool replaces = std::any_of(all.begin(), all.end(), [&](const QNetworkCookie &c) { return sameCookie(c, cookie); });
    // A cookie that has already expired is a request to delete; like a replacement it adds nothing
    // to the count, so nothing is evicted for it.
    const bool deletion = !cookie.isSessionCookie() && cookie.expirationDate() < now;
    if (!replaces && !deletion) {
        // A device that floods the store before it sets its session cookie must not keep that
        // cookie out: a new cookie takes the place of the oldest other one, never the session's.
        const QString domain = domainOf(cookie);
        const auto evictable = [](const QNetworkCookie &c) { return c.name() != kSessionCookie; };
        const auto onHost = [&](const QNetworkCookie &c) { return domainOf(c) == domain; };
        const auto makeRoom = [&](auto inScope, qsizetype bound) {
            // Stops one below the bound, leaving a place for the new cookie: with 32 on the host,
            // one goes and 31 stay.
            while (std::count_if(all.begin(), all.end(), inScope) >= bound) {
                const auto oldest = std::find_if(all.begin(), all.end(),
                                                 [&](const QNetworkCookie &c) { return inScope(c) && evictable(c); });
                // Only session cookies are left in scope, so the new cookie is refused.
                if (oldest == all.end()) return false;
                all.erase(oldest);
            }
            return true;
        };
        // The host comes first because its evictions also lower the total: at 128 cookies with 32
        // on this host, removing one there leaves 127 and the second call removes none.
        if (!makeRoom(onHost, kMaxCookiesPerHost) || !makeRoom([](const QNetworkCookie &) { return true; }, kMaxCookies)) {
            // Expired or evicted cookies stay removed even when the new one is refused.
            if (all.size() != before) setAllCookies(all);
            return false;
        }
    }
    // Must precede the base call, which adds to the stored list; writing `all` afterwards would
    // lose the new cookie.
    if (all.size() != before) setAllCookies(all);
    return QNetworkCookieJar::insertCookie(cookie);
}

CookieStore &jarStore() {
    static CookieStore *store = new JarStore;   // lives until exit
    return *store;
}

QNetworkCookieJar &cookieJar() { return *jarStore().jar(); }

// The cast holds because jarStore() creates a JarStore and nothing else.
void keepCookiesPerOrigin(int origins) { static_cast<JarStore &>(jarStore()).keepPerOrigin(origins); }

} // namespace api
