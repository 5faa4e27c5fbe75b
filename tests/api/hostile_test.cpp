// ApiGet and ApiPost against every hostile fault of the simulated device: nothing crashes, every
// request ends within its bound, nothing connects anywhere but the device, memory stays bounded,
// and device text comes back as the plain text it was.
#include "api/cookiejar.h"
#include "api/http.h"
#include "api/text.h"
#include "auth/session.h"
#include "support/peak_memory.h"
#include "sim/simdevice.h"
#include "support/testing.h"
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

QStringList blockedRequests();   // test_main.cpp: requests its guard stopped

namespace {

using namespace testing_support;

const QString kBody = RequestProlog + QStringLiteral("<Name>x</Name></request>");

constexpr int kBoundMs = 500;
constexpr qint64 kMemoryBound = 64LL << 20;
const QString kSignal = QStringLiteral("/api/device/signal");
const QString kPair = QStringLiteral("/api/webserver/SesTokInfo");
const QString kSwitch = QStringLiteral("/api/dialup/mobile-dataswitch");
const QString kSwitchBody = RequestProlog + QStringLiteral("<dataswitch>1</dataswitch></request>");

using Check = std::function<void(const QString &text)>;
Check is(const QString &expected) {
    return [expected](const QString &t) { EXPECT_EQ(t, expected); };
}
Check has(const QString &part) {
    return [part](const QString &t) { EXPECT_TRUE(t.contains(part)) << t.left(300).toStdString(); };
}
const Check any = [](const QString &) {};

struct Case {
    QString getPath, postPath;   // the fault is set on getPath
    Check get, post;
};

class ApiHostile : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        login();
    }
    void login() {
        ASSERT_EQ(ApiPost(base + "/api/user/login",
                          RequestProlog + QStringLiteral("<Username>admin</Username><Password>YWRtaW4=</Password></request>")),
                  api::kPostOkMessage);
    }
    bool loggedIn() { return ApiGet(base + "/api/user/state-login").contains(QLatin1String("<State>0</State>")); }
};

