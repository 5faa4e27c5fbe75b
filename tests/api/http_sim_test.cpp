// ApiGet and ApiPost end to end against the simulated device: answers, faults, headers on the
// wire, the wait, time-outs and the request guard.
#include "api/cookiejar.h"
#include "api/http.h"
#include "api/text.h"
#include "support/peak_memory.h"
#include "sim/simdevice.h"
#include "support/testing.h"
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// The name holds three characters outside ASCII that take 3 + 3 + 2 = 8 bytes in UTF-8, so a
// length counted in characters would be 5 short of the Content-Length checked in
// PostHeadersOnTheWire.
const QString kBody = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><Name>中文é</Name></request>");

using namespace testing_support;

// Tests here steer the device by path: a fault set with setFault stays in force for the requests
// that follow, whether GET or POST, until another one is set for the same path.
class ApiSim : public SimTest {
protected:
    // Only customBody is set and the other fields keep their defaults, so callers can add gzip or
    // a delay to the returned value before handing it to the device.
    sim::Fault body(const QByteArray &b) {
        sim::Fault f;
        f.customBody = b;
        return f;
    }
};

// The answer processing of GET, fed through the real client.
TEST_F(ApiSim, GetAnswers) {
    // An error document gives kNA, and so does an empty or unterminated response element, while a
    // bare line break gives an empty string. The last body needs its explicit length of 9, because
    // it contains a zero byte at which a plain C string would end.
    struct Case {
        QByteArray body;
        QString expected;
    } const cases[] = {
        {"<error><code>125002</code><message></message></error>", kNA},
        {"<error>OK</error>", kNA},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n<State>0</State>\r\n</response>\r\n",
         QStringLiteral("<State>0</State>")},
        {"<response></response>", kNA},
        {"\r\n\r\nvalue\r\n\r\n", QStringLiteral("\r\nvalue\r\n")},    // one pair at each end
        {"\r\n", QString()},
        {"<response>\n<a>1</a>\n</response>", QStringLiteral("\n<a>1</a>\n")},  // only CR LF pairs go
        {"<response>x</response><response>y</response>", QStringLiteral("x")},
        {"<response>unterminated", kNA},
        {"plain", QStringLiteral("plain")},
        {"<n>中国移动</n>", QStringLiteral("<n>中国移动</n>")},
        {QByteArray("\xff\xfe\x00\x01\x80junk", 9), QString::fromUtf8(QByteArray("\xff\xfe\x00\x01\x80junk", 9))},
    };
    const QString path = QStringLiteral("/api/test/get");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The path is the same for each case, so the new fault replaces the one before it and must
        // be in place before the request goes out.
        sim->setFault(path, body(c.body));
        EXPECT_EQ(ApiGet(base + path), c.expected);
    }
    // The log is not cleared between cases, so this one loop covers them all.
    for (const auto &r : sim->requests()) EXPECT_EQ(r.method, QByteArray("GET"));
}

// The answer processing of POST: the error test comes before the "OK" test.
TEST_F(ApiSim, PostAnswers) {
    const QString failedLogin = QStringLiteral("操作失败！需要登录！");
    // The order of the tests shows in the rows: TOKEN contains "OK", yet code 100002 still gives
    // its own message. A -1 in the code or in the message wins over the login text of 125002. The
    // unknown code 999999 comes back as the document itself, without its outer line breaks.
    struct Case {
        QByteArray body;
        QString expected;
    } const cases[] = {
        {"<response>OK</response>", api::kPostOkMessage},
        {"<response><TOKEN>1</TOKEN></response>", api::kPostOkMessage},     // "OK" inside a word
        {"<error><code>100002</code><message>TOKEN</message></error>",
         QStringLiteral("操作失败！固件不支持该功能或API无效！")},
        {"<error><code>112003</code><message></message></error>",
         QStringLiteral("操作失败！提交错误，UMTS和LTE至少需选择一个频段！")},
        {"<error><code>-1</code></error>", QStringLiteral("操作失败！POST内容错误")},
        {"<error><code>125002</code><message>-1</message></error>", QStringLiteral("操作失败！POST内容错误")},
        {"<error><code>125002</code></error>\r\n", failedLogin},
        {"\r\n<error><code>999999</code><message>TOKEN</message></error>\r\n",
         QStringLiteral("<error><code>999999</code><message>TOKEN</message></error>")},
        {"\r\n<response>\r\nvalue\r\n</response>\r\n", QStringLiteral("value")},
        {"<response></response>", kNA},
        {"plain\r\n", QStringLiteral("plain")},
        {QByteArray("\xc3\x28\x00\xff", 4), QString::fromUtf8(QByteArray("\xc3\x28\x00\xff", 4))},
    };
    const QString path = QStringLiteral("/api/test/post");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // ApiPost first reads the session pair from another path, which this fault does not touch,
        // so only the answer to the POST itself changes.
        sim->setFault(path, body(c.body));
        EXPECT_EQ(ApiPost(base + path, kBody), c.expected);
    }
}

