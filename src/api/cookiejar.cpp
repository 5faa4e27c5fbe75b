#include "api/cookiejar.h"
#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <algorithm>

namespace api {
namespace {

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
        for (const QNetworkCookie &c : jar_->cookiesForUrl(url)) out.append({c.name(), c.value()});
        return out;
    }
    void take(const QList<QByteArray> &setCookieLines, const QUrl &url) override {
        QList<QNetworkCookie> cookies;
        for (const QByteArray &line : setCookieLines) cookies += QNetworkCookie::parseCookies(line);
        if (!cookies.isEmpty()) jar_->setCookiesFromUrl(cookies, url);
    }
    QNetworkCookieJar *jar() override { return jar_; }

private:
    BoundedCookieJar *jar_ = new BoundedCookieJar;   // lives until exit
};

} // namespace

bool BoundedCookieJar::insertCookie(const QNetworkCookie &cookie) {
    if (!cookieAcceptable(cookie.name(), cookie.value())) return false;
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

CookieStore &jarStore() {
    static CookieStore *store = new JarStore;   // lives until exit
    return *store;
}

QNetworkCookieJar &cookieJar() { return *jarStore().jar(); }

} // namespace api