TEST_F(ApiHostile, EveryFaultIsSurvived) {
    const ShortBound bound(kBoundMs);
    QTcpServer elsewhere;   // the redirect's target: must never see a connection
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QByteArray away = "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/api/device/signal";
    const QString failed = api::kPostFailedMessage;
    const QString unknownApi = QStringLiteral("操作失败！固件不支持该功能或API无效！");   // POST to a read path

    const std::map<sim::Hostile, Case> cases{
        {sim::Hostile::Redirect, {kSignal, kSignal, has(QStringLiteral("The document has moved")),
                                  has(QStringLiteral("<title>302 Found</title>"))}},
        {sim::Hostile::Huge, {kSignal, kSignal, is(QString()), is(failed)}},
        {sim::Hostile::HugeChunked, {kSignal, kSignal, is(QString()), is(failed)}},
        {sim::Hostile::Drip, {kSignal, kSignal, is(QString()), is(failed)}},
        // A header field of 1 MB: the request ends within its bound, answered or failed.
        {sim::Hostile::LongHeader, {kSignal, kSignal, any, any}},
        // More than 100 header fields are an answer like any other.
        {sim::Hostile::ManyHeaders, {kSignal, kSignal, has(QStringLiteral("<rsrp>-95dBm</rsrp>")), is(unknownApi)}},
        // Labelled gzip but not gzip: the bytes are taken as they came.
        {sim::Hostile::BadGzip, {kSignal, kSignal, has(QStringLiteral("this is not deflate data")),
                                 has(QStringLiteral("this is not deflate data"))}},
        {sim::Hostile::GzipBomb, {kSignal, kSignal, is(QString()), is(failed)}},
        {sim::Hostile::LongerBody, {kSignal, kSignal, has(QStringLiteral("<rsrp>-95dBm</rsrp>")), is(unknownApi)}},
        {sim::Hostile::ShorterBody, {kSignal, kSignal, is(QString()), is(failed)}},
        {sim::Hostile::ChunkOverflow, {kSignal, kSignal, any, any}},
        {sim::Hostile::NotHttp, {kSignal, kSignal, is(QString()), is(failed)}},
        {sim::Hostile::Nested, {kSignal, kSignal, has(QStringLiteral("<a>").repeated(100000)), any}},
        {sim::Hostile::Markup, {kSignal, kSignal,
                                has(QStringLiteral("<rsrp><b>-95dBm</b><script>alert(\"x\")</script><img src=\"x.png\" "
                                                   "onerror=\"alert(1)\"><a href=\"#\">link</a>&lt;i&gt;&amp;")),
                                is(unknownApi)}},
        {sim::Hostile::HugeValue, {kSignal, kSignal, has(QStringLiteral("1234567890").repeated(1000)), any}},
        {sim::Hostile::BadNumbers, {kSignal, kSignal, has(QStringLiteral(">1e309<")), any}},
        {sim::Hostile::NotUtf8, {kSignal, kSignal, has(QChar(QChar::ReplacementCharacter)), any}},
        {sim::Hostile::BadSession, {kPair, kSwitch, has(QStringLiteral(";SessionID=evil; Other=1")), any}},
        {sim::Hostile::CookieFlood, {kSignal, kSwitch, has(QStringLiteral("<rsrp>-95dBm</rsrp>")), is(api::kPostOkMessage)}},
    };

    const QStringList blockedBefore = blockedRequests();
    for (const auto &[kind, name] : sim::hostileKinds()) {
        SCOPED_TRACE(name.toStdString());
        const auto it = cases.find(kind);
        ASSERT_NE(it, cases.end()) << "no case for this fault";
        const Case &c = it->second;
        sim::Fault f;
        f.hostile = kind;
        if (kind == sim::Hostile::Redirect) f.redirectTo = away;
        sim->setFault(c.getPath, f);
        const std::optional<qint64> growth = testing_support::peakGrowth([&] {
            sim->clearLog();
            QElapsedTimer clock;
            clock.start();
            const QString got = ApiGet(base + c.getPath);
            EXPECT_LT(clock.elapsed(), kBoundMs + 1000);
            c.get(got);
            clock.restart();
            const QString posted = ApiPost(base + c.postPath, c.postPath == kSwitch ? kSwitchBody : kBody);
            EXPECT_LT(clock.elapsed(), 2 * kBoundMs + 1000);   // the session pair, then the POST
            c.post(posted);
            EXPECT_LE(countOf(sim->requests(), "POST", c.postPath), 1);
        });
        ASSERT_TRUE(growth.has_value()) << "peak memory cannot be read";
        EXPECT_LT(*growth, kMemoryBound) << "peak grew by " << (*growth >> 20) << " MiB";
        EXPECT_EQ(blockedRequests(), blockedBefore);
        EXPECT_FALSE(elsewhere.hasPendingConnections() || elsewhere.waitForNewConnection(0));
        sim->clearFaults();
        // No lasting harm: the client answers again, and the session is still logged in (asked
        // with the ordinary bound: the short one is for the faults).
        EXPECT_TRUE(ApiGet(base + "/api/user/state-login", api::kDefaultTimeoutMs).contains(QLatin1String("<State>0</State>")));
    }
}

// Device text in the session pair never becomes a second cookie or a header of its own, and the
// session id goes out unchanged when it is a normal one.
TEST_F(ApiHostile, SessionPairAndCookiesCannotInject) {
    sim::Fault f;
    f.hostile = sim::Hostile::BadSession;
    sim->setFault(kPair, f);
    ApiGet(base + kPair);   // the odd cookies of the answer reach the jar (or not)
    sim->clearLog();
    ApiPost(base + kSwitch, kSwitchBody);
    ApiGet(base + kSignal);
    const QList<sim::LoggedRequest> log = sim->requests();
    ASSERT_EQ(log.size(), 3);
    for (const sim::LoggedRequest &r : log) {
        SCOPED_TRACE(r.path.toStdString());
        for (const auto &[name, value] : r.headers) {
            EXPECT_NE(name.toLower(), QByteArray("x-evil"));
            for (char ch : value) EXPECT_FALSE(uchar(ch) < 0x20 || uchar(ch) == 0x7f) << name.constData();
        }
        QStringList names;
        for (const QByteArray &pair : headerOf(r, "Cookie").split(';'))
            if (!pair.trimmed().isEmpty()) names << QString::fromLatin1(pair.trimmed().split('=').first());
        EXPECT_LE(names.count(QStringLiteral("SessionID")), 1) << names.join(' ').toStdString();
        EXPECT_FALSE(names.contains(QStringLiteral("Other"))) << names.join(' ').toStdString();
    }
    const QByteArray cookie = headerOf(log[1], "Cookie");   // one cookie: the odd ones were refused
    EXPECT_TRUE(cookie.startsWith("SessionID=")) << cookie.constData();
    EXPECT_EQ(cookie.count(';'), 1) << cookie.constData();
    EXPECT_TRUE(cookie.endsWith(';')) << cookie.constData();
    const QByteArray token = headerOf(log[1], "__RequestVerificationToken");
    EXPECT_FALSE(token.contains('\r') || token.contains('\n'));

    // A normal session id reaches the device exactly as it gave it, and the session works.
    sim->clearFaults();
    sim->clearLog();
    const QString pair = ApiGet(base + kPair);
    const QString id = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    EXPECT_EQ(ApiPost(base + kSwitch, kSwitchBody), api::kPostOkMessage);
    const QByteArray sent = headerOf(sim->requests().last(), "Cookie");
    EXPECT_TRUE(sent.startsWith("SessionID=" + id.toLatin1() + ";")) << sent.constData();
}