// Every fault of the device, for both kinds of request.
TEST_F(ApiSim, FaultModes) {
    api::setDefaultTimeout(800);
    const QByteArray ok = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>OK</response>\r\n";
    struct Case {
        const char *name;
        sim::Fault fault;
        QString get, post;
    };
    sim::Fault delay = body(ok), never, drop, silent, http500, gzip = body(ok), code;
    delay.delayMs = 300;
    never.never = true;
    drop.drop = true;
    silent.drop = true;   // closed before a byte on the kept-alive connection: a plain client
    silent.dropSilently = true;   // sends the request again on a new one
    http500.http500 = true;
    gzip.gzip = true;
    code.errorCode = 108007;
    const QString page500 = QStringLiteral(
        "<!DOCTYPE html>\r\n<html><head><title>500 Internal Server Error</title></head>\r\n<body><h1>500 "
        "Internal Server Error</h1><p>The device could not handle the request.</p></body></html>");
    const Case cases[] = {
        {"delay", delay, QStringLiteral("OK"), api::kPostOkMessage},
        {"never", never, QString(), api::kPostFailedMessage},
        {"drop", drop, QString(), api::kPostFailedMessage},
        {"drop silently", silent, QString(), api::kPostFailedMessage},
        {"500", http500, page500, page500},
        {"gzip", gzip, QStringLiteral("OK"), api::kPostOkMessage},
        {"error", code, kNA, QStringLiteral("操作失败！用户名或密码多次错误，达到限制！")},
    };
    const QString path = QStringLiteral("/api/test/fault");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim->setFault(path, c.fault);
        sim->clearLog();
        EXPECT_EQ(ApiGet(base + path), c.get);
        EXPECT_EQ(ApiPost(base + path, kBody), c.post);
        EXPECT_EQ(countOf(sim->requests(), "POST", path), 1);   // never sent twice
    }
}

// A GET goes out at most twice: once, and once more on a fresh connection when the kept-alive
// one it went out on turned out closed. Four connections are kept alive first, each of which
// the device then closes without answering.
TEST_F(ApiSim, AGetGoesOutAtMostTwice) {
    api::setDefaultTimeout(2000);
    const QByteArray ok = "<response>OK</response>";
    const struct {
        const char *name;
        int closedTimes;      // requests the device closes without a byte (-1: all)
        bool answered;
        int sent;
    } cases[] = {
        {"closed on every connection", -1, false, 2},
        {"closed once, answered on the fresh connection", 1, true, 2},
    };
    const QString warm = QStringLiteral("/api/test/warm"), path = QStringLiteral("/api/webserver/SesTokInfo");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Fault slow = body(ok);
        slow.delayMs = 200;   // four at once: four connections, kept alive afterwards
        sim->setFault(warm, slow);
        const QList<api::Result> warmed = api::getDocuments({base + warm, base + warm, base + warm, base + warm});
        for (const api::Result &r : warmed) ASSERT_EQ(r.outcome, api::Outcome::Answer);
        sim::Fault closed;
        closed.drop = true;
        closed.dropSilently = true;
        closed.times = c.closedTimes;
        sim->setFault(path, closed);
        sim->clearLog();
        const QString got = ApiGet(base + path);
        EXPECT_EQ(got.contains(QLatin1String("<SesInfo>")), c.answered) << got.toStdString();
        EXPECT_EQ(countOf(sim->requests(), "GET", path), c.sent);
    }
}

TEST_F(ApiSim, GzipWithoutInterimContinue) {
    // The POST announces "Expect: 100-continue"; with the interim answer switched off, the client
    // has to send its body without having been told to go on.
    sim->setInterimContinue(false);
    sim::Fault f = body("<response>\r\n<Big>" + QByteArray(100000, 'z') + "</Big>\r\n</response>");
    f.gzip = true;
    sim->setFault(QStringLiteral("/api/test/z"), f);
    EXPECT_EQ(ApiGet(base + "/api/test/z"), QStringLiteral("<Big>%1</Big>").arg(QString(100000, QLatin1Char('z'))));
    // f keeps gzip set, so the POST also gets a compressed answer, this time a very short one.
    f.customBody = "<response>OK</response>";
    sim->setFault(QStringLiteral("/api/test/z"), f);
    EXPECT_EQ(ApiPost(base + "/api/test/z", kBody), api::kPostOkMessage);
}

