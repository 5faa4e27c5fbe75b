// The request client's pure parts: URL base and host, header building, error table, decoding.
#include "api/cookiejar.h"
#include "api/decode.h"
#include "api/http.h"
#include "support/testing.h"
#include <QByteArrayList>
#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {
using testing_support::compress;

TEST(Url, BaseAndHost) {
    struct Case {
        const char *url, *base, *host;
    } const cases[] = {
        {"http://192.168.1.1/api/user/logout", "http://192.168.1.1", "192.168.1.1"},
        {"http://127.0.0.1:8080/api/net/net-mode", "http://127.0.0.1:8080", "127.0.0.1:8080"},
        {"http://192.168.8.1", "http://192.168.8.1", "192.168.8.1"},
        {"http://router.local/html/home.html?x=/y", "http://router.local", "router.local"},
        {"192.168.8.1/api/x", "192.168.8.1", "192.168.8.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(api::baseOf(QString::fromUtf8(c.url)), QString::fromUtf8(c.base));
        EXPECT_EQ(api::hostOf(QString::fromUtf8(c.url)), QString::fromUtf8(c.host));
    }
}

TEST(HeaderSafe, StripsEveryControlCharacter) {
    EXPECT_EQ(api::headerSafe(QStringLiteral("abc\r\nX-Evil: 1")), QByteArray("abcX-Evil: 1"));
    EXPECT_EQ(api::headerSafe(QString::fromUtf8("a\tb\x01\x7f" "c\u0085d")), QByteArray("abcd"));
    EXPECT_EQ(api::headerSafe(QStringLiteral("Tok+/=é")), QByteArray("Tok+/=\xc3\xa9"));
    EXPECT_EQ(api::headerSafe(QString()), QByteArray());
}

TEST(PostHeaders, ElevenInOrderWithValues) {
    const auto h = api::postHeaders(QStringLiteral("tok\r\n"), QStringLiteral("sid\nX-Evil: 1"),
                                    QStringLiteral("http://192.168.1.1/api/user/logout"),
                                    QStringLiteral("192.168.1.1"), 57);
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"__RequestVerificationToken", "tok"},
        {"Accept-Language", "de,en-US;q=0.7,en;q=0.3"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Cookie", "SessionID=sidX-Evil:1;"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:33.0) Gecko/20100101 Firefox/33.0"},
        {"Referer", "http://192.168.1.1/api/user/logout"},
        {"Host", "192.168.1.1"},
        {"Content-Length", "57"},
        {"Expect", "100-continue"},
    };
    EXPECT_EQ(h, expected);
}

TEST(ErrorTable, EveryCodeAndOrder) {
    struct Case {
        const char *text, *message;
    } const cases[] = {
        {"-1", "操作失败！POST内容错误"},
        {"100001", "操作失败！未知错误！"},
        {"100002", "操作失败！固件不支持该功能或API无效！"},
        {"100003", "操作失败！没有权限！"},
        {"100004", "操作失败！系统繁忙，指令未予相应！"},
        {"100005", "操作失败！没有关于此错误的说明！"},
        {"100006", "操作失败！提交的参数错误！"},
        {"100009", "操作失败！写入错误！"},
        {"103002", "操作失败！没有关于此错误的说明！"},
        {"108001", "操作失败！用户名无效！"},
        {"108002", "操作失败！密码无效！"},
        {"108003", "操作失败！用户已登录！"},
        {"108006", "操作失败！用户名或密码无效！"},
        {"108007", "操作失败！用户名或密码多次错误，达到限制！"},
        {"125001", "操作失败！令牌无效！"},
        {"125002", "操作失败！需要登录！"},
        {"112008", "操作失败！提交错误或SIM卡无效！"},
        {"112003", "操作失败！提交错误，UMTS和LTE至少需选择一个频段！"},
        // Plain substrings, first row of the table wins.
        {"<error><code>125002</code><message>-1</message></error>", "操作失败！POST内容错误"},
        {"<error><code>112003</code><x>100002</x></error>", "操作失败！固件不支持该功能或API无效！"},
        {"<error><code>99100001</code></error>", "操作失败！未知错误！"},
        {"<error><code>999999</code></error>", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString wrapped = text.startsWith(QLatin1Char('<')) || text.isEmpty()
                                    ? text
                                    : QStringLiteral("<error><code>%1</code><message></message></error>").arg(text);
        EXPECT_EQ(api::errorMessageFor(wrapped), QString::fromUtf8(c.message));
    }
}

TEST(Timeouts, DefaultIsThirtySecondsAndTestsMayShortenIt) {
    EXPECT_EQ(api::kDefaultTimeoutMs, 30000);
    EXPECT_EQ(api::defaultTimeoutMs(), 30000);
    api::setDefaultTimeout(250);
    EXPECT_EQ(api::defaultTimeoutMs(), 250);
    api::setDefaultTimeout(0);
    EXPECT_EQ(api::defaultTimeoutMs(), 30000);
    EXPECT_GE(api::kScanTimeoutMs, 180000);
}

TEST(DecodeBody, Encodings) {
    const QByteArray text = QByteArray("<response><State>0</State></response>").repeated(50);
    struct Case {
        const char *encoding;
        QByteArray body;
    } const cases[] = {
        {"gzip", compress(text, 16 + 15)},
        {"x-gzip", compress(text, 16 + 15)},
        {"GZIP", compress(text, 16 + 15)},
        {"deflate", compress(text, 15)},           // zlib-wrapped
        {"deflate", compress(text, -15)},          // raw
        {"", text},
        {"identity", text},
        {"br", text},                              // not ours: left as it came
        {"deflate, gzip", compress(compress(text, 15), 16 + 15)},
        {"gzip", compress(text, 16 + 15) + compress(text.left(5), 16 + 15)},  // two members
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(i++) + " " + c.encoding);
        QByteArray out;
        EXPECT_EQ(api::decodeBody(c.encoding, c.body, api::kMaxAnswerBytes, &out), api::DecodeResult::Ok);
        EXPECT_EQ(out, i == 10 ? text + text.left(5) : text);
    }
}

