// brelin-sim's replay of a capture: the file is untrusted (refused whole when it is not a
// capture, within bounds), and a replaying device answers what the capture holds and nothing else.
#include "sim/replay.h"
#include "sim/simdevice.h"
#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Joins the pieces as plain text without parsing them, so a caller can pass broken exchanges or
// another head: capture("7") gives a document with a valid head whose "exchanges" list holds just
// the number 7. The default head passes the format and version checks, which leaves the exchanges
// as the only possible reason for a refusal.
QByteArray capture(const QByteArray &exchanges, const QByteArray &head = R"("format": "brelin-capture", "format_version": 1)") {
    return "{" + head + ", \"exchanges\": [" + exchanges + "]}";
}

TEST(Replay, RefusesWhatIsNoCapture) {
    // A valid exchange for the cases whose error lies elsewhere, in the head or in holding the
    // same path twice. If this one stopped being valid, those cases would be refused for the wrong
    // reason.
    const QByteArray ok = R"({"method": "GET", "path": "/api/x", "status": 200, "headers": [], "body": ""})";
    QByteArray many;
    // The loop includes the bound itself, so it builds kMaxExchanges + 1 exchanges, one too many.
    // Each has its own path (/p0, /p1 and so on), since a repeated path would be refused as held
    // twice before the count could matter.
    for (int i = 0; i <= sim::Replay::kMaxExchanges; ++i)
        many += (i ? "," : "") + QByteArray(R"({"method": "GET", "path": "/p)") + QByteArray::number(i) + R"(", "status": 200})";
    struct Case {
        const char *name;
        QByteArray json;
        const char *reason;   // part of the error
    } const cases[] = {
        {"not JSON", "{\"format\": ", "not JSON"},
        {"a list", "[]", "not an object"},
        {"another format", capture(ok, R"("format": "other", "format_version": 1)"), "brelin-capture"},
        {"a later version", capture(ok, R"("format": "brelin-capture", "format_version": 2)"), "version 2"},
        {"no exchanges", R"({"format": "brelin-capture", "format_version": 1})", "no \"exchanges\""},
        {"an exchange that is no object", capture("7"), "exchange 1: not an object"},
        {"a POST", capture(R"({"method": "POST", "path": "/api/x", "status": 200})"), "only GET"},
        {"a relative path", capture(R"({"method": "GET", "path": "../etc/passwd", "status": 200})"), "the path"},
        {"a full URL", capture(R"({"method": "GET", "path": "http://192.0.2.1/x", "status": 200})"), "the path"},
        {"a query", capture(R"({"method": "GET", "path": "/api/x?a=1", "status": 200})"), "the path"},
        {"a line break", capture(R"({"method": "GET", "path": "/api/x\r\nX: y", "status": 200})"), "the path"},
        {"a long path", capture(R"({"method": "GET", "path": "/)" + QByteArray(2000, 'a') + R"(", "status": 200})"),
         "the path"},
        {"a path twice", capture(ok + "," + ok), "exchange 2: /api/x is held twice"},
        {"status 99", capture(R"({"method": "GET", "path": "/a", "status": 99})"), "status"},
        {"status 600", capture(R"({"method": "GET", "path": "/a", "status": 600})"), "status"},
        {"status 200.5", capture(R"({"method": "GET", "path": "/a", "status": 200.5})"), "status"},
        {"status as text", capture(R"({"method": "GET", "path": "/a", "status": "200"})"), "status"},
        {"headers no list", capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": {}})"), "headers"},
        {"a header of three", capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": [["a","b","c"]]})"),
         "pair"},
        {"a header name with a blank",
         capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": [["Set Cookie","b"]]})"), "token"},
        {"a header value with a line break",
         capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": [["Content-Type","a\r\nLocation: x"]]})"),
         "control character"},
        {"a header value beyond the bound",
         capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": [["Server",")" + QByteArray(9000, 'x') +
                 "\"]]}"),
         "too long"},
        {"a C1 control character in the path",
         capture("{\"method\": \"GET\", \"path\": \"/api/x\u009b2J\", \"status\": 200}"), "the path"},
        {"a Content-Type with a C1 control character",
         capture(R"({"method": "GET", "path": "/a", "status": 200, "headers": [["Content-Type","text/html\u0085X: y"]]})"),
         "control character"},
        // Such answers end with their header: a body would reach the client as the next answer.
        {"a 204 with a body", capture(R"({"method": "GET", "path": "/a", "status": 204, "body": "HTTP/1.1 200 OK\r\n\r\n"})"),
         "a 204 answer holds no body"},
        {"a 304 with a body", capture(R"({"method": "GET", "path": "/a", "status": 304, "body": "x"})"),
         "a 304 answer holds no body"},
        {"a body that is a number", capture(R"({"method": "GET", "path": "/a", "status": 200, "body": 5})"), "body"},
        {"a body beyond the client's cap",
         capture(R"({"method": "GET", "path": "/a", "status": 200, "body": ")" +
                 QByteArray(sim::Replay::kMaxBodyBytes + 1, 'x') + "\"}"),
         "larger than"},
        {"too many exchanges", capture(many), "more than"},
    };
    // A null result alone would also pass if a case failed on some earlier check, so the error
    // text has to name the expected reason. The checks are non-fatal, which lets one run report
    // all the cases that go wrong.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(sim::Replay::fromJson(c.json, &error), nullptr);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }

    // A file is read only up to its bound, whatever it holds.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.json")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte beyond the bound is enough. resize() fills the file with zero bytes, which are not
    // JSON either, so the error "larger than" shows that the size is judged before the content is
    // parsed.
    ASSERT_TRUE(big.resize(sim::Replay::kMaxFileBytes + 1));
    big.close();
    QString error;
    EXPECT_EQ(sim::Replay::fromFile(big.fileName(), &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("larger than"))) << error.toStdString();
    // This name was never created in the temporary directory. The error string still holds the
    // text of the previous refusal, so the next check also shows that a new failure replaces it.
    EXPECT_EQ(sim::Replay::fromFile(dir.filePath(QStringLiteral("none.json")), &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("cannot read"))) << error.toStdString();
}