TEST_F(ApiSim, RefusedConnectionEndsAtOnce) {
    const QString closed = base;
    sim->stop();   // nothing listens on the port any more
    EXPECT_EQ(ApiGet(closed + "/api/device/signal"), QString());
    EXPECT_EQ(ApiPost(closed + "/api/user/logout", kBody), api::kPostFailedMessage);
    // ApiGet reports a dead connection only as an empty string; api::get tells it apart through ok
    // and gives the reason in error.
    const api::Reply r = api::get(closed + "/api/device/signal");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(ApiSim, MalformedUrlsFailWithoutCrash) {
    // These are an empty text, one without a scheme, and two with a scheme but no host. They must
    // end with the same values as an unreachable device, for the POST too, whose session read has
    // no usable address either.
    for (const QString &url : {QString(), QStringLiteral("not a url"), QStringLiteral("http://"),
                               QStringLiteral("http:///api/x")}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(ApiGet(url), QString());
        EXPECT_EQ(ApiPost(url, kBody), api::kPostFailedMessage);
    }
}

TEST_F(ApiSim, OversizedAnswersAreRefused) {
    // 9 MiB is 9437184 bytes, which is above the cap of 8388608 that the error text in
    // HugeAnswersStopAtTheCap names.
    const QByteArray big = "<response>" + QByteArray(9 * 1024 * 1024, 'x') + "</response>";
    const QString path = QStringLiteral("/api/test/big");
    sim::Fault plain = body(big), packed = body(big);
    packed.gzip = true;   // small on the wire, too large once decoded
    for (const sim::Fault &f : {plain, packed}) {
        SCOPED_TRACE(f.gzip ? "gzip" : "plain");
        sim->setFault(path, f);
        EXPECT_EQ(ApiGet(base + path), QString());
        EXPECT_EQ(ApiPost(base + path, kBody), api::kPostFailedMessage);
        EXPECT_FALSE(api::get(base + path).ok);
    }
    // Just below the cap is an answer like any other.
    sim->setFault(path, body(QByteArray(api::kMaxAnswerBytes - 100, 'y')));
    EXPECT_EQ(ApiGet(base + path).size(), api::kMaxAnswerBytes - 100);
}

// An answer beyond the cap ends the request as failed as soon as the cap is passed, and the
// client never holds much more than the cap (the simulator in this process streams it).
TEST_F(ApiSim, HugeAnswersStopAtTheCap) {
    const QString path = QStringLiteral("/api/test/huge");
    for (sim::Hostile kind : {sim::Hostile::Huge, sim::Hostile::HugeChunked}) {
        SCOPED_TRACE(int(kind));
        sim::Fault f;
        f.hostile = kind;
        sim->setFault(path, f);
        // All three requests run inside the measured call, so the growth covers reading the
        // answers as well as giving them up.
        const std::optional<qint64> growth = testing_support::peakGrowth([&] {
            EXPECT_EQ(ApiGet(base + path), QString());
            EXPECT_EQ(ApiPost(base + path, kBody), api::kPostFailedMessage);
            const api::Reply r = api::get(base + path);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.startsWith(QLatin1String("answer larger than 8388608 bytes"))) << r.error.toStdString();
        });
        // The result is empty when the peak cannot be read, so this must stop the test before the
        // value is used below.
        ASSERT_TRUE(growth.has_value()) << "peak memory cannot be read";
        // 64 << 20 is 67108864 bytes, eight times the cap. That leaves room for the simulator's
        // own buffers in the same process, yet fails if an answer is collected without limit.
        // Shifting right by 20 turns bytes into MiB for the message.
        EXPECT_LT(*growth, 64LL << 20) << "peak grew by " << (*growth >> 20) << " MiB";
    }
}

// Messages of the device client's logging category, while this object lives.
struct DeviceLog {
    // Filter rules and message handler are global to the process, so two of these objects must not
    // overlap: the first to go would reset both under the other. Lines from an earlier object are
    // dropped before the handler is installed.
    explicit DeviceLog(const char *rules) {
        QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            // Messages of other categories are swallowed while this handler is installed; they are
            // not passed on to the previous one.
            if (qstrcmp(context.category, "brelin.device") == 0) lines() << text;
        });
    }
    ~DeviceLog() {
        // The old handler comes back, but the filter rules return to empty, not to whatever was
        // set before.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // The list is static because Qt takes the handler as a plain function pointer, so the lambda
    // cannot capture an object to write to. It keeps its contents after the object is gone, until
    // the next constructor clears it.
    static QStringList &lines() {
        static QStringList all;
        return all;
    }
    QtMessageHandler previous;
};

// A failed request is logged (when the category is on) with its method, its URL without the
// query and the reason; never the password, token or session id.
TEST_F(ApiSim, FailuresAreLoggedWithoutSecrets) {
    const ShortBound bound(200);
    const QString path = QStringLiteral("/api/test/log");
    sim->setFault(QStringLiteral("/api/webserver/SesTokInfo"),
                  body("<response><SesInfo>SESSION-SECRET</SesInfo><TokInfo>TOKEN-SECRET</TokInfo></response>"));
    sim::Fault never;
    never.never = true;
    sim->setFault(path, never);
    const QString url = base + path + QStringLiteral("?q=QUERY-SECRET#FRAGMENT-SECRET");
    const QString secretBody = RequestProlog + QStringLiteral("<Password>PASSWORD-SECRET</Password></request>");
    {
        // The inner block ends this object before the next one is created, so its destructor
        // cannot wipe the rules that the second half needs.
        const DeviceLog quiet("");   // off by default
        EXPECT_EQ(ApiPost(url, secretBody), api::kPostFailedMessage);
        EXPECT_EQ(ApiGet(url), QString());
        EXPECT_TRUE(DeviceLog::lines().isEmpty()) << DeviceLog::lines().join('\n').toStdString();
    }
    const DeviceLog log("brelin.device.debug=true");
    EXPECT_EQ(ApiPost(url, secretBody), api::kPostFailedMessage);
    EXPECT_EQ(ApiGet(url), QString());
    // Nothing is expected to listen on port 1, so the connection is refused at once and the log
    // shows a reason other than the time-out.
    const QString closed = QStringLiteral("http://127.0.0.1:1/api/x?token=TOKEN-SECRET");
    EXPECT_EQ(ApiGet(closed), QString());   // refused
    const QStringList lines = DeviceLog::lines();
    const QString all = lines.join('\n');
    // One line for each call: the session read inside ApiPost is answered by its fault and logs
    // nothing. The assertion also guards the indexes 0 to 2 used below.
    ASSERT_EQ(lines.size(), 3) << all.toStdString();
    // The space right after the path proves that the query and the fragment are gone, since a "?"
    // would otherwise stand there.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("POST ") + base + path + QLatin1Char(' '))) << all.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("GET ") + base + path + QLatin1Char(' '))) << all.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("no answer within 200 ms"))) << all.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("GET http://127.0.0.1:1/api/x "))) << all.toStdString();
    EXPECT_TRUE(lines[2].contains(QLatin1String("refused"))) << all.toStdString();
    // All the planted values end in SECRET, so one search finds any of them. The tag catches the
    // request body being logged even with its value masked.
    for (const char *secret : {"SECRET", "<Password>"}) EXPECT_FALSE(all.contains(QLatin1String(secret))) << all.toStdString();
}