TEST(DecodeBody, CorruptAndTruncatedKeepTheRawBody) {
    const QByteArray gz = compress(QByteArray(1000, 'x'), 16 + 15);
    for (const QByteArray &junk : {QByteArray("not compressed at all"), gz.left(gz.size() / 2),
                                   QByteArray(), QByteArray("\x1f\x8b\x08\x00", 4)}) {
        SCOPED_TRACE(junk.toHex().toStdString());
        QByteArray out;
        EXPECT_EQ(api::decodeBody("gzip", junk, api::kMaxAnswerBytes, &out), api::DecodeResult::Corrupt);
        EXPECT_EQ(out, junk);
    }
}

TEST(DecodeBody, BombStopsAtTheCap) {
    // 64 MiB of zeros compress to about 64 KiB; decoding stops at the cap.
    const QByteArray bomb = compress(QByteArray(64 * 1024 * 1024, '\0'), 16 + 15);
    ASSERT_LT(bomb.size(), 1024 * 1024);
    QByteArray out;
    EXPECT_EQ(api::decodeBody("gzip", bomb, api::kMaxAnswerBytes, &out), api::DecodeResult::TooLarge);
    EXPECT_LE(out.size(), api::kMaxAnswerBytes);
    EXPECT_EQ(api::decodeBody("gzip", compress(QByteArray(1000, 'a'), 31), 999, &out),
              api::DecodeResult::TooLarge);
    EXPECT_EQ(api::decodeBody("gzip", compress(QByteArray(1000, 'a'), 31), 1000, &out),
              api::DecodeResult::Ok);
}

TEST(Cookies, DeviceTextStaysOneCookie) {
    EXPECT_EQ(api::cookieSafe(QStringLiteral("Ab09xYz")), QByteArray("Ab09xYz"));
    EXPECT_EQ(api::cookieSafe(QStringLiteral("id;SessionID=evil; x=1\r\nX: 1\"\\,\t\x7f")), QByteArray("idSessionID=evilx=1X:1"));
    EXPECT_EQ(api::cookieSafe(QString::fromUtf8("a\xc3\xa9" "b+/=")), QByteArray("ab+/="));

    struct Case {
        const char *name, *value;
        bool ok;
    } const cases[] = {
        {"SessionID", "abc123", true}, {"lang", "\"en\"", true}, {"a", "", true}, {"t", "x=y+/", true},
        {"", "x", false}, {"bad name", "x", false}, {"a;b", "x", false}, {"j", "a\x01" "b", false},
        {"q", "\"x", false}, {"s", "a b", false}, {"c", "a,b", false}, {"b", "a\\b", false},
        {"u", "\xc3\xa9", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api::cookieAcceptable(c.name, c.value), c.ok);
    }
    EXPECT_TRUE(api::cookieAcceptable("big", QByteArray(api::kMaxCookieBytes - 3, 'x')));
    EXPECT_FALSE(api::cookieAcceptable("big", QByteArray(api::kMaxCookieBytes - 2, 'x')));
}