// A status of 0 means that no HTTP answer came at all, which `answered` keeps apart from an answer
// with an error status such as 500.
struct Answer {
    bool answered = false;
    int status = 0;
    QByteArray contentType, body;
};

// Makes the asynchronous request look synchronous by running a local event loop until the reply
// finishes. The transfer timeout ends a stalled request after 10 seconds, so the loop can't hang.
// The caller's manager keeps cookies between calls, which is how the session of one request
// carries over to the next.
Answer get(QNetworkAccessManager &nam, const QString &url) {
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(10000);
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    // For a connection that ended without an answer the attribute is not set, and toInt() on the
    // empty value gives 0.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.answered = a.status != 0;
    a.contentType = reply->rawHeader("Content-Type");
    a.body = reply->readAll();
    reply->deleteLater();
    return a;
}

// What a replaying device answers: the held answers exactly, the simulator's own sessions and
// login, an error document for the documents it does not hold.
TEST(Replay, ServesWhatItHoldsAndNothingElse) {
    // Each exchange stands for a different treatment: a plain held answer, a held error status, a
    // compressed one, one captured without an answer, and two paths the simulator answers itself.
    // The Set-Cookie value holds a control character and the capture is still accepted, while the
    // same in a Content-Type is a reason for refusal.
    const QByteArray json = capture(
        R"({"method": "GET", "path": "/api/device/signal", "status": 200, "headers": [["Content-Type", "application/xml"]], "body": "<response><rsrp>-101dBm</rsrp></response>"},)"
        R"({"method": "GET", "path": "/api/monitoring/status", "status": 500, "headers": [["Set-Cookie", "a=\u0001b"]], "body": "<html>oops</html>"},)"
        R"({"method": "GET", "path": "/api/dialup/mobile-dataswitch", "status": 200, "headers": [["Content-Encoding", "gzip"]], "body": "<response><dataswitch>0</dataswitch></response>"},)"
        R"({"method": "GET", "path": "/api/monitoring/traffic-statistics", "status": null, "error": "no answer"},)"
        R"({"method": "GET", "path": "/api/webserver/SesTokInfo", "status": 200, "body": "<response><SesInfo>held</SesInfo></response>"},)"
        R"({"method": "GET", "path": "/html/home.html", "status": 200, "body": null})");
    QString error;
    const auto replay = sim::Replay::fromJson(json, &error);
    ASSERT_NE(replay, nullptr) << error.toStdString();
    sim::Options o;
    o.replay = replay;
    sim::Device device(o);
    ASSERT_TRUE(device.start());
    const QString base = device.baseUrl();
    QNetworkAccessManager nam;

    // Before the login: what the device needs a login for is refused, as the device would.
    EXPECT_TRUE(get(nam, base + "/api/device/signal").body.contains("<code>125002</code>"));
    // A device that replays nothing starts with its data switch at 1, so the 0 here can only come
    // from the capture.
    EXPECT_TRUE(get(nam, base + "/api/dialup/mobile-dataswitch").body.contains("<dataswitch>0</dataswitch>"))
        << "the data switch needs no login";

    // The simulator's own session pair and login, not the held ones.
    const Answer pair = get(nam, base + "/api/webserver/SesTokInfo");
    EXPECT_FALSE(pair.body.contains("held"));
    // Skips the 9 characters of "<TokInfo>" and takes the 32 characters of the token.
    const QByteArray token = pair.body.mid(pair.body.indexOf("<TokInfo>") + 9, 32);
    QNetworkRequest login{QUrl(base + "/api/user/login")};
    // The token has to come from the session the login is sent in. No Cookie header is set by
    // hand, because the manager returns the session cookie it got with the pair.
    login.setRawHeader("__RequestVerificationToken", token);
    login.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *r = nam.post(login, R"(<?xml version="1.0" encoding="UTF-8"?><request><Username>admin</Username><Password>)" +
                                           QByteArray("admin").toBase64() + "</Password></request>");
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(r->readAll().contains("OK"));
    r->deleteLater();
    EXPECT_TRUE(get(nam, base + "/api/user/state-login").body.contains("<State>0</State>"));

    // The same path was refused with 125002 before the login. Now the status, the type and the
    // whole body must equal what the capture holds.
    const Answer signal = get(nam, base + "/api/device/signal");
    EXPECT_EQ(signal.status, 200);
    EXPECT_EQ(signal.contentType, "application/xml");
    EXPECT_EQ(signal.body, "<response><rsrp>-101dBm</rsrp></response>");
    const Answer status = get(nam, base + "/api/monitoring/status");
    EXPECT_EQ(status.status, 500);
    EXPECT_EQ(status.body, "<html>oops</html>");
    EXPECT_EQ(get(nam, base + "/api/dialup/mobile-dataswitch").body, "<response><dataswitch>0</dataswitch></response>")
        << "sent compressed and decoded by the client";
    EXPECT_FALSE(get(nam, base + "/api/monitoring/traffic-statistics").answered) << "captured without an answer";
    // An interface path the capture lacks gets an error document, not the simulator's own values,
    // so a replay never mixes captured and invented readings. A path outside the interface gets a
    // plain 404 instead.
    EXPECT_TRUE(get(nam, base + "/api/device/information").body.contains("<code>100002</code>")) << "not held";
    EXPECT_TRUE(get(nam, base + "/api/net/plmn-list").body.contains("<code>100002</code>"));
    EXPECT_EQ(get(nam, base + "/etc/passwd").status, 404);
    EXPECT_TRUE(get(nam, base + "/html/home.html").body.contains("pop_login")) << "the simulator's own page";
    // Six paths are held, including the one without an answer and the two that the simulator
    // answers in its own way.
    EXPECT_EQ(replay->paths().size(), 6);
}