TEST_F(ApiSim, PostHeadersOnTheWire) {
    // The session cookie is in the jar (Set-Cookie of SesTokInfo), and the POST still carries
    // exactly the value it builds from the session pair.
    const QString pair = ApiGet(base + "/api/webserver/SesTokInfo");
    // The POST below reads the pair again, and the expected Cookie header relies on the device
    // giving the same id to that second read.
    const QString id = TextBetween(pair, QStringLiteral("<SesInfo>"), QStringLiteral("</SesInfo>"));
    ASSERT_NE(id, kNA);
    ASSERT_FALSE(api::cookieJar().cookiesForUrl(QUrl(base)).isEmpty());
    sim->clearLog();

    const QString url = base + "/api/user/logout";
    ApiPost(url, kBody);
    // Both log entries are used by index further down, so anything but exactly these two requests
    // has to end the test here.
    ASSERT_EQ(sim->paths(), (QStringList{"GET /api/webserver/SesTokInfo", "POST /api/user/logout"}));
    const sim::LoggedRequest post = sim->requests().at(1);
    EXPECT_EQ(post.method, QByteArray("POST"));
    EXPECT_EQ(post.body, kBody.toUtf8());

    const QByteArray host = api::hostOf(base).toUtf8();
    ASSERT_EQ(host, "127.0.0.1:" + QByteArray::number(sim->port()));
    // The rows stand in the order the headers must have on the wire. Other headers may come
    // between them, and an empty value means that only presence and position are compared.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"__RequestVerificationToken", {}},   // random: checked below
        {"Accept-Language", "de,en-US;q=0.7,en;q=0.3"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"X-Requested-With", "XMLHttpRequest"},
        {"Cookie", "SessionID=" + id.toUtf8() + ";"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:33.0) Gecko/20100101 Firefox/33.0"},
        {"Referer", url.toUtf8()},
        {"Host", host},
        {"Content-Length", QByteArray::number(kBody.toUtf8().size())},
        {"Expect", "100-continue"},
    };
    // Starting at -1 lets the first expected header stand at index 0 and still pass the "greater
    // than last" test.
    qsizetype last = -1;
    for (const auto &[name, value] : expected) {
        SCOPED_TRACE(name.toStdString());
        qsizetype at = -1, seen = 0;
        // The search ignores case so that a second copy in another spelling is counted too; the
        // exact spelling is compared afterwards.
        for (qsizetype i = 0; i < post.headers.size(); ++i)
            if (post.headers[i].first.compare(name, Qt::CaseInsensitive) == 0) {
                at = i;
                ++seen;
            }
        // This has to end the test, because with no match at all the index would still be -1 in
        // the lines below.
        ASSERT_EQ(seen, 1);
        EXPECT_EQ(post.headers[at].first, name);
        EXPECT_GT(at, last);   // relative order kept
        last = at;
        if (!value.isEmpty()) {
            EXPECT_EQ(post.headers[at].second, value);
        }
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{32}$"))
                    .match(QString::fromLatin1(headerOf(post, "__RequestVerificationToken")))
                    .hasMatch());

    // GETs: method "GET", no session header of their own; the jar's cookie goes along.
    const sim::LoggedRequest get = sim->requests().at(0);
    EXPECT_EQ(get.method, QByteArray("GET"));
    EXPECT_TRUE(headerOf(get, "__RequestVerificationToken").isEmpty());
    // The jar writes its cookie without the closing semicolon that the POST puts after its own
    // value.
    EXPECT_EQ(headerOf(get, "Cookie"), "SessionID=" + id.toUtf8());
}

TEST_F(ApiSim, OtherJarCookiesFollowTheSessionCookie) {
    // Domain and path make the cookie match any path of the simulator, so the jar offers it for
    // the POST below.
    api::cookieJar().insertCookie([] {
        QNetworkCookie c("lang", "en");
        c.setDomain(QStringLiteral("127.0.0.1"));
        c.setPath(QStringLiteral("/"));
        return c;
    }());
    ApiGet(base + "/html/home.html");   // the device's SessionID cookie lands in the jar too
    // The pair now names the session "abc" while the jar holds the id the device set. The expected
    // header has a single SessionID, so the pair's value must replace the one from the jar, not
    // join it.
    sim->setFault(QStringLiteral("/api/webserver/SesTokInfo"),
                  body("<response><SesInfo>abc</SesInfo><TokInfo>t1</TokInfo></response>"));
    sim->clearLog();
    ApiPost(base + "/api/user/logout", kBody);
    EXPECT_EQ(headerOf(sim->requests().last(), "Cookie"), QByteArray("SessionID=abc; lang=en;"));
    // The jar belongs to the client and not to this fixture, so the cookie is taken out again
    // before other tests compare Cookie headers.
    forgetCookies(base);
}