// The store stays within its bounds whatever a device sets, and the session cookie is kept
// whether it comes before a flood of other cookies or after it (a device that floods its first
// answer, before any session, must not lock the owner out).
TEST(Cookies, StoreStaysBoundedAndKeepsTheSessionCookie) {
    const QUrl device(QStringLiteral("http://127.0.0.1/"));
    const QUrl other(QStringLiteral("http://127.0.0.2/"));
    auto cookie = [](const QByteArray &name, const QByteArray &value) { return QNetworkCookie(name, value); };
    auto flood = [&](api::BoundedCookieJar &jar, const QByteArray &prefix, int n, const QUrl &url) {
        for (int i = 0; i < n; ++i) jar.setCookiesFromUrl({cookie(prefix + QByteArray::number(i), "x")}, url);
    };
    auto value = [](const QList<QNetworkCookie> &kept, const QByteArray &name) {
        for (const QNetworkCookie &c : kept)
            if (c.name() == name) return c.value();
        return QByteArray();
    };
    struct Case {
        const char *name;
        int floodBefore, floodAfter;   // new cookies before and after the session cookie
    } const cases[] = {
        {"session first", 0, 100},
        {"flood first", 100, 0},
        {"flood around", 40, 40},
        {"exactly full, then the session", api::kMaxCookiesPerHost, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api::BoundedCookieJar jar;
        flood(jar, "Before", c.floodBefore, device);
        EXPECT_TRUE(jar.setCookiesFromUrl({cookie("SessionID", "one")}, device));
        flood(jar, "After", c.floodAfter, device);
        EXPECT_FALSE(jar.setCookiesFromUrl({cookie("Junk", "a\x01" "b")}, device));
        EXPECT_EQ(jar.cookiesForUrl(device).size(), std::min(api::kMaxCookiesPerHost, c.floodBefore + c.floodAfter + 1));
        EXPECT_EQ(value(jar.cookiesForUrl(device), "SessionID"), QByteArray("one"));
        EXPECT_TRUE(jar.setCookiesFromUrl({cookie("SessionID", "two")}, device));   // an update
        EXPECT_EQ(value(jar.cookiesForUrl(device), "SessionID"), QByteArray("two"));
        // The newest cookies are the ones kept beside it.
        const QByteArray last = c.floodAfter ? "After" + QByteArray::number(c.floodAfter - 1)
                                             : "Before" + QByteArray::number(c.floodBefore - 1);
        EXPECT_EQ(value(jar.cookiesForUrl(device), last), QByteArray("x"));
    }

    // Across hosts: the whole store stays within its bound, and every host keeps its session.
    api::BoundedCookieJar jar;
    for (int h = 1; h <= 6; ++h) {
        const QUrl host(QStringLiteral("http://127.0.0.%1/").arg(h));
        jar.setCookiesFromUrl({cookie("SessionID", QByteArray::number(h))}, host);
        flood(jar, "F", 40, host);
    }
    qsizetype total = 0;
    for (int h = 1; h <= 6; ++h) total += jar.cookiesForUrl(QUrl(QStringLiteral("http://127.0.0.%1/").arg(h))).size();
    EXPECT_EQ(total, api::kMaxCookies);
    for (int h = 1; h <= 6; ++h)
        EXPECT_EQ(value(jar.cookiesForUrl(QUrl(QStringLiteral("http://127.0.0.%1/").arg(h))), "SessionID"),
                  QByteArray::number(h)) << h;

    // An expired cookie frees its place and takes none.
    api::BoundedCookieJar small;
    flood(small, "Flood", api::kMaxCookiesPerHost, device);
    QNetworkCookie gone = cookie("Flood0", "x");
    gone.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    small.setCookiesFromUrl({gone}, device);
    EXPECT_EQ(small.cookiesForUrl(device).size(), api::kMaxCookiesPerHost - 1);
    QNetworkCookie deletion = cookie("Unknown", "x");
    deletion.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    small.setCookiesFromUrl({deletion}, device);
    EXPECT_EQ(small.cookiesForUrl(device).size(), api::kMaxCookiesPerHost - 1);
    EXPECT_TRUE(small.setCookiesFromUrl({cookie("Late", "1")}, other));
}

} // namespace