// The answer on the connection itself: its header fields, and what follows them.
struct Wire {
    // The fields are a list and not a map, so order and repeated names survive. `rest` is
    // everything after the first header, including any further answers on the same connection.
    QByteArray statusLine;
    QList<QPair<QByteArray, QByteArray>> fields;
    QByteArray rest;
};

// Sends the text as it stands, so it may hold several requests in a row. Reading ends when the
// device closes or has been quiet for a second; "Connection: close" on the last request spares
// that wait. Without a complete header the returned Wire is empty.
Wire rawGet(quint16 port, const QByteArray &requests) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(10000));
    socket.write(requests);
    QByteArray all;
    while (socket.waitForReadyRead(1000)) all += socket.readAll();
    Wire w;
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (end < 0) return w;
    const QList<QByteArray> lines = all.left(end).split('\n');
    w.statusLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Removes exactly one blank and one carriage return instead of trimming. A value sent with
        // a blank too many, as "Content-Type:  application/xml", would keep the second one and
        // fail the comparison.
        QByteArray value = lines[i].mid(colon + 1);   // as written: "Name: value\r"
        if (value.startsWith(' ')) value.remove(0, 1);
        if (value.endsWith('\r')) value.chop(1);
        w.fields.append({lines[i].left(colon), value});
    }
    w.rest = all.mid(end + 4);
    return w;
}

