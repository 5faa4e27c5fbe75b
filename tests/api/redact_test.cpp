// The redaction of a diagnostics capture: what it finds, and placeholders of the originals' shape.
#include "api/capture.h"
#include "api/redact.h"
#include "support/testing.h"
#include <gtest/gtest.h>

namespace {

using redact::Kind;

// The character class of each position: digit, upper, lower, or the character itself.
QString shapeOf(const QString &s) {
    QString out;
    for (const QChar c : s)
        out += c.isDigit() ? u'9' : (c >= u'A' && c <= u'Z') ? u'A' : (c >= u'a' && c <= u'z') ? u'a' : c;
    return out;
}

TEST(Placeholder, KeepsLengthAndShape) {
    struct Case {
        const char *original;
        int ordinal;
        const char *expected;
    } const cases[] = {
        {"861234051234567", 1, "000000000000001"},           // an IMEI: 15 digits
        {"861234051234567", 42, "000000000000042"},
        {"89860112345678901234", 3, "00000000000000000003"}, // an ICCID
        {"BRL7S21A28001234", 5, "AAA0A00A00000005"},         // letters stay letters
        {"00:1E:10:5A:3C:21", 7, "00:0A:00:0A:0A:07"},       // hexadecimal stays hexadecimal
        {"00-1e-10-5a-3c-21", 16, "00-0a-00-0a-0a-16"},
        {"10.143.27.86", 18, "10.100.10.28"},                // an address of the same widths
        {"192.168.1.1", 2, "100.100.0.2"},
        {"8.8.8.8", 13, "0.0.0.3"},
        {"+86 138-1234-5678", 1, "+00 000-0000-0001"},      // signs and separators kept
        {"SessionID", 27, "AaaaaaaBB"},                      // mixed radix: 27 = 1 * 26 + 1
        {"ab", 27, "ed"},                                    // hexadecimal letters: 27 = 4 * 6 + 3
        {"", 1, ""},
        {"--", 1, "--"},                                     // nothing to replace
        {"中国", 1, "xx"},                                   // other letters: one "x" each
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.original);
        const QString original = QString::fromUtf8(c.original);
        const QString p = redact::placeholder(original, c.ordinal);
        EXPECT_EQ(p, QString::fromUtf8(c.expected));
        EXPECT_EQ(p.size(), original.size());
    }
}

TEST(Placeholder, DistinctOrdinalsGiveDistinctPlaceholders) {
    for (const char *original : {"861234051234567", "00:1E:10:5A:3C:21", "aZ3", "10.143.27.86"}) {
        QSet<QString> seen;
        const int n = QString::fromLatin1(original).contains(u'.') ? 90 : 500;   // an address's last octet
        for (int i = 1; i <= n; ++i) {
            const QString p = redact::placeholder(QString::fromLatin1(original), i);
            EXPECT_EQ(shapeOf(p).size(), qsizetype(qstrlen(original)));
            EXPECT_FALSE(seen.contains(p)) << original << " " << i;
            seen.insert(p);
        }
    }
}

QString information() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n"
        "<DeviceName>BRL-X600</DeviceName>\r\n"
        "<SerialNumber>BRL7S21A28001234</SerialNumber>\r\n"
        "<IMEI>861234051234567</IMEI>\r\n"                      // names without letter case
        "<Imsi>\r\n460011234567890\r\n</Imsi>\r\n"             // blanks around the value stay
        "<Iccid>89860112345678901234</Iccid>\r\n"
        "<Msisdn>123</Msisdn>\r\n"                             // short: only here
        "<PhoneNumber>+8613812345678</PhoneNumber>\r\n"
        "<MacAddress1>00:1E:10:5A:3C:21</MacAddress1>\r\n"
        "<MacAddress2></MacAddress2>\r\n"                      // empty: nothing to hide
        "<MacFilter>0</MacFilter>\r\n"                         // no address: kept
        "<WanIPAddress>10.143.27.86</WanIPAddress>\r\n"
        "<WanIPv6Address>2409:8a1e:6f00:1::1</WanIPv6Address>\r\n"
        "<SoftwareVersion>2.1.4.12(R5C02)</SoftwareVersion>\r\n"
        "<Numeric>46001</Numeric>\r\n"
        "<TotalDownload>91234567</TotalDownload>\r\n"
        "<Counter>123</Counter>\r\n"
        "</response>\r\n");
}

