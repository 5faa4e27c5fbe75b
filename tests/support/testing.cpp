/*
 * Runs the simulator for each test and gives tests the means to read its request log and prepare
 * compressed bodies. SimTest starts a fresh device in SetUp() and clears up in TearDown(). The
 * cookie jar and the default timeout are shared by the whole program, so both are reset around a
 * test to keep one from affecting the next.
 */
#include "support/testing.h"
#include "api/cookiejar.h"
#include "api/http.h"
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>
#include <zlib.h>

// GoogleTest finds PrintTo by the namespace of its argument, so it must stand in Qt's, which these
// macros open when Qt was built with one.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace testing_support {

void forgetCookies(const QString &url) {
    // cookiesForUrl() returns a list of its own, so deleting from the jar does not disturb the
    // loop.
    for (const QNetworkCookie &c : api::cookieJar().cookiesForUrl(QUrl(url))) api::cookieJar().deleteCookie(c);
}

// A missing header and one with an empty value both give an empty result.
QByteArray headerOf(const sim::LoggedRequest &r, const QByteArray &name) {
    for (const auto &[key, value] : r.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

int countOf(const QList<sim::LoggedRequest> &log, const QByteArray &method, const QString &path) {
    int n = 0;
    for (const auto &r : log) n += r.method == method && r.path == path;
    return n;
}

QString bodyOf(const QList<sim::LoggedRequest> &log, const QString &path) {
    for (const auto &r : log)
        if (r.path == path) return QString::fromUtf8(r.body);
    // The first request with this path decides, whatever its method. Without one the string is
    // null.
    return QString();
}

QByteArray compress(const QByteArray &in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the largest possible output, so the single Z_FINISH call below can
    // complete. windowBits picks the format: 15 for zlib, 31 for gzip, -15 for raw deflate.
    QByteArray out(int(deflateBound(&zs, uLong(in.size())) + 32), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

sim::Options stillOptions() {
    sim::Options o;
    o.drift = false;
    return o;
}

void SimTest::SetUp() { restartSim(stillOptions()); }

void SimTest::restartSim(const sim::Options &options) {
    // Done before base changes, while it still names the old device. Cookies are not tied to a
    // port, so the new one would otherwise receive them.
    if (sim) forgetCookies(base);
    sim = std::make_unique<sim::Device>(options);
    ASSERT_TRUE(sim->start()) << "simulated device did not start";
    base = sim->baseUrl();
    forgetCookies(base);
}

void SimTest::TearDown() {
    api::setDefaultTimeout(0);
    if (sim) forgetCookies(base);
}

ShortBound::ShortBound(int ms) { api::setDefaultTimeout(ms); }
// Goes back to 0, not to an earlier bound.
ShortBound::~ShortBound() { api::setDefaultTimeout(0); }

} // namespace testing_support