TEST_F(ApiSim, SessionPairFromTheBaseOfTheUrl) {
    sim->clearLog();
    // The slash inside the query is the trap: cutting the URL at its last slash would leave
    // "/api/net/net-mode?x=" in front of the session path instead of just scheme, host and port.
    ApiPost(base + "/api/net/net-mode?x=/y", kBody);
    EXPECT_EQ(sim->paths(), (QStringList{"GET /api/webserver/SesTokInfo", "POST /api/net/net-mode"}));
}

TEST_F(ApiSim, DeviceTextNeverBreaksAHeader) {
    sim->setFault(QStringLiteral("/api/webserver/SesTokInfo"),
                  body("<response><SesInfo>abc\r\nX-Evil: 1</SesInfo>"
                       "<TokInfo>tok\r\nX-Evil: 2\x01\x7f</TokInfo></response>"));
    sim->clearLog();
    ApiPost(base + "/api/user/logout", kBody);
    const sim::LoggedRequest post = sim->requests().last();
    ASSERT_EQ(post.method, QByteArray("POST"));
    // The cookie value loses the line break and also the blank after the colon, while the token
    // below keeps its blank and loses only control characters. What was meant as a header of its
    // own ends up as harmless text inside the value.
    EXPECT_EQ(headerOf(post, "Cookie"), QByteArray("SessionID=abcX-Evil:1;"));
    EXPECT_EQ(headerOf(post, "__RequestVerificationToken"), QByteArray("tokX-Evil: 2"));
    EXPECT_TRUE(headerOf(post, "X-Evil").isEmpty());
    // The cast to uchar matters where char is signed: bytes from 0x80 up would be negative there
    // and count as control characters.
    for (const auto &[name, value] : post.headers)
        for (char c : name + value) EXPECT_FALSE(uchar(c) < 0x20 || uchar(c) == 0x7f) << name.toStdString();
}

TEST_F(ApiSim, PostGoesOutWhenTheSessionPairIsMissing) {
    sim::Fault down;
    down.drop = true;
    // The pair can be missing in three ways: no answer at all, an error document, and an answer
    // without the two elements. Each must lead to the same two headers.
    for (const sim::Fault &f : {down, body("<error><code>125002</code></error>"), body("<response/>")}) {
        sim->setFault(QStringLiteral("/api/webserver/SesTokInfo"), f);
        sim->clearLog();
        ApiPost(base + "/api/user/logout", kBody);
        // One read of the pair and one POST: a failed read is neither repeated nor a reason to
        // hold the POST back.
        ASSERT_EQ(sim->paths().size(), 2);
        const sim::LoggedRequest post = sim->requests().last();
        EXPECT_EQ(headerOf(post, "Cookie"), QByteArray("SessionID=N/A;"));
        EXPECT_EQ(headerOf(post, "__RequestVerificationToken"), QByteArray("N/A"));
    }
}

TEST_F(ApiSim, EachRequestEndsWithinItsBound) {
    api::setDefaultTimeout(300);
    sim::Fault never;
    never.never = true;
    sim->setFault(QStringLiteral("/api/test/never"), never);
    EXPECT_EQ(ApiGet(base + "/api/test/never"), QString());
    EXPECT_EQ(ApiPost(base + "/api/test/never", kBody), api::kPostFailedMessage);
    // A longer bound for one call (the scan) lets a slow answer arrive.
    sim::Fault slow = body("<response>late</response>");
    slow.delayMs = 800;
    sim->setFault(QStringLiteral("/api/test/slow"), slow);
    EXPECT_EQ(ApiGet(base + "/api/test/slow"), QString());
    EXPECT_EQ(ApiGet(base + "/api/test/slow", 10000), QStringLiteral("late"));
}

// Handlers that run during a wait may send requests of their own.
TEST_F(ApiSim, NestedWaits) {
    api::setDefaultTimeout(5000);
    struct Case {
        const char *name;
        int outerDelay, innerDelay;
    } const cases[] = {
        {"inner finishes first", 600, 0},
        {"outer finishes during the inner wait", 300, 600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Fault outer = body("<response>outer</response>"), inner = body("<response>inner</response>");
        outer.delayMs = c.outerDelay;
        inner.delayMs = c.innerDelay;
        sim->setFault(QStringLiteral("/api/test/outer"), outer);
        sim->setFault(QStringLiteral("/api/test/inner"), inner);
        QStringList events;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            events << QStringLiteral("tick");
            events << ApiGet(base + "/api/test/inner");
        });
        tick.start(20);
        events << ApiGet(base + "/api/test/outer");
        EXPECT_EQ(events, (QStringList{"tick", "inner", "outer"}));
    }
}