TEST(Redactor, ReplacesWhatTheElementsNamesSay) {
    redact::Redactor r;
    const QString doc = information();
    r.learnBody(doc);
    const QString out = r.body(QStringLiteral("/api/device/information"), doc);
    for (const char *gone : {"BRL7S21A28001234", "861234051234567", "460011234567890", "89860112345678901234",
                             "<Msisdn>123<", "+8613812345678", "00:1E:10:5A:3C:21", "10.143.27.86",
                             "2409:8a1e:6f00:1::1"})
        EXPECT_FALSE(out.contains(QLatin1String(gone))) << gone;
    for (const char *kept : {"<DeviceName>BRL-X600</DeviceName>", "<MacAddress2></MacAddress2>",
                             "<MacFilter>0</MacFilter>", "<SoftwareVersion>2.1.4.12(R5C02)</SoftwareVersion>",
                             "<Numeric>46001</Numeric>", "<TotalDownload>91234567</TotalDownload>",
                             "<Counter>123</Counter>", "<Imsi>\r\n000000000000003\r\n</Imsi>"})
        EXPECT_TRUE(out.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(out.size(), doc.size());
    EXPECT_EQ(shapeOf(out), shapeOf(doc));   // every value keeps its shape

    QStringList where;
    for (const redact::Removal &m : r.removals()) where << redact::nameOf(m.kind) + u' ' + m.where;
    EXPECT_EQ(where, QStringList({"serial number <SerialNumber>", "IMEI <IMEI>", "IMSI <Imsi>", "ICCID <Iccid>",
                                  "phone number <Msisdn>", "phone number <PhoneNumber>", "MAC address <MacAddress1>",
                                  "WAN address <WanIPAddress>", "WAN address <WanIPv6Address>"}));
}

// An original found in one answer is replaced in every answer, header fields too, with the
// same placeholder; MAC addresses anywhere; session ids, tokens and cookies of any shape, as
// digits (nothing of their random pattern of letters and digits kept).
TEST(Redactor, OneOriginalOnePlaceholderEverywhere) {
    const QString info = QStringLiteral("<response><Imei>861234051234567</Imei></response>");
    const QString sesTok = QStringLiteral("<response><SesInfo>SessionID=q1w2e3r4t5y6u7i8</SesInfo>"
                                          "<TokInfo>9f86d081884c7d659a2feaa0c55ad015</TokInfo></response>");
    const QString other = QStringLiteral("<response><Note>IMEI 861234051234567, ref 1861234051234567</Note>"
                                         "<Nei>peer 0a-1b-2c-3d-4e-5f seen</Nei>"
                                         "<Hint>q1w2e3r4t5y6u7i8</Hint></response>");
    redact::Redactor r;
    r.learnBody(info);
    r.learnBody(sesTok);
    r.learnBody(other);
    r.learnHeader(QStringLiteral("/a"), QStringLiteral("Set-Cookie"),
                  QStringLiteral("SessionID=q1w2e3r4t5y6u7i8; path=/; HttpOnly"));
    r.learnHeader(QStringLiteral("/a"), QStringLiteral("Set-Cookie"), QStringLiteral("lang=zh-cn_07; path=/"));
    r.learnHeader(QStringLiteral("/a"), QStringLiteral("__RequestVerificationTokenone"),
                  QStringLiteral("ZXCVBNMASDFGHJKL"));

    const QString imei = r.body(QStringLiteral("/i"), info);
    EXPECT_EQ(imei, QStringLiteral("<response><Imei>000000000000001</Imei></response>"));
    const QString pair = r.body(QStringLiteral("/s"), sesTok);
    EXPECT_TRUE(pair.contains(QLatin1String("<SesInfo>SessionID=0000000000000002</SesInfo>"))) << pair.toStdString();
    EXPECT_FALSE(pair.contains(QLatin1String("9f86d081884c7d659a2feaa0c55ad015")));
    const QString rest = r.body(QStringLiteral("/o"), other);
    EXPECT_TRUE(rest.contains(QLatin1String("IMEI 000000000000001,"))) << rest.toStdString();
    EXPECT_TRUE(rest.contains(QLatin1String("ref 1861234051234567"))) << "only whole values are replaced";
    EXPECT_FALSE(rest.contains(QLatin1String("0a-1b-2c-3d-4e-5f")));
    EXPECT_TRUE(rest.contains(QLatin1String("<Hint>0000000000000002</Hint>"))) << rest.toStdString();

    EXPECT_EQ(r.header(QStringLiteral("/a"), QStringLiteral("Set-Cookie"),
                       QStringLiteral("SessionID=q1w2e3r4t5y6u7i8; path=/; HttpOnly")),
              QStringLiteral("SessionID=0000000000000002; path=/; HttpOnly"));
    const QString lang = r.header(QStringLiteral("/a"), QStringLiteral("set-cookie"),
                                  QStringLiteral("lang=zh-cn_07; path=/"));
    EXPECT_FALSE(lang.contains(QLatin1String("zh-cn_07")));
    EXPECT_TRUE(lang.startsWith(QLatin1String("lang="))) << lang.toStdString();
    EXPECT_TRUE(lang.endsWith(QLatin1String("; path=/"))) << lang.toStdString();
    EXPECT_FALSE(r.header(QStringLiteral("/a"), QStringLiteral("__RequestVerificationTokenone"),
                          QStringLiteral("ZXCVBNMASDFGHJKL")).contains(QLatin1String("ZXCVBNMASDFGHJKL")));
    EXPECT_EQ(r.header(QStringLiteral("/a"), QStringLiteral("Content-Type"), QStringLiteral("text/html")),
              QStringLiteral("text/html"));
    EXPECT_EQ(r.text(QStringLiteral("/a"), QStringLiteral("peer 861234051234567 gone")),
              QStringLiteral("peer 000000000000001 gone"));
}

// A placeholder is put once and left alone: the sweep for originals and MAC addresses that
// follows never takes one apart (a placeholder of a longer value can hold a text of a MAC
// address's shape), so each place is listed once and one original keeps one placeholder.
TEST(Redactor, LeavesPlaceholdersWhole) {
    struct Case {
        const char *name;
        QString body;
        QString header;      // a header field "Name: value" redacted after the body, or none
        QString expected;    // the body, or the header's value when there is one
        QStringList where;   // the places listed
    } const cases[] = {
        {"a MAC address inside a longer MAC value",
         QStringLiteral("<MacAddress1>(00:1E:10:5A:3C:21)</MacAddress1>"), QString(),
         QStringLiteral("<MacAddress1>(00:0A:00:0A:0A:01)</MacAddress1>"), {QStringLiteral("MAC address <MacAddress1>")}},
        {"the same value elsewhere",
         QStringLiteral("<MacAddress1>(00:1E:10:5A:3C:21)</MacAddress1><Note>(00:1E:10:5A:3C:21)</Note>"), QString(),
         QStringLiteral("<MacAddress1>(00:0A:00:0A:0A:01)</MacAddress1><Note>(00:0A:00:0A:0A:01)</Note>"),
         {QStringLiteral("MAC address <MacAddress1>"), QStringLiteral("MAC address text")}},
        {"a token of a MAC address's shape and more",
         QString(), QStringLiteral("X-Csrf-Token: {00-1e-10-5a-3c-21}"), QStringLiteral("{00-00-00-00-00-01}"),
         {QStringLiteral("token X-Csrf-Token")}},
        {"a cookie value holding a MAC address",
         QString(), QStringLiteral("Set-Cookie: lang=(00:1E:10:5A:3C:21); path=/"),
         QStringLiteral("lang=(00:00:00:00:00:01); path=/"), {QStringLiteral("cookie Set-Cookie lang")}},
        // The cookie's placeholder spells its original ("00001" is the first of its shape); the
        // token around it is still the device's and is replaced whole.
        {"an original reaching beyond a placeholder", QStringLiteral("<TokInfo>00001;000000=0000</TokInfo>"),
         QStringLiteral("Set-Cookie: a=00001;000000=0000"), QStringLiteral("a=00000;000000=0002"),
         {QStringLiteral("cookie Set-Cookie a"), QStringLiteral("token Set-Cookie")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        redact::Redactor r;
        const qsizetype colon = c.header.indexOf(u':');
        const QString name = c.header.left(colon), value = c.header.mid(colon + 2);
        if (!c.header.isEmpty()) r.learnHeader(QStringLiteral("/a"), name, value);
        if (!c.body.isEmpty()) r.learnBody(c.body);
        const QString out = c.header.isEmpty() ? r.body(QStringLiteral("/a"), c.body)
                                               : r.header(QStringLiteral("/a"), name, value);
        EXPECT_EQ(out, c.expected);
        QStringList where;
        for (const redact::Removal &m : r.removals()) where << redact::nameOf(m.kind) + u' ' + m.where;
        EXPECT_EQ(where, c.where);
    }
}

// A JSON answer: members are found by their keys with the rules of the elements' names; their
// values are replaced whatever their form (strings, with escapes too, numbers), keys and the
// rest stay as they are; an answer cut short inside such a member is replaced whole.
TEST(Redactor, JsonMembersByTheirKeys) {
    struct Case {
        const char *name;
        QString body, expected;
        QStringList where;
    } const cases[] = {
        {"the device's identity",
         QStringLiteral(R"({"imei": "861234051234567", "Imsi":"460011234567890", "ICCID" : "89860112345678901234",)"
                        R"( "serialNumber": "BRL7S21A28001234", "msisdn": "+8613812345678"})"),
         QStringLiteral(R"({"imei": "000000000000001", "Imsi":"000000000000002", "ICCID" : "00000000000000000003",)"
                        R"( "serialNumber": "AAA0A00A00000004", "msisdn": "+0000000000005"})"),
         {QStringLiteral("IMEI \"imei\""), QStringLiteral("IMSI \"Imsi\""), QStringLiteral("ICCID \"ICCID\""),
          QStringLiteral("serial number \"serialNumber\""), QStringLiteral("phone number \"msisdn\"")}},
        {"addresses, nested, and the session",
         QStringLiteral(R"([{"wan": {"wanIpAddress": "10.143.27.86", "macAddress": "001E105A3C21"}},)"
                        R"( {"SesInfo": "SessionID=q1w2e3r4"}])"),
         QStringLiteral(R"([{"wan": {"wanIpAddress": "10.100.10.11", "macAddress": "000A000A0A02"}},)"
                        R"( {"SesInfo": "SessionID=00000003"}])"),
         {QStringLiteral("WAN address \"wanIpAddress\""), QStringLiteral("MAC address \"macAddress\""),
          QStringLiteral("session id \"SesInfo\"")}},
        {"kept: other keys, keys as values; replaced: numbers, values with escapes",
         QStringLiteral(R"({"model": "BRL-X600", "imei": 861234051234567, "imsi": "4600\u0031234567890",)"
                        R"( "note": "imei", "list": ["imei", "x"], "macFilter": "0"})"),
         QStringLiteral(R"({"model": "BRL-X600", "imei": 000000000000001, "imsi": "0000000000000000002",)"
                        R"( "note": "imei", "list": ["imei", "x"], "macFilter": "0"})"),
         {QStringLiteral("IMEI \"imei\""), QStringLiteral("IMSI \"imsi\"")}},
        {"no JSON answer: only elements", QStringLiteral(R"(<a>"imei": "861234051234567"</a>)"),
         QStringLiteral(R"(<a>"imei": "861234051234567"</a>)"), {}},
        {"cut short: replaced whole", QStringLiteral(R"({"imei": "8612340512)"),
         QStringLiteral(R"({"aaaa": "0000000000)"), {QStringLiteral("IMEI the whole answer (unreadable)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        redact::Redactor r;
        r.learnBody(c.body);
        EXPECT_EQ(r.body(QStringLiteral("/j"), c.body).toStdString(), c.expected.toStdString());
        QStringList where;
        for (const redact::Removal &m : r.removals()) where << redact::nameOf(m.kind) + u' ' + m.where;
        EXPECT_EQ(where, c.where);
    }
}

// A capture is shared publicly: what an element, attribute or member named for private data
// holds goes whatever its form, every MAC address whatever its separators, a token wherever a
// header field's URL carries it; an answer the redaction cannot read through is replaced whole.
TEST(Redactor, PrivateValuesInAnyForm) {
    struct Case {
        const char *name;
        QString text;          // a body, or a header field "Name: value"
        QString expected;      // the body or the header's value
        QStringList where;     // the places listed
    } const cases[] = {
        {"CDATA", QStringLiteral("<Imei><![CDATA[358000000000001]]></Imei>"),
         QStringLiteral("<Imei><![CDATA[000000000000001]]></Imei>"), {QStringLiteral("IMEI <Imei>")}},
        {"a nested element", QStringLiteral("<Imei2><b>358000000000003</b></Imei2>"),
         QStringLiteral("<Imei2><b>000000000000001</b></Imei2>"), {QStringLiteral("IMEI <Imei2>")}},
        {"a comment and an attribute within",
         QStringLiteral("<Imei3><!--358000000000002--><b v='358000000000004'/></Imei3>"),
         QStringLiteral("<Imei3><!--000000000000001--><b v='000000000000002'/></Imei3>"), {QStringLiteral("IMEI <Imei3>")}},
        {"a blank in the end tag", QStringLiteral("<Imei4>358000000000004</Imei4 ><Imei5>1</Imei5\n>"),
         QStringLiteral("<Imei4>000000000000001</Imei4 ><Imei5>2</Imei5\n>"),
         {QStringLiteral("IMEI <Imei4>"), QStringLiteral("IMEI <Imei5>")}},
        {"attributes", QStringLiteral(R"(<Device imei="358000000000005" name="x"><Imei5 v="358000000000006"/></Device>)"),
         QStringLiteral(R"(<Device imei="000000000000001" name="x"><Imei5 v="000000000000002"/></Device>)"),
         {QStringLiteral("IMEI <Device imei>"), QStringLiteral("IMEI <Imei5>")}},
        {"a \\u escape in JSON", QStringLiteral(R"({"imei":"35800000000001\u0032", "n": "358000000000012"})"),
         QStringLiteral(R"({"imei":"00000000000000000001", "n": "000000000000001"})"),
         {QStringLiteral("IMEI \"imei\""), QStringLiteral("IMEI text")}},
        {"JSON: a number, an object and a list under private keys",
         QStringLiteral(R"({"imei": 358000000000009, "Mac": {"a": "001e101f0009", "b": ["02:00:00:00:00:01"]}})"),
         QStringLiteral(R"({"imei": 000000000000001, "Mac": {"a": "000a000a0002", "b": ["00:00:00:00:00:03"]}})"),
         {QStringLiteral("IMEI \"imei\""), QStringLiteral("MAC address \"Mac\"")}},
        {"unreadable: an element that never ends", QStringLiteral("<r><Imei>358000000000007<x></r>"),
         QStringLiteral("<a><Aaaa>000000000000000<a></a>"), {QStringLiteral("IMEI the whole answer (unreadable)")}},
        {"unreadable: a start tag that never ends", QStringLiteral("<r><Iccid a=\"8986011234567890>"),
         QStringLiteral("<a><Aaaaa a=\"0000000000000000>"), {QStringLiteral("ICCID the whole answer (unreadable)")}},
        {"MAC addresses of every form",
         QStringLiteral("<N>001e.101f.0003, 001E101F0004, 00%3A1E%3A10%3A1F%3A00%3A05 and 00:1e:10:1f:00:05</N>"),
         QStringLiteral("<N>000a.000a.0001, 000A000A0002, 00%3A0A%3A00%3A0A%3A00%3A03 and 00:0a:00:0a:00:04</N>"),
         {QStringLiteral("MAC address text")}},
        {"kept: a decimal count, a version, longer runs",
         QStringLiteral("<TotalDownload>123456789012</TotalDownload><V>2.1.4.12</V><H>9f86d081884c7d65</H>"),
         QStringLiteral("<TotalDownload>123456789012</TotalDownload><V>2.1.4.12</V><H>9f86d081884c7d65</H>"), {}},
        {"a token in a Location header",
         QStringLiteral("Location: http://127.0.0.1/html/home.html?token=q1w2e3r4t5&mac=00%3A1E%3A10%3A1F%3A00%3A06#top"),
         QStringLiteral("http://127.0.0.1/html/home.html?token=0000000001&mac=00%3A0A%3A00%3A0A%3A00%3A02#top"),
         {QStringLiteral("token Location token"), QStringLiteral("MAC address Location mac")}},
        {"a session in a Refresh header", QStringLiteral("Refresh: 0; url=/?SessionID=abc123def456"),
         QStringLiteral("0; url=/?SessionID=000000000001"), {QStringLiteral("session id Refresh SessionID")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        redact::Redactor r;
        const bool header = !c.text.startsWith(u'<') && !c.text.startsWith(u'{');
        const qsizetype colon = c.text.indexOf(u':');
        const QString name = c.text.left(colon), value = c.text.mid(colon + 2);
        if (header) r.learnHeader(QStringLiteral("/a"), name, value);
        else r.learnBody(c.text);
        const QString out = header ? r.header(QStringLiteral("/a"), name, value) : r.body(QStringLiteral("/a"), c.text);
        EXPECT_EQ(out.toStdString(), c.expected.toStdString());
        QStringList where;
        for (const redact::Removal &m : r.removals()) where << redact::nameOf(m.kind) + u' ' + m.where;
        EXPECT_EQ(where, c.where);
    }
}

// The capture file as shared: none of the originals of the forms above is anywhere in it.
TEST(Redactor, NothingPrivateReachesTheCaptureFile) {
    const QStringList originals{"358000000000001", "358000000000003", "358000000000004", "358000000000012",
                                "358000000000005", "358000000000006", "358000000000007", "001e.101f.0003",
                                "001E101F0004", "00%3A1E%3A10%3A1F%3A00%3A05", "q1w2e3r4t5"};
    QList<capture::Exchange> exchanges;
    auto answer = [&](const QString &path, const QString &body, QList<QPair<QString, QString>> headers = {}) {
        capture::Exchange e;
        e.path = path;
        e.answered = true;
        e.status = 200;
        e.body = body;
        e.headers = headers;
        exchanges << e;
    };
    answer(QStringLiteral("/api/device/information"),
           QStringLiteral("<response><Imei><![CDATA[358000000000001]]></Imei><Imei2><b>358000000000003</b></Imei2>"
                          "<Imei4>358000000000004</Imei4 ><Device imei=\"358000000000005\"/><Imei5 v=\"358000000000006\"/>"
                          "<Mac>001e.101f.0003</Mac><N>001E101F0004 00%3A1E%3A10%3A1F%3A00%3A05</N></response>"));
    answer(QStringLiteral("/api/j"), QStringLiteral(R"({"imei":"35800000000001\u0032"})"));
    answer(QStringLiteral("/api/cut"), QStringLiteral("<response><Imei>358000000000007"));
    answer(QStringLiteral("/"), QString(), {{QStringLiteral("Location"), QStringLiteral("/html/index.html?token=q1w2e3r4t5")}});
    const capture::File file = capture::write(exchanges, {QStringLiteral("logged in"), false, QDateTime::currentDateTimeUtc()});
    const QString text = QString::fromUtf8(file.json);
    for (const QString &o : originals) EXPECT_FALSE(text.contains(o)) << o.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("35800000000001\\\\u0032")));
}

// Device text is data: markup that is no document, deep nesting, control characters, values
// of megabytes; the redaction stays linear and replaces what it finds.
TEST(Redactor, HostileBodies) {
    struct Case {
        const char *name;
        QString body;
        const char *gone;   // must not remain
    };
    QString nested;
    for (int i = 0; i < 100000; ++i) nested += QStringLiteral("<a>");
    nested += QStringLiteral("<Imei>861234051234567</Imei>");
    const QString huge = QStringLiteral("<Iccid>") + QString(4 * 1024 * 1024, u'7') + QStringLiteral("</Iccid>");
    // Many distinct originals: each replaced in its element, the listing of places kept brief.
    QString many;
    for (int i = 0; i < 100000; ++i)
        many += QStringLiteral("<Imei%1>%2</Imei%1><M>02:00:%3:%4:00:01</M>")
                    .arg(i)
                    .arg(860000000000000LL + i)
                    .arg(i / 256 % 256, 2, 16, QLatin1Char('0'))
                    .arg(i % 256, 2, 16, QLatin1Char('0'));
    QString members = QStringLiteral("{");
    for (int i = 0; i < 100000; ++i) members += QStringLiteral("\"imei%1\": \"%2\", \"x\": [{").arg(i).arg(860000000000000LL + i);
    const Case cases[] = {
        {"deep nesting", nested, "861234051234567"},
        {"100 000 JSON members, unclosed", members, "860000000099999"},
        {"a 4 MiB value", huge, "7777777777"},
        {"100 000 IMEIs and MAC addresses", many, "860000000099999"},
        {"control characters", QStringLiteral("<SesInfo>ab;\r\ncd\x01" "efgh</SesInfo>"), "efgh"},
        {"unclosed", QStringLiteral("<Imei>861234051234567"), nullptr},
        {"attributes", QStringLiteral("<Imei type=\"x\">861234051234567</Imei>"), "861234051234567"},
        {"no markup", QStringLiteral("00:1E:10:5A:3C:21"), "00:1E:10:5A:3C:21"},
        {"a long name", QStringLiteral("<Imei") + QString(5000, u'x') + QStringLiteral(">861234051234567</Imei") +
                            QString(5000, u'x') + u'>',
         "861234051234567"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        redact::Redactor r;
        r.learnBody(c.body);
        const QString out = r.body(QStringLiteral("/x"), c.body);
        EXPECT_EQ(out.size(), c.body.size());
        if (c.gone) {
            EXPECT_FALSE(out.contains(QLatin1String(c.gone)));
        }
        for (const redact::Removal &m : r.removals()) EXPECT_LE(m.where.size(), 80) << "a place is named briefly";
    }
}

} // namespace