// A device that sets new cookies with every answer fills the store only up to its bound; the
// session cookie stays, and with it the login. (This session logged in before the flood: its
// cookie was kept already; the next test floods a client that has none yet.)
TEST_F(ApiHostile, CookieFloodIsBounded) {
    sim::Fault f;
    f.hostile = sim::Hostile::CookieFlood;
    sim->setFault(kSignal, f);
    for (int i = 0; i < 10; ++i) ApiGet(base + kSignal);   // 400 new cookies offered
    const QList<QNetworkCookie> jar = api::cookieJar().cookiesForUrl(QUrl(base));
    EXPECT_LE(jar.size(), api::kMaxCookiesPerHost);
    qint64 bytes = 0;
    for (const QNetworkCookie &c : jar) bytes += c.name().size() + c.value().size();
    EXPECT_LE(bytes, api::kMaxCookiesPerHost * api::kMaxCookieBytes);
    EXPECT_TRUE(std::any_of(jar.begin(), jar.end(), [](const QNetworkCookie &c) { return c.name() == "SessionID"; }));
    sim->clearFaults();
    EXPECT_TRUE(loggedIn());
    sim->clearLog();
    EXPECT_EQ(ApiPost(base + kSwitch, kSwitchBody), api::kPostOkMessage);
    EXPECT_LE(headerOf(sim->requests().last(), "Cookie").size(), api::kMaxCookiesPerHost * (api::kMaxCookieBytes + 3));
}

// A failure says what went wrong: a header line of 1 MB is no "out of memory".
TEST_F(ApiHostile, FailuresAreToldAsWhatTheyAre) {
    sim::Fault f;
    f.hostile = sim::Hostile::LongHeader;
    sim->setFault(kSignal, f);
    const api::Reply r = api::get(base + kSignal);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("the answer's header is too large"))) << r.error.toStdString();
}

// The flood comes with the first answer of a fresh client, before the device has set any
// session cookie: the login's session cookie is still kept, and the login holds.
TEST_F(ApiHostile, CookieFloodBeforeTheLoginKeepsTheSession) {
    struct Case {
        const char *path;   // the answer that floods
        int times;          // -1: every answer of the path
    } const cases[] = {
        {"/api/user/state-login", -1},
        {"/api/user/state-login", 1},
        {"/html/home.html", -1},
        {"/api/webserver/SesTokInfo", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " times " + std::to_string(c.times));
        forgetCookies(base);
        sim->clearFaults();
        sim::Fault f;
        f.hostile = sim::Hostile::CookieFlood;
        f.times = c.times;
        sim->setFault(QString::fromLatin1(c.path), f);
        EXPECT_FALSE(login::IsLoggedIn(base));
        bool loginRan = false;
        EXPECT_EQ(login::EnsureLoggedIn(base, [&] {
            loginRan = true;
            const login::Outcome o = login::LogIn(base, login::Method::New, QStringLiteral("admin"));
            EXPECT_TRUE(o.success);
            return o.answered;
        }), login::Guard::LoggedIn);
        EXPECT_TRUE(loginRan);
        EXPECT_TRUE(ApiGet(base + kSignal).contains(QLatin1String("<rsrp>-95dBm</rsrp>")));
        const QList<QNetworkCookie> jar = api::cookieJar().cookiesForUrl(QUrl(base));
        EXPECT_LE(jar.size(), api::kMaxCookiesPerHost);
    }
}

} // namespace