// Independent reads go out together: results in the order asked, each with its own outcome,
// and no more than four connections to the device at once.
TEST_F(ApiSim, ReadsGoOutTogether) {
    api::setDefaultTimeout(5000);
    sim::Fault late = body("<response><v>late</v></response>");
    late.delayMs = 400;
    sim::Fault error = body("<error><code>100002</code></error>");
    sim::Fault page;
    page.http500 = true;
    sim->setFault(QStringLiteral("/api/test/late"), late);
    sim->setFault(QStringLiteral("/api/test/error"), error);
    sim->setFault(QStringLiteral("/api/test/500"), page);
    sim->setFault(QStringLiteral("/api/test/ok"), body("<response><ok/></response>"));
    const QStringList urls{base + "/api/test/late", base + "/api/test/error", base + "/api/test/500",
                           QStringLiteral("not a url"), base + "/api/test/ok"};
    const QList<api::Result> r = api::getDocuments(urls);
    ASSERT_EQ(r.size(), urls.size());
    EXPECT_EQ(r[0].outcome, api::Outcome::Answer);
    EXPECT_EQ(r[0].text, QStringLiteral("<v>late</v>"));
    EXPECT_EQ(r[0].status, 200);
    EXPECT_EQ(r[1].outcome, api::Outcome::Refused);
    EXPECT_EQ(r[1].code, QStringLiteral("100002"));
    EXPECT_EQ(r[2].outcome, api::Outcome::Answer);
    EXPECT_EQ(r[2].status, 500);
    EXPECT_EQ(r[3].outcome, api::Outcome::NoAnswer);
    EXPECT_EQ(r[3].status, 0);
    EXPECT_EQ(r[4].outcome, api::Outcome::Answer);
    EXPECT_EQ(r[4].text, QStringLiteral("<ok/>"));

    // Six reads that the device never answers: four reach it, two wait for a connection.
    api::setDefaultTimeout(1500);
    QStringList silent;
    for (int i = 0; i < 6; ++i) {
        const QString path = QStringLiteral("/api/test/silent%1").arg(i);
        sim::Fault never;
        never.never = true;
        sim->setFault(path, never);
        silent << base + path;
    }
    const qsizetype before = sim->requests().size();
    qsizetype reached = -1;
    QTimer::singleShot(700, [&] { reached = sim->requests().size() - before; });
    const QList<api::Result> none = api::getDocuments(silent);
    EXPECT_EQ(reached, 4);
    ASSERT_EQ(none.size(), 6);
    for (const api::Result &one : none) EXPECT_EQ(one.outcome, api::Outcome::NoAnswer);
}

// Closing: a waiting request ends at once as no answer, and later ones never leave until the
// client is allowed to ask again.
TEST_F(ApiSim, CancelEndsWaitingRequestsAndRefusesLaterOnes) {
    api::setDefaultTimeout(20000);
    sim::Fault never;
    never.never = true;
    sim->setFault(QStringLiteral("/api/test/never"), never);
    sim->setFault(QStringLiteral("/api/test/ok"), body("<response><ok/></response>"));
    QTimer::singleShot(100, [] { api::cancelAll(); });
    const QList<api::Result> waited =
        api::getDocuments({base + "/api/test/never", base + "/api/test/never"});
    ASSERT_EQ(waited.size(), 2);
    for (const api::Result &r : waited) {
        EXPECT_EQ(r.outcome, api::Outcome::NoAnswer);
        EXPECT_EQ(r.error, QStringLiteral("cancelled"));
    }
    const qsizetype before = sim->requests().size();
    EXPECT_EQ(api::getDocument(base + "/api/test/ok").outcome, api::Outcome::NoAnswer);
    EXPECT_EQ(ApiPost(base + "/api/test/ok", kBody), api::kPostFailedMessage);
    EXPECT_EQ(sim->requests().size(), before);
    api::allowRequests();
    EXPECT_EQ(api::getDocument(base + "/api/test/ok").text, QStringLiteral("<ok/>"));
}

TEST(ApiGuard, BlockedRequestsNeverLeave) {
    const api::RequestGuard standard = api::requestGuard();
    QTcpServer listening;   // a loopback device the guard refuses: must never see a connection
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const QString local = QStringLiteral("http://127.0.0.1:%1").arg(listening.serverPort());
    QStringList asked;
    // The guard holds a reference to the local list, so the standard one must be put back before
    // this test returns.
    api::setRequestGuard([&](const QUrl &url) {
        asked << url.toString();
        return false;
    });
    EXPECT_EQ(ApiGet(QStringLiteral("http://192.0.2.1/api/device/signal")), QString());
    EXPECT_EQ(ApiPost(QStringLiteral("http://192.0.2.1/api/user/logout"), kBody), api::kPostFailedMessage);
    // A request to the outside address might fail without any guard; the local server would accept
    // a connection, so only here does silence prove that nothing left.
    EXPECT_EQ(ApiGet(local + "/api/device/signal"), QString());
    EXPECT_EQ(ApiPost(local + "/api/user/logout", kBody), api::kPostFailedMessage);
    api::setRequestGuard(standard);
    // The guard is asked for each request on its own: one entry for a GET, two for a POST. A
    // refused session read does not stop the POST from being tried.
    EXPECT_EQ(asked, (QStringList{"http://192.0.2.1/api/device/signal", "http://192.0.2.1/api/webserver/SesTokInfo",
                                  "http://192.0.2.1/api/user/logout", local + "/api/device/signal",
                                  local + "/api/webserver/SesTokInfo", local + "/api/user/logout"}));
    EXPECT_FALSE(listening.hasPendingConnections() || listening.waitForNewConnection(200));   // nothing connected
}