// Of the header fields a capture holds, only the type goes out again (without the blanks
// around it); every other field is the simulator's own. A held answer without a body is sent
// without one, and the next answer on the connection is the simulator's.
TEST(Replay, OnlyTheStatusTypeAndBodyGoOut) {
    // The held values are chosen to be noticed if they leak: a Content-Length of 1 would cut the
    // body after one byte, and the status 203 is one the simulator would hardly choose for itself.
    const QByteArray json = capture(
        R"({"method": "GET", "path": "/api/dialup/mobile-dataswitch", "status": 203, "headers": [)"
        R"(["Content-Type", "  application/xml; charset=UTF-8 "], ["Set-Cookie", "SessionID=held; path=/"],)"
        R"(["Location", "http://192.0.2.1/"], ["X-Held", "yes"], ["Server", "held-server"],)"
        R"(["Cache-Control", "max-age=86400"], ["Content-Length", "1"]],)"
        R"("body": "<response><dataswitch>1</dataswitch></response>"},)"
        R"({"method": "GET", "path": "/x204", "status": 204, "headers": [["Content-Type", "text/plain"]], "body": ""})");
    QString error;
    const auto replay = sim::Replay::fromJson(json, &error);
    ASSERT_NE(replay, nullptr) << error.toStdString();
    sim::Options o;
    o.replay = replay;
    sim::Device device(o);
    ASSERT_TRUE(device.start());
    const quint16 port = quint16(QUrl(device.baseUrl()).port());

    const Wire w = rawGet(port, "GET /api/dialup/mobile-dataswitch HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(w.statusLine.startsWith("HTTP/1.1 203")) << w.statusLine.toStdString();
    QList<QByteArray> names;
    for (const auto &[name, value] : w.fields) {
        names << name.toLower();
        for (const char *held : {"held", "192.0.2.1", "yes", "86400"})
            EXPECT_FALSE(value.contains(held)) << name.toStdString() << ": " << value.toStdString();
    }
    // Sorted because the order of the fields doesn't matter here, only the exact set. A field that
    // is added, repeated or missing makes the lists differ.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"cache-control", "content-length", "content-type", "x-content-type-options"}));
    for (const auto &[name, value] : w.fields)
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(value, "application/xml; charset=UTF-8");
        }
    EXPECT_EQ(w.rest, "<response><dataswitch>1</dataswitch></response>");

    // Both requests go out at once on one connection. The first answer is a 204, which ends with
    // its header, so `rest` has to begin with the status line of the second; a single stray byte
    // in between would break startsWith().
    const Wire empty = rawGet(port, "GET /x204 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                    "GET /html/missing HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(empty.statusLine.startsWith("HTTP/1.1 204")) << empty.statusLine.toStdString();
    EXPECT_TRUE(empty.rest.startsWith("HTTP/1.1 404")) << "the next answer follows the header at once";
}

} // namespace