// A device that answers in ways the simulator does not: it reads each request, counts it and
// lets `answer` write to the connection (or close it).
class RawDevice : public QTcpServer {
public:
    using Answer = std::function<void(const QByteArray &head, QTcpSocket *)>;  // head: request line and headers
    explicit RawDevice(Answer a) : answer(std::move(a)) {}
    // The counters are atomic because the device's thread raises them while the test's thread
    // reads them.
    std::atomic<int> posts{0}, gets{0};

protected:
    // Overriding this keeps connections out of the server's pending queue. It runs in the thread
    // the server was moved to, so the socket and its signals belong to that thread.
    void incomingConnection(qintptr fd) override {
        auto *s = new QTcpSocket(this);
        s->setSocketDescriptor(fd);
        // A request may arrive in several pieces. The buffer is shared with the lambda, so it
        // lives from one readyRead to the next and goes away with the connection.
        auto pending = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [this, s, pending] {
            *pending += s->readAll();
            const qsizetype end = pending->indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            // "content-length:" is 15 characters long, hence mid(15); trimmed removes the CR that
            // splitting at LF leaves behind. Without the header the length stays 0 and the request
            // is complete at its blank line.
            for (const QByteArray &line : pending->left(end).split('\n'))
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line "\r\n\r\n" between headers and body. The device waits here
            // without sending an interim answer, so it relies on the client sending the body
            // unasked.
            if (pending->size() < end + 4 + length) return;
            const QByteArray head = pending->left(end);
            // Whatever is in the buffer goes, so the next request on this connection must not
            // arrive before this one is answered.
            pending->clear();
            // Counting comes before the answer, so the number is already right when the client
            // gets its result. Anything that is not a POST counts as a GET.
            ++(head.startsWith("POST") ? posts : gets);
            answer(head, s);
        });
    }

private:
    Answer answer;
};

// Each field in extraHeaders must end with its own CR LF, because the text is placed directly
// before Content-Length. The length is that of the bytes sent, so an encoded body must be passed
// already encoded.
void writeAnswer(QTcpSocket *s, const QByteArray &body, const QByteArray &extraHeaders = {}) {
    s->write("HTTP/1.1 200 OK\r\n" + extraHeaders + "Content-Length: " + QByteArray::number(body.size()) +
             "\r\n\r\n" + body);
}

const QByteArray kPair = "<response><SesInfo>s</SesInfo><TokInfo>t</TokInfo></response>";

struct RawCase {
    const char *name;
    RawDevice::Answer answer;
    QString expected;   // of ApiPost; empty: any outcome but a crash or a hang
    int posts;          // POSTs the device saw; -1: at most one
};

TEST(ApiRaw, PostReachesTheDeviceAtMostOnceAndOddAnswersDoNotHurt) {
    // Odd answers around a POST: more than 100 header fields, a 64 KiB field (the 1 MB one is a
    // hostile case of its own), a stall that the request's bound ends.
    const ShortBound bound(600);
    const QByteArray manyHeaders = [] {
        QByteArray h;
        for (int i = 0; i < 150; ++i) h += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(100, 'f') + "\r\n";
        return h;
    }();
    const QByteArray longHeader = "X-Long: " + QByteArray(64 * 1024, 'h') + "\r\n";
    const RawCase cases[] = {
        // A client that sends a POST again on a new connection would post twice here.
        {"closed without answering",
         [](const QByteArray &head, QTcpSocket *s) {
             // The session read is answered properly, so the connection breaks only once the POST
             // has been received and counted.
             const bool post = head.startsWith("POST");
             if (post) s->abort();
             else writeAnswer(s, kPair);
         },
         api::kPostFailedMessage, 1},
        // (Without "Connection: close" the client may pick the closing connection for the POST,
        // which then fails rather than go out twice.)
        {"connection closed after every answer",
         [](const QByteArray &head, QTcpSocket *s) {
             const bool post = head.startsWith("POST");
             writeAnswer(s, post ? QByteArray("<response>OK</response>") : kPair, "Connection: close\r\n");
             // Unlike abort, this sends what is still waiting to be written before it closes, so
             // the answer arrives whole.
             s->disconnectFromHost();
         },
         api::kPostOkMessage, 1},
        {"many header fields",
         [&](const QByteArray &head, QTcpSocket *s) { writeAnswer(s, head.startsWith("POST") ? QByteArray("<response>OK</response>") : kPair, manyHeaders); },
         QString(), -1},
        {"one long header field",
         [&](const QByteArray &head, QTcpSocket *s) { writeAnswer(s, head.startsWith("POST") ? QByteArray("<response>OK</response>") : kPair, longHeader); },
         api::kPostOkMessage, 1},
        {"garbage instead of HTTP",
         [](const QByteArray &, QTcpSocket *s) {
             // The explicit length is needed because the text begins with a zero byte and would
             // otherwise be empty.
             s->write(QByteArray("\x00\xff garbage\r\n\r\n", 15));
             s->disconnectFromHost();
         },
         api::kPostFailedMessage, -1},
        {"deflate without the zlib wrapper, by hand",
         [](const QByteArray &head, QTcpSocket *s) {
             const bool post = head.startsWith("POST");
             const QByteArray text = post ? "<response>OK</response>" : kPair;
             // Both texts are short enough for a single deflate call into 256 bytes; a longer text
             // would need a larger buffer.
             QByteArray raw(256, '\0');
             z_stream zs{};
             // Negative window bits make zlib write raw deflate data without its header and
             // checksum, which is the form this row is about.
             deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
             zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
             zs.avail_in = uInt(text.size());
             zs.next_out = reinterpret_cast<Bytef *>(raw.data());
             zs.avail_out = uInt(raw.size());
             deflate(&zs, Z_FINISH);
             // The unused rest must go, since writeAnswer takes Content-Length from the size of
             // the array.
             raw.resize(qsizetype(zs.total_out));
             deflateEnd(&zs);
             writeAnswer(s, raw, "Content-Encoding: deflate\r\n");
         },
         api::kPostOkMessage, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the device, so the device is destroyed first, when its thread has
        // already ended.
        QThread thread;
        RawDevice device(c.answer);
        // Listening starts before the move, so the port is known here and a client can already
        // connect. The move itself has to be made from the thread that owns the object, which is
        // still this one.
        ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
        device.moveToThread(&thread);
        thread.start();
        const QString url = QStringLiteral("http://127.0.0.1:%1/api/device/control").arg(device.serverPort());
        const QString result = ApiPost(url, kBody);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(result, c.expected);
        }
        if (c.posts < 0) {
            EXPECT_LE(device.posts, 1);
        } else {
            EXPECT_EQ(device.posts, c.posts);
        }
        EXPECT_GE(device.gets, 1);   // Qt may repeat a GET that got no valid answer
        // The sockets belong to the device's thread, so they must be closed there. The blocking
        // call makes sure this is done before the thread is told to quit.
        QMetaObject::invokeMethod(&device, [&] { device.close(); qDeleteAll(device.children()); },
                                  Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
}

// A redirect is what the device said: its body is the answer, and the client never connects to
// the Location, whether it names another address or a path of the device itself.
TEST(ApiRedirect, IsTheAnswerAndNeverFollowed) {
    const ShortBound bound(2000);   // a client that follows would wait on `elsewhere`
    QTcpServer elsewhere;   // another address: must never see a connection
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QByteArray away = "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/api/x";
    QThread thread;
    QStringList heads;
    // The handler adds to the list in the device's thread; the checks at the end read it without
    // the lock, which works because the thread has finished by then.
    QMutex mutex;
    RawDevice device([&](const QByteArray &head, QTcpSocket *s) {
        {
            QMutexLocker lock(&mutex);
            heads << QString::fromLatin1(head.left(head.indexOf('\r')));
        }
        // The blank before "/away" and "/here" ties the match to the target in the request line,
        // as the Referer of a POST has the host in front of the path. Any other path gets "there",
        // so a client that followed the redirect of /here would show it in its result.
        if (head.contains("/api/webserver/SesTokInfo")) writeAnswer(s, kPair);
        else if (head.contains(" /away"))
            s->write("HTTP/1.1 302 Found\r\nLocation: " + away + "\r\nContent-Length: 17\r\n\r\n<p>moved OK</p>\r\n");
        else if (head.contains(" /here"))
            s->write("HTTP/1.1 301 Moved Permanently\r\nLocation: /there\r\nContent-Length: 5\r\n\r\nmoved");
        else
            writeAnswer(s, "<response>there</response>");
    });
    ASSERT_TRUE(device.listen(QHostAddress::LocalHost));
    device.moveToThread(&thread);
    thread.start();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(device.serverPort());
    // The body has 17 bytes: 15 of text and the line break at the end, which is cut off as in any
    // other answer.
    EXPECT_EQ(ApiGet(base + "/away"), QStringLiteral("<p>moved OK</p>"));
    EXPECT_EQ(ApiGet(base + "/here"), QStringLiteral("moved"));
    EXPECT_EQ(ApiPost(base + "/here", kBody), QStringLiteral("moved"));
    EXPECT_EQ(ApiPost(base + "/away", kBody), api::kPostOkMessage);   // the body says "OK"
    // The status 302 still counts as a completed request, so ok is true.
    const api::Reply r = api::get(base + "/away");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(elsewhere.waitForNewConnection(200));
    QMetaObject::invokeMethod(&device, [&] { device.close(); qDeleteAll(device.children()); },
                              Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    for (const QString &h : heads) EXPECT_FALSE(h.contains(QLatin1String("/there"))) << h.toStdString();
    // The two reads of /away and the one of /here make three, and each of the two POSTs adds
    // itself and its session read: 3 + 2 * 2 = 7. A followed redirect to /there would raise the
    // count.
    EXPECT_EQ(heads.size(), 7);   // four requests, two of them POSTs with their session pair
}

} // namespace
