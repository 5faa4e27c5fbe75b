// The simulated device, driven with a plain network client.
#include "sim/simdevice.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;
// Opens the <request> element and leaves it open; whoever appends the content also has to append
// "</request>".
const QByteArray kProlog = R"(<?xml version="1.0" encoding="UTF-8"?><request>)";

struct Answer {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    // Header names compare without regard to case, and the first match wins. A missing header and
    // one with an empty value both give an empty array.
    QByteArray header(const QByteArray &name) const {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        return {};
    }
    Headers headers;
};

// Returns the text between the first `open` and the next `close` after it, so
// "<code>108002</code>" gives "108002". If either mark is missing the result is empty, just as for
// an empty element; a test that must tell these apart has to look for the tags themselves.
QByteArray between(const QByteArray &text, const QByteArray &open, const QByteArray &close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0) return {};
    const qsizetype from = start + open.size(), end = text.indexOf(close, from);
    return end < 0 ? QByteArray() : text.mid(from, end - from);
}

QByteArray sha256Hex(const QByteArray &data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The salted login value, computed here independently of the simulator and the tool.
QByteArray saltedValue(const QByteArray &password, const QByteArray &token) {
    // Base64 is applied to the hex text of the digest, not to its raw bytes: 64 hex characters
    // become 88. The user name goes in front and the token behind, and the whole is hashed and
    // encoded the same way again. As the token is part of the hash, a value fits just the token it
    // was made for.
    return sha256Hex("admin" + sha256Hex(password).toBase64() + token).toBase64();
}

// Inflates in a single step into 64 KiB. A damaged or cut stream, and one whose content is larger
// than the buffer, don't reach Z_STREAM_END and give an empty array. The hostile tests use that
// empty result as their sign of a broken stream.
QByteArray gunzip(const QByteArray &data) {
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer instead
    // of its own format.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return {};
    QByteArray out(64 * 1024, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// A browser-like client: one cookie store; POSTs carry the session pair like the tool does.
class Client {
public:
    // Copies the base URL once, so the device must have been started before. The URL stays usable
    // after a stop() and start(), because the device comes back on the same port.
    explicit Client(const sim::Device &device) : base(device.baseUrl()) {}

    // Runs a local event loop until the reply finishes, and the timeout makes sure that it does. A
    // path beginning with "http" is taken as a full URL. Any method other than "GET" is sent as a
    // POST, and a GET ignores `body`.
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const Headers &headers = {}, int timeoutMs = 10000) {
        QNetworkRequest request(QUrl(path.startsWith(QLatin1String("http")) ? path : base + path));
        request.setTransferTimeout(timeoutMs);
        for (const auto &[name, value] : headers) {
            request.setRawHeader(name, value);
            // Without this attribute the manager would put the cookies of its own store into the
            // request. Loading them manually leaves the session given in the header as the one
            // that is sent, even a made-up one.
            if (name == "Cookie")
                request.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                     QNetworkRequest::Manual);
        }
        QNetworkReply *reply = method == "GET" ? nam.get(request) : nam.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.error = reply->error();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply that was aborted, for instance by the timeout, may already be closed, and then
        // there is nothing to read; the body stays empty.
        if (reply->isOpen()) a.body = reply->readAll();
        a.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return a;
    }
    Answer get(const QString &path, int timeoutMs = 10000) { return send("GET", path, {}, {}, timeoutMs); }

    // Fetches a fresh session pair.
    void pair() {
        // This request carries the stored cookie, so a client that already has a session gets the
        // same session with a new token. If it fails, both members end up empty.
        const Answer a = get(QStringLiteral("/api/webserver/SesTokInfo"));
        session = between(a.body, "<SesInfo>", "</SesInfo>");
        token = between(a.body, "<TokInfo>", "</TokInfo>");
    }

    // A POST with the tool's headers (a fresh session pair first).
    Answer post(const QString &path, const QByteArray &inner, int timeoutMs = 10000) {
        // Overwrites `session` and `token`, so a value a test has put there is lost. Tests that
        // need a wrong or an older token use send() or rawLogin() instead.
        pair();
        const Headers headers{{"__RequestVerificationToken", token},
                              {"Content-Type", "application/x-www-form-urlencoded"},
                              {"X-Requested-With", "XMLHttpRequest"},
                              {"Cookie", "SessionID=" + session + ";"},
                              {"Expect", "100-continue"}};
        return send("POST", path, kProlog + inner + "</request>", headers, timeoutMs);
    }

    // pair() has to come first, because the token goes into the hash as well as into the request
    // header; with a stale one the two would not match the session.
    Answer loginNew(const QByteArray &password) {
        pair();
        return rawLogin("<Username>admin</Username><Password>" + saltedValue(password, token)
                        + "</Password><password_type>4</password_type>");
    }
    // The plain scheme: base64 of the password's bytes and no password_type element. It takes
    // bytes so that the caller decides on the encoding of characters beyond ASCII.
    Answer loginOld(const QByteArray &passwordBytes) {
        pair();
        return rawLogin("<Username>admin</Username><Password>" + passwordBytes.toBase64() + "</Password>");
    }
    // Sends `session` and `token` just as they stand, without fetching new ones. Tests change the
    // members before the call to try a token or a session that the device doesn't know.
    Answer rawLogin(const QByteArray &inner) {
        const Headers headers{{"__RequestVerificationToken", token},
                              {"Content-Type", "application/x-www-form-urlencoded"},
                              {"Cookie", "SessionID=" + session + ";"}};
        return send("POST", QStringLiteral("/api/user/login"), kProlog + inner + "</request>", headers);
    }
    // Asks the device by way of the cookie store, not the `session` member, so the answer holds
    // even after a test has overwritten that member. State 0 means logged in, and -1 means not.
    bool loggedIn() { return get(QStringLiteral("/api/user/state-login")).body.contains("<State>0</State>"); }

    QString base;
    QByteArray session, token;
    QNetworkAccessManager nam;
};

// Without drift the values stay fixed, so tests can compare whole elements such as
// <rsrp>-95dBm</rsrp>. The short scan time keeps reads of the network list quick.
sim::Options quiet() {
    sim::Options o;
    o.drift = false;
    o.scanMs = 200;
    return o;
}

class SimTest : public ::testing::Test {
protected:
    // Each test gets a device and a client of its own, so faults, passwords and sessions don't
    // carry over. The client is made after start() because it copies the URL. A failed assertion
    // in here keeps the test body from running.
    void SetUp() override {
        device = std::make_unique<sim::Device>(quiet());
        ASSERT_TRUE(device->start());
        client = std::make_unique<Client>(*device);
    }
    // The assertion only leaves this helper; the calling test goes on after a failed login and
    // then shows follow-up errors with 125002.
    void login() { ASSERT_TRUE(client->loginNew("admin").body.contains("<response>OK</response>")); }

    // Members are destroyed in reverse order, so the client and its connections go before the
    // device they talk to.
    std::unique_ptr<sim::Device> device;
    std::unique_ptr<Client> client;
};

// Every document of every profile carries the markers the tool reads.
TEST_F(SimTest, DocumentsCarryTheirMarkersPerProfile) {
    // A marker with both tags pins the value, and a pair with nothing between them means that the
    // element is there but empty. An opening tag alone only asks for the element.
    struct Case {
        sim::Profile profile;
        const char *path;
        QList<QByteArray> markers;
    };
    const QList<Case> cases{
        {sim::Profile::Lte, "/api/device/signal",
         {"<pci>337</pci>", "<sc>", "<cell_id>1A2B3C4</cell_id>", "<rsrq>-10.5dB</rsrq>",
          "<rsrp>-95dBm</rsrp>", "<rssi>-67dBm</rssi>", "<sinr>12dB</sinr>", "<rscp>", "<ecio>",
          "<mode>7</mode>", "<ulbandwidth>20MHz</ulbandwidth>", "<dlbandwidth>20MHz</dlbandwidth>",
          "<txpower>PPusch:7dBm PPucch:-2dBm PSrs:0dBm PPrach:-6dBm</txpower>", "<tdd></tdd>",
          "<ul_mcs>mcsUpCarrier1:24</ul_mcs>",
          "<dl_mcs>mcsDownCarrier1Code0:27 mcsDownCarrier1Code1:27 </dl_mcs>",
          "<earfcn>DL:1650 UL:19650</earfcn>", "<plmn>46001</plmn>", "<band>3</band>", "<tac>21550</tac>",
          "<nei_cellid>No1:120No2:87No3:301</nei_cellid>", "<rrc_status>1</rrc_status>"}},
        {sim::Profile::Umts, "/api/device/signal",
         {"<rscp>-85dBm</rscp>", "<ecio>-7dB</ecio>", "<sc>123</sc>", "<rac>5</rac>", "<lac>",
          "<cell_id>2558877</cell_id>", "<txpower>stxpwr:10dBm</txpower>", "<band>1</band>",
          "<rssi>-71dBm</rssi>", "<earfcn>DL:"}},
        {sim::Profile::Gsm, "/api/device/signal",
         {"<lac>9533</lac>", "<cell_id>12345</cell_id>", "<rssi>-75dBm</rssi>",
          "<txpower>stxpwr:24dBm</txpower>"}},
        {sim::Profile::NoService, "/api/device/signal",
         {"<rsrp></rsrp>", "<cell_id></cell_id>", "<rrc_status></rrc_status>", "<band></band>"}},
        {sim::Profile::Lte, "/api/monitoring/status",
         {"<ConnectionStatus>901</ConnectionStatus>", "<SignalIcon>4</SignalIcon>",
          "<CurrentNetworkType>19</CurrentNetworkType>", "<CurrentNetworkTypeEx>101</CurrentNetworkTypeEx>",
          "<PrimaryDns>", "<SecondaryDns>", "<BatteryPercent>80</BatteryPercent>",
          "<BatteryStatus>0</BatteryStatus>", "<usbup>0</usbup>"}},
        {sim::Profile::Umts, "/api/monitoring/status", {"<CurrentNetworkType>9</CurrentNetworkType>"}},
        {sim::Profile::Gsm, "/api/monitoring/status", {"<CurrentNetworkType>3</CurrentNetworkType>"}},
        {sim::Profile::NoService, "/api/monitoring/status",
         {"<CurrentNetworkType>0</CurrentNetworkType>", "<SignalIcon>0</SignalIcon>"}},
        {sim::Profile::Lte, "/api/monitoring/traffic-statistics",
         {"<CurrentConnectTime>3725</CurrentConnectTime>", "<CurrentUpload>", "<CurrentDownload>",
          "<CurrentDownloadRate>1572864</CurrentDownloadRate>", "<CurrentUploadRate>",
          "<TotalUpload>", "<TotalDownload>", "<TotalConnectTime>90125</TotalConnectTime>"}},
        {sim::Profile::Lte, "/api/net/current-plmn",
         {"<State>0</State>", "<FullName>CHINA UNICOM</FullName>", "<ShortName>UNICOM</ShortName>",
          "<Numeric>46001</Numeric>", "<Rat>7</Rat>"}},
        {sim::Profile::Umts, "/api/net/current-plmn", {"<Rat>2</Rat>"}},
        {sim::Profile::Gsm, "/api/net/current-plmn", {"<Rat>0</Rat>"}},
        {sim::Profile::NoService, "/api/net/current-plmn", {"<Rat></Rat>", "<FullName></FullName>"}},
        {sim::Profile::Lte, "/api/device/information",
         {"<DeviceName>BRL-X600</DeviceName>", "<SerialNumber>", "<Imei>", "<HardwareVersion>",
          "<SoftwareVersion>"}},
        {sim::Profile::Lte, "/api/dialup/mobile-dataswitch", {"<dataswitch>1</dataswitch>"}},
        {sim::Profile::Lte, "/api/net/net-mode-list",
         {"<AccessList>", "<Access>00</Access>", "<Access>03</Access>", "<BandList>",
          "<Value>400380</Value>", "<Value>3fffffff</Value>", "<LTEBandList>",
          "<Value>800C5</Value>", "</LTEBand>"}},
        {sim::Profile::Lte, "/api/net/net-mode",
         {"<NetworkMode>00</NetworkMode>", "<NetworkBand>3FFFFFFF</NetworkBand>", "<LTEBand>800C5</LTEBand>"}},
        {sim::Profile::Lte, "/api/net/plmn-list",
         {"<Network>", "<Index>0</Index>", "<State>2</State>", "<FullName>CHINA UNICOM</FullName>",
          "<Numeric>46000</Numeric>", "<Rat>2</Rat>", "<State>3</State>"}},
    };
    login();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " profile " + std::to_string(int(c.profile)));
        // The profile changes while the session stays, so one login before the loop serves all
        // cases. The trace names the profile too, because the same path appears under several of
        // them.
        device->setProfile(c.profile);
        const Answer a = client->get(QString::fromLatin1(c.path));
        EXPECT_EQ(a.status, 200);
        // The frame is checked byte for byte, with a carriage return and line feed after the
        // prolog and after the root tags.
        EXPECT_TRUE(a.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<response>\r\n"));
        EXPECT_TRUE(a.body.endsWith("</response>\r\n"));
        for (const QByteArray &m : c.markers) EXPECT_TRUE(a.body.contains(m)) << m.constData() << "\n" << a.body.constData();
    }
}

TEST_F(SimTest, SaltedAndPlainLoginsAndLoginState) {
    EXPECT_FALSE(client->loggedIn());
    EXPECT_TRUE(client->get(QStringLiteral("/api/user/state-login")).body.contains("<State>-1</State>"));

    // A wrong password answers 108002 and leaves no lock behind: the right one is accepted in the
    // very next attempt.
    EXPECT_EQ(between(client->loginNew("wrong").body, "<code>", "</code>"), "108002");
    EXPECT_FALSE(client->loggedIn());
    EXPECT_TRUE(client->loginNew("admin").body.contains("<response>OK</response>"));
    EXPECT_TRUE(client->loggedIn());

    EXPECT_TRUE(client->post(QStringLiteral("/api/user/logout"), "<Logout>1</Logout>").body.contains("OK"));
    EXPECT_FALSE(client->loggedIn());

    // The plain scheme, and a password with blanks and a non-ASCII character.
    device->setAdminPassword(QStringLiteral(" pa\u00e9ss "));
    // The old password is refused at once, so setAdminPassword() needs no restart to take effect.
    EXPECT_EQ(between(client->loginOld("admin").body, "<code>", "</code>"), "108002");
    EXPECT_TRUE(client->loginOld(QStringLiteral(" pa\u00e9ss ").toUtf8()).body.contains("OK"));
    EXPECT_TRUE(client->loggedIn());
    device->expireSessions();
    EXPECT_FALSE(client->loggedIn());
    // The plain login above sent the password as UTF-8, where the accented letter takes two bytes;
    // the salted one hashes Latin-1, where it takes one. The digests of the two differ, so the
    // encoding must fit the scheme.
    EXPECT_TRUE(client->loginNew(QStringLiteral(" pa\u00e9ss ").toLatin1()).body.contains("OK"));

    // A token of the session fetched before the latest one still counts.
    device->expireSessions();
    // Both calls return the same session, each with a new token. The older token is then used in
    // the header and in the salted value alike, since the device checks the one against the other.
    client->pair();
    const QByteArray olderToken = client->token;
    client->pair();
    const Headers headers{{"__RequestVerificationToken", olderToken},
                          {"Content-Type", "application/x-www-form-urlencoded"},
                          {"Cookie", "SessionID=" + client->session + ";"}};
    // The password has to be back to "admin" before the login is sent, because the earlier part of
    // the test changed it.
    device->setAdminPassword(QStringLiteral("admin"));
    const Answer older = client->send("POST", QStringLiteral("/api/user/login"),
                                      kProlog + "<Username>admin</Username><Password>"
                                          + saltedValue("admin", olderToken)
                                          + "</Password><password_type>4</password_type></request>",
                                      headers);
    EXPECT_TRUE(older.body.contains("<response>OK</response>")) << older.body.constData();
}

TEST_F(SimTest, LoginRefusals) {
    for (int code : {108001, 108003, 108006, 108007, 125002}) {
        SCOPED_TRACE(code);
        // While a code is set, even a correct login is answered with it, so every pass of the loop
        // sends valid data. Setting 0 turns this off.
        device->setLoginErrorCode(code);
        const Answer a = client->loginNew("admin");
        EXPECT_TRUE(a.body.contains("<error><code>" + QByteArray::number(code) + "</code><message></message></error>"));
        EXPECT_FALSE(client->loggedIn());
    }
    device->setLoginErrorCode(0);
    client->pair();
    const QByteArray goodToken = client->token;
    // The salted value is still made with the good token, so 125001 concerns the token in the
    // header and not the password.
    client->token = "00000000000000000000000000000000";
    EXPECT_TRUE(client->rawLogin("<Username>admin</Username><Password>" + saltedValue("admin", goodToken)
                                 + "</Password><password_type>4</password_type>").body.contains("125001"));
    client->token = goodToken;
    // The good token still works after the refusal before it. An unknown user answers 108001,
    // unlike the 108002 for a wrong password.
    EXPECT_TRUE(client->rawLogin("<Username>root</Username><Password>" + saltedValue("admin", goodToken)
                                 + "</Password><password_type>4</password_type>").body.contains("108001"));
    // The token is a real one, but the session it is sent with isn't known. The answer is 125002
    // and no login code, although the password value is invalid as well.
    client->session = "unknown";
    EXPECT_TRUE(client->rawLogin("<Username>admin</Username><Password>x</Password>").body.contains("125002"));
    EXPECT_FALSE(client->loggedIn());
}

TEST_F(SimTest, OperationsNeedALoginAndTheSessionToken) {
    for (const char *path : {"/api/device/signal", "/api/monitoring/status", "/api/monitoring/traffic-statistics",
                             "/api/device/information", "/api/net/current-plmn", "/api/net/net-mode",
                             "/api/net/net-mode-list", "/api/net/plmn-list"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(client->get(QString::fromLatin1(path)).body.contains("<error><code>125002</code>"));
    }
    // Every one of these would visibly change the device if it were carried out, which the checks
    // after the loop depend on: the mode would become 03, the data switch would go off and the
    // device would restart.
    const QList<QPair<const char *, QByteArray>> posts{
        {"/api/net/net-mode", "<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand><LTEBand>4</LTEBand>"},
        {"/api/dialup/mobile-dataswitch", "<dataswitch>0</dataswitch>"},
        {"/api/net/register", "<Mode>0</Mode><Plmn/><Rat>0</Rat>"},
        {"/api/device/control", "<Control>1</Control>"},
        {"/api/user/logout", "<Logout>1</Logout>"}};
    for (const auto &[path, inner] : posts) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(client->post(QString::fromLatin1(path), inner).body.contains("<error><code>125002</code>"));
    }
    // The refusal alone is not enough: the state behind it must be untouched, so the login is
    // checked before any effect.
    EXPECT_EQ(device->netMode(), QStringLiteral("00"));
    EXPECT_TRUE(device->dataSwitch());
    EXPECT_TRUE(device->answering());

    // Logged in, a POST whose token the session never handed out is refused.
    login();
    client->pair();
    // Session and login are valid and only the token is forged, which answers 125001 instead of
    // 125002. The switch must still be on afterwards.
    const Answer a = client->send("POST", QStringLiteral("/api/dialup/mobile-dataswitch"),
                                  kProlog + "<dataswitch>0</dataswitch></request>",
                                  {{"__RequestVerificationToken", "forged"},
                                   {"Content-Type", "application/x-www-form-urlencoded"},
                                   {"Cookie", "SessionID=" + client->session + ";"}});
    EXPECT_TRUE(a.body.contains("<error><code>125001</code>"));
    EXPECT_TRUE(device->dataSwitch());
    // Unknown interface paths and pages.
    EXPECT_TRUE(client->get(QStringLiteral("/api/nothing/here")).body.contains("<code>100002</code>"));
    // Outside the interface there is no error document: an unknown page is a plain 404, while an
    // unknown interface path answers 100002 in a document.
    EXPECT_EQ(client->get(QStringLiteral("/html/missing.html")).status, 404);
}

TEST_F(SimTest, PostsChangeWhatLaterReadsAnswer) {
    login();
    // Each call fetches the document anew, so the checks see what the device answers now, not what
    // an earlier read returned.
    auto read = [this](const char *path) { return client->get(QString::fromLatin1(path)).body; };

    EXPECT_TRUE(client->post(QStringLiteral("/api/net/net-mode"),
                             "<NetworkMode>0302</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>4</LTEBand>")
                    .body.contains("<response>OK</response>"));
    const QByteArray mode = read("/api/net/net-mode");
    for (const char *m : {"<NetworkMode>0302</NetworkMode>", "<NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand>",
                          "<LTEBand>4</LTEBand>"})
        EXPECT_TRUE(mode.contains(m)) << m;
    EXPECT_EQ(device->netMode(), QStringLiteral("0302"));
    EXPECT_EQ(device->lteBand(), QStringLiteral("4"));
    // The mode 03 would be valid by itself, but the empty bands make the device refuse the whole
    // request. That 0302 is still set at the end shows that a refused request isn't applied in
    // part.
    EXPECT_TRUE(client->post(QStringLiteral("/api/net/net-mode"),
                             "<NetworkMode>03</NetworkMode><NetworkBand></NetworkBand><LTEBand></LTEBand>")
                    .body.contains("<code>112003</code>"));
    EXPECT_TRUE(client->post(QStringLiteral("/api/net/net-mode"), "<NetworkMode>99</NetworkMode>")
                    .body.contains("<code>100006</code>"));
    EXPECT_EQ(device->netMode(), QStringLiteral("0302"));

    EXPECT_TRUE(client->post(QStringLiteral("/api/dialup/mobile-dataswitch"), "<dataswitch>0</dataswitch>").body.contains("OK"));
    EXPECT_TRUE(read("/api/dialup/mobile-dataswitch").contains("<dataswitch>0</dataswitch>"));
    EXPECT_FALSE(device->dataSwitch());
    // The switch reaches into another document: the connection status is 901 while data is on and
    // 902 once it is off.
    EXPECT_TRUE(read("/api/monitoring/status").contains("<ConnectionStatus>902</ConnectionStatus>"));
    // A change through the test's own setter must show up in the documents in the same way as one
    // made by a request.
    device->setDataSwitch(true);
    EXPECT_TRUE(read("/api/dialup/mobile-dataswitch").contains("<dataswitch>1</dataswitch>"));

    EXPECT_TRUE(client->post(QStringLiteral("/api/net/register"), "<Mode>1</Mode><Plmn>46000</Plmn><Rat>0</Rat>").body.contains("OK"));
    QByteArray plmn = read("/api/net/current-plmn");
    EXPECT_TRUE(plmn.contains("<FullName>CHINA MOBILE</FullName>") && plmn.contains("<Numeric>46000</Numeric>")
                && plmn.contains("<Rat>0</Rat>")) << plmn.constData();
    EXPECT_EQ(device->registeredPlmn(), QStringLiteral("46000"));
    // Refused with 112008. The next request registers automatically, which brings back the network
    // of the default profile and leaves registeredPlmn() empty, as no network is chosen by hand
    // any more.
    EXPECT_TRUE(client->post(QStringLiteral("/api/net/register"), "<Mode>1</Mode><Plmn>N/A</Plmn><Rat>N/A</Rat>")
                    .body.contains("<code>112008</code>"));
    EXPECT_TRUE(client->post(QStringLiteral("/api/net/register"), "<Mode>0</Mode><Plmn/><Rat>0</Rat>").body.contains("OK"));
    EXPECT_TRUE(read("/api/net/current-plmn").contains("<Numeric>46001</Numeric>"));
    EXPECT_EQ(device->registeredPlmn(), QString());
}

// Each LTE band of the standard set has a cell with levels of its own, B8 none at all, and
// after a lock the radio searches for the serving delay before it serves.
TEST_F(SimTest, EachBandHasItsOwnCellAndALockTakesTimeToServe) {
    login();
    // lteBand is a hexadecimal bit mask in which band n is bit n - 1: 4 is bit 2 and so band 3, 40
    // is bit 6 and so band 7, 80 is bit 7 and so band 8, and 80000 is bit 19 and so band 20.
    const struct {
        const char *lteBand;
        const char *band, *pci, *rsrp, *rsrq, *sinr, *rssi;   // nullptr: no service
    } cases[] = {
        {"1", "1", "101", "-90dBm", "-8dB", "19dB", "-62dBm"},
        {"4", "3", "337", "-95dBm", "-10.5dB", "12dB", "-67dBm"},
        {"40", "7", "215", "-108dBm", "-15dB", "-1dB", "-78dBm"},
        {"80", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"80000", "20", "402", "-86dBm", "-13dB", "5dB", "-60dBm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lteBand);
        ASSERT_TRUE(client->post(QStringLiteral("/api/net/net-mode"),
                                 QByteArray("<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand><LTEBand>")
                                     + c.lteBand + "</LTEBand>")
                        .body.contains("<response>OK</response>"));
        const QByteArray signal = client->get(QStringLiteral("/api/device/signal")).body;
        // Without a cell the elements stay in the document but are empty, and the network document
        // loses its <Rat> value too. The remaining fields of this case are null pointers, so the
        // loop has to skip the comparisons below.
        if (!c.band) {
            EXPECT_TRUE(signal.contains("<band></band>") && signal.contains("<rsrp></rsrp>")) << signal.constData();
            EXPECT_TRUE(client->get(QStringLiteral("/api/net/current-plmn")).body.contains("<Rat></Rat>"));
            continue;
        }
        for (const QByteArray &e : {"<band>" + QByteArray(c.band) + "</band>", "<pci>" + QByteArray(c.pci) + "</pci>",
                                    "<rsrp>" + QByteArray(c.rsrp) + "</rsrp>", "<rsrq>" + QByteArray(c.rsrq) + "</rsrq>",
                                    "<sinr>" + QByteArray(c.sinr) + "</sinr>", "<rssi>" + QByteArray(c.rssi) + "</rssi>"})
            EXPECT_TRUE(signal.contains(e)) << e.constData();
    }

    // Ten minutes is far longer than the test runs, so the radio is certain to be still searching
    // at the next reads. Setting the delay to 0 afterwards ends that search at once, without a new
    // lock.
    device->setServingDelayMs(600000);
    ASSERT_TRUE(client->post(QStringLiteral("/api/net/net-mode"),
                             "<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFF</NetworkBand><LTEBand>1</LTEBand>")
                    .body.contains("OK"));
    EXPECT_TRUE(client->get(QStringLiteral("/api/device/signal")).body.contains("<band></band>"));
    EXPECT_TRUE(client->get(QStringLiteral("/api/monitoring/status")).body.contains("<ServiceStatus>1</ServiceStatus>"));
    EXPECT_EQ(device->lteBand(), QStringLiteral("1"));   // the settings are in force meanwhile
    device->setServingDelayMs(0);
    EXPECT_TRUE(client->get(QStringLiteral("/api/device/signal")).body.contains("<band>1</band>"));
}

TEST_F(SimTest, ElementOverridesAndDeviceName) {
    login();
    device->setDeviceName(QStringLiteral("MXC308 Pro"));
    // The value goes into the document as written, without escaping, so the caller has to pass it
    // already escaped: "&gt;=" stays "&gt;=" in the answer.
    device->setElement(QStringLiteral("/api/device/signal"), "rsrp", "&gt;=-44dBm");
    device->setElement(QStringLiteral("/api/device/signal"), "tdd", "SubframeAssign:2 SubframePatterns:7");
    device->removeElement(QStringLiteral("/api/monitoring/status"), "BatteryPercent");
    const QByteArray signal = client->get(QStringLiteral("/api/device/signal")).body;
    EXPECT_TRUE(signal.contains("<rsrp>&gt;=-44dBm</rsrp>"));
    EXPECT_TRUE(signal.contains("<tdd>SubframeAssign:2 SubframePatterns:7</tdd>"));
    EXPECT_FALSE(client->get(QStringLiteral("/api/monitoring/status")).body.contains("BatteryPercent"));
    EXPECT_TRUE(client->get(QStringLiteral("/api/device/information")).body.contains("<DeviceName>MXC308 Pro</DeviceName>"));
    // Undoes replaced and removed elements together: the signal has its old value again and the
    // battery element is back.
    device->clearElements();
    EXPECT_TRUE(client->get(QStringLiteral("/api/device/signal")).body.contains("<rsrp>-95dBm</rsrp>"));
    EXPECT_TRUE(client->get(QStringLiteral("/api/monitoring/status")).body.contains("<BatteryPercent>80</BatteryPercent>"));
}

TEST_F(SimTest, DriftKeepsValuesInRange) {
    login();
    // The bounds below are the fixed values plus or minus 2: -95 gives -97 to -93, and -10.5 gives
    // -12.5 to -8.5. A missing element reads as 0, which lies above the upper bounds and fails as
    // well.
    device->setDrift(true);
    for (int i = 0; i < 8; ++i) {
        const QByteArray body = client->get(QStringLiteral("/api/device/signal")).body;
        const double rsrp = between(body, "<rsrp>", "dBm</rsrp>").toDouble();
        const double rsrq = between(body, "<rsrq>", "dB</rsrq>").toDouble();
        EXPECT_GE(rsrp, -97);
        EXPECT_LE(rsrp, -93);
        EXPECT_GE(rsrq, -12.5);
        EXPECT_LE(rsrq, -8.5);
        // Spreads the eight reads over more than a second, so that the drift has time to move the
        // values.
        QThread::msleep(150);
    }
    const qint64 first = between(client->get(QStringLiteral("/api/monitoring/traffic-statistics")).body,
                                 "<TotalDownload>", "</TotalDownload>").toLongLong();
    // The counter is expected to grow by the time that passes, so two reads need a gap between
    // them to differ for certain.
    QThread::msleep(50);
    const qint64 later = between(client->get(QStringLiteral("/api/monitoring/traffic-statistics")).body,
                                 "<TotalDownload>", "</TotalDownload>").toLongLong();
    EXPECT_GT(later, first);
}

// ---- Fault injection ----

TEST_F(SimTest, FaultsShapeTheAnswer) {
    login();
    const QString signal = QStringLiteral("/api/device/signal");
    sim::Fault f;

    // Resetting the struct before each step keeps the faults from adding up. setFault() replaces
    // what was set for the path before, so nothing has to be cleared in between.
    f = {};
    f.http500 = true;
    device->setFault(signal, f);
    Answer a = client->get(signal);
    EXPECT_EQ(a.status, 500);
    EXPECT_TRUE(a.body.contains("<html>"));

    f = {};
    f.errorCode = 100003;
    device->setFault(signal, f);
    EXPECT_TRUE(client->get(signal).body.contains("<error><code>100003</code><message></message></error>"));

    f = {};
    f.customBody = "<response><rsrp>&gt;=-44dBm</rsrp></response>";
    device->setFault(signal, f);
    a = client->get(signal);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, f.customBody);

    // gzip: the raw bytes reach a client that set Accept-Encoding itself.
    f = {};
    f.gzip = true;
    device->setFault(signal, f);
    // Qt's manager unpacks answers by itself unless the request sets Accept-Encoding; setting it
    // by hand is what lets the test see the compressed bytes.
    a = client->send("GET", signal, {}, {{"Accept-Encoding", "gzip, deflate"}});
    EXPECT_EQ(a.header("Content-Encoding"), "gzip");
    ASSERT_TRUE(a.body.startsWith("\x1f\x8b"));
    EXPECT_TRUE(gunzip(a.body).contains("<rsrp>-95dBm</rsrp>"));

    // drop: a transport failure, not an answer.
    f = {};
    f.drop = true;
    device->setFault(signal, f);
    a = client->get(signal);
    EXPECT_NE(a.error, QNetworkReply::NoError);

    // drop silently: the connection ends before a single byte.
    f.dropSilently = true;
    device->setFault(signal, f);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, device->port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /api/device/signal HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    while (socket.state() == QAbstractSocket::ConnectedState) socket.waitForReadyRead(5000);
    EXPECT_TRUE(socket.readAll().isEmpty());

    // times: the fault covers that many requests, then the device answers normally.
    f = {};
    f.errorCode = 100004;
    // The first two requests get the error and the third gets the normal answer. The same fault is
    // then set once more and cleared before any request uses it up, so clearFaults() must drop
    // faults that still have requests to cover.
    f.times = 2;
    device->setFault(signal, f);
    EXPECT_TRUE(client->get(signal).body.contains("100004"));
    EXPECT_TRUE(client->get(signal).body.contains("100004"));
    EXPECT_TRUE(client->get(signal).body.contains("<rsrp>-95dBm</rsrp>"));

    device->setFault(signal, f);
    device->clearFaults();
    EXPECT_TRUE(client->get(signal).body.contains("<rsrp>"));
}

TEST_F(SimTest, NeverAnsweredAndDelayedRequests) {
    login();
    sim::Fault never;
    never.never = true;
    device->setFault(QStringLiteral("/api/device/signal"), never);
    // The client gives up after 300 ms, which Qt reports as a cancelled operation. The request is
    // in the log all the same, so logging doesn't depend on an answer being sent.
    const Answer silent = client->get(QStringLiteral("/api/device/signal"), 300);
    EXPECT_EQ(silent.error, QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(device->paths().contains(QStringLiteral("GET /api/device/signal")));

    // A delayed answer and the scan do not hold up other requests.
    sim::Fault delay;
    delay.delayMs = 1500;
    device->setFault(QStringLiteral("/api/monitoring/status"), delay);
    device->setScanMs(1500);
    QStringList finished;
    QEventLoop loop;
    // The handler runs after this lambda has returned, so it copies `r` and `path` and refers only
    // to what lives in the test body. Each entry ends in 1 if the answer held a <response>,
    // otherwise in 0. The third one to finish ends the loop.
    auto start = [&](const QString &path) {
        QNetworkReply *r = client->nam.get(QNetworkRequest(QUrl(client->base + path)));
        QObject::connect(r, &QNetworkReply::finished, [&, r, path] {
            finished << path + QLatin1Char(' ') + QString::number(r->readAll().contains("<response>"));
            r->deleteLater();
            if (finished.size() == 3) loop.quit();
        });
    };
    start(QStringLiteral("/api/monitoring/status"));
    start(QStringLiteral("/api/net/plmn-list"));
    // Starts 100 ms after the two slow requests, when both are being held for 1500 ms, and still
    // has to finish first. If one of them blocked the device, it would come last.
    QTimer::singleShot(100, [&] { start(QStringLiteral("/api/device/information")); });
    // A guard: if an answer never comes, the loop still ends and the size check reports it.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(finished.size(), 3);
    EXPECT_EQ(finished.first(), QStringLiteral("/api/device/information 1"));
    EXPECT_TRUE(finished.contains(QStringLiteral("/api/monitoring/status 1")));
    EXPECT_TRUE(finished.contains(QStringLiteral("/api/net/plmn-list 1")));
}

TEST_F(SimTest, FaultSpecs) {
    struct Case {
        const char *spec;
        bool valid;
    };
    // A body takes the rest of the spec, commas and colons included, as in "<a>1,2:3</a>". The
    // path has to begin with a slash, a fault must follow it, and an error code of 0 is refused.
    // "drop=0" is a form of its own, whereas "never=1" and "drop=1" are invalid.
    const Case cases[] = {
        {"/api/device/signal:delay=200", true},      {"/api/device/signal:never", true},
        {"/api/device/signal:drop", true},           {"/api/device/signal:500,gzip", true},
        {"/api/device/signal:error=108002,times=1", true}, {"/api/x:body=<a>1,2:3</a>", true},
        {"/api/device/signal", false},               {"api/device/signal:never", false},
        {"/api/device/signal:", false},              {"/api/device/signal:sometimes", false},
        {"/api/device/signal:delay=soon", false},    {"/api/device/signal:error=0", false},
        {"/api/device/signal:never=1", false},       {"/api/device/signal:drop=0", true},
        {"/api/device/signal:drop=1", false},       {"/api/device/signal:body=", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(device->applyFaultSpec(QString::fromLatin1(c.spec)), c.valid);
    }
    // The valid specs of the loop have really set faults on the device, which would otherwise mix
    // with the ones set next.
    device->clearFaults();
    ASSERT_TRUE(device->applyFaultSpec(QStringLiteral("/api/device/signal:error=100003,gzip,times=1")));
    ASSERT_TRUE(device->applyFaultSpec(QStringLiteral("/api/monitoring/status:body=<a>1,2</a>")));
    login();
    // Three parts of one spec act together: the error document comes compressed, and "times=1"
    // lets the next read get the normal answer again.
    const Answer a = client->send("GET", QStringLiteral("/api/device/signal"), {}, {{"Accept-Encoding", "gzip"}});
    EXPECT_TRUE(gunzip(a.body).contains("<code>100003</code>"));
    EXPECT_TRUE(client->get(QStringLiteral("/api/device/signal")).body.contains("<rsrp>"));
    EXPECT_EQ(client->get(QStringLiteral("/api/monitoring/status")).body, QByteArray("<a>1,2</a>"));
}

// An interim "100 Continue" goes before the answer of a POST that expects it; a plain client
// still reads the final answer, compressed or not.
TEST_F(SimTest, ExpectContinueAnswers) {
    login();
    sim::Fault f;
    f.gzip = true;
    // With and without the interim answer the client sends the same "Expect: 100-continue" and
    // must end up with the same final answer.
    for (bool interim : {true, false}) {
        SCOPED_TRACE(interim);
        device->setInterimContinue(interim);
        EXPECT_TRUE(client->post(QStringLiteral("/api/dialup/mobile-dataswitch"), "<dataswitch>1</dataswitch>")
                        .body.contains("<response>OK</response>"));
        device->setFault(QStringLiteral("/api/dialup/mobile-dataswitch"), f);
        const Answer a = client->post(QStringLiteral("/api/dialup/mobile-dataswitch"), "<dataswitch>1</dataswitch>");
        // Cleared inside the loop, so that the first request of the next pass is answered
        // uncompressed again.
        device->clearFaults();
        // Whether the network client has already unpacked the answer is left open: the test looks
        // for the gzip mark and unpacks only if it is there.
        const QByteArray plain = a.body.startsWith("\x1f\x8b") ? gunzip(a.body) : a.body;
        EXPECT_TRUE(plain.contains("<response>OK</response>")) << a.body.toHex().constData();
    }
}

TEST_F(SimTest, DeviceRestartsAndSwitchesOff) {
    device->setRestartMs(400);
    login();
    EXPECT_TRUE(client->post(QStringLiteral("/api/device/control"), "<Control>1</Control>").body.contains("<response>OK</response>"));
    // The request for the restart is answered with OK first, and by then the device has already
    // stopped answering. A request in this state must fail, not wait for the device to come back.
    EXPECT_FALSE(device->answering());
    EXPECT_NE(client->get(QStringLiteral("/api/webserver/SesTokInfo"), 2000).error, QNetworkReply::NoError);
    // Waits until the device says that it answers again, up to 10 seconds, instead of sleeping for
    // the 400 ms that a restart is set to here; a slow machine then doesn't break the test.
    QElapsedTimer waited;
    waited.start();
    while (!device->answering() && waited.elapsed() < 10000) QThread::msleep(20);
    ASSERT_TRUE(device->answering());
    Answer back = client->get(QStringLiteral("/api/webserver/SesTokInfo"));
    EXPECT_TRUE(back.body.contains("<TokInfo>"));
    EXPECT_FALSE(client->loggedIn());   // the restart ended the session

    login();
    // Control 4 switches off for good, where 1 restarts. The second of waiting is more than twice
    // the restart time, so a device that was merely restarting would be back by then.
    EXPECT_TRUE(client->post(QStringLiteral("/api/device/control"), "<Control>4</Control>").body.contains("OK"));
    QThread::msleep(1000);   // well beyond a restart
    EXPECT_FALSE(device->answering());
    EXPECT_NE(client->get(QStringLiteral("/api/webserver/SesTokInfo"), 2000).error, QNetworkReply::NoError);

    // stop() and start() bring it back on the same port.
    const quint16 port = device->port();
    // stop() is needed although the device no longer answers. The port must stay the same, because
    // the client still uses the URL it copied at the beginning.
    device->stop();
    ASSERT_TRUE(device->start());
    EXPECT_EQ(device->port(), port);
    EXPECT_TRUE(client->get(QStringLiteral("/api/webserver/SesTokInfo")).body.contains("<TokInfo>"));
}

TEST_F(SimTest, StopReleasesHeldRequests) {
    sim::Fault never;
    never.never = true;
    device->setFault(QStringLiteral("/html/home.html"), never);
    QNetworkReply *r = client->nam.get(QNetworkRequest(QUrl(client->base + QStringLiteral("/html/home.html"))));
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Stops the device from within the event loop while the request is being held. The reply then
    // has to finish with an error; if stop() left the connection open, only the 20-second guard
    // would end the loop and isFinished() would be false.
    QTimer::singleShot(200, [&] { device->stop(); });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(r->isFinished());
    EXPECT_NE(r->error(), QNetworkReply::NoError);
    r->deleteLater();
}

// The log keeps method, path, headers in wire order and body.
TEST_F(SimTest, RequestLogKeepsWireOrder) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, device->port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Written by hand over a raw socket, because a network client would choose the order and the
    // spelling of the headers itself.
    const QByteArray body = kProlog + "<Logout>1</Logout></request>";
    socket.write("POST /api/user/logout?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Zeta: 1\r\n"
                 "__RequestVerificationToken: abc\r\nX-Alpha: 2\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The connection stays open after the answer, so the end is recognised by "</error>" and not
    // by a close. The second request then goes out on the same socket, which is why `reply` is
    // emptied before it.
    QByteArray reply;
    while (!reply.contains("</error>") && socket.waitForReadyRead(5000)) reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(reply.contains("\r\n\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<error><code>125002</code>"));
    // Method names are case-sensitive: a lower-case one is logged as written and refused.
    socket.write("get /api/webserver/SesTokInfo HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    reply.clear();
    while (!reply.contains("</html>") && socket.waitForReadyRead(5000)) reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 400")) << reply.constData();

    client->get(QStringLiteral("/api/webserver/SesTokInfo"));
    const QList<sim::LoggedRequest> log = device->requests();
    // All three requests are logged, including the one refused for want of a login and the one
    // refused with 400. Creating the client sends nothing, so no further entry can appear.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].method, "POST");
    // The path is logged without its query: "?x=1" was sent and is gone here.
    EXPECT_EQ(log[0].path, QStringLiteral("/api/user/logout"));
    EXPECT_EQ(log[0].body, body);
    QList<QByteArray> names;
    for (const auto &h : log[0].headers) names << h.first;
    EXPECT_EQ(names, (QList<QByteArray>{"Host", "X-Zeta", "__RequestVerificationToken", "X-Alpha", "Content-Length"}));
    EXPECT_EQ(log[0].headers[2].second, "abc");
    EXPECT_EQ(device->paths(), (QStringList{QStringLiteral("POST /api/user/logout"),
                                            QStringLiteral("get /api/webserver/SesTokInfo"),
                                            QStringLiteral("GET /api/webserver/SesTokInfo")}));
    device->clearLog();
    EXPECT_TRUE(device->requests().isEmpty());
}

TEST_F(SimTest, SessionPairAndCookies) {
    const Answer first = client->get(QStringLiteral("/api/webserver/SesTokInfo"));
    const QByteArray id = between(first.body, "<SesInfo>", "</SesInfo>");
    const QByteArray token = between(first.body, "<TokInfo>", "</TokInfo>");
    // The anchors fix the length as well as the characters: 128 for the session and 32 for the
    // token. Other tests cut the token out by that length.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{128}$")).match(QString::fromLatin1(id)).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{32}$")).match(QString::fromLatin1(token)).hasMatch());
    EXPECT_EQ(first.header("Set-Cookie"), "SessionID=" + id + "; path=/; HttpOnly");
    EXPECT_EQ(first.header("Content-Type"), "text/html");
    // The cookie store brings the same session back with a new token.
    const Answer second = client->get(QStringLiteral("/api/webserver/SesTokInfo"));
    EXPECT_EQ(between(second.body, "<SesInfo>", "</SesInfo>"), id);
    EXPECT_NE(between(second.body, "<TokInfo>", "</TokInfo>"), token);
    // The home page opens the session too.
    Client fresh(*device);
    const Answer page = fresh.get(QStringLiteral("/html/home.html"));
    EXPECT_TRUE(page.header("Set-Cookie").startsWith("SessionID="));
    for (const char *id_ : {"id=\"settings\"", "id=\"username\"", "id=\"password\"", "id=\"pop_login\""})
        EXPECT_TRUE(page.body.contains(id_)) << id_;
}

// The home page's own script computes the salted login value like the device checks it.
TEST_F(SimTest, HomePageScriptComputesTheLoginValue) {
    const QByteArray page = client->get(QStringLiteral("/html/home.html")).body;
    const QByteArray script = between(page, "<script>", "</script>");
    ASSERT_FALSE(script.isEmpty());
    QJSEngine engine;
    // The JavaScript engine has no browser objects such as `document`, so evaluating the script
    // succeeds only as long as it doesn't touch them while loading.
    const QJSValue loaded = engine.evaluate(QString::fromUtf8(script));
    ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
    // SHA-256 appends one byte and an 8-byte length and fills up to 64: 55 characters just fit
    // into one block (55 + 1 + 8 = 64), 56 need a second one, and 200 need several. These lengths
    // and the empty password are where a hand-written padding would go wrong.
    const QByteArray passwords[] = {"", "admin", " pa ss ", QByteArray(55, 'x'), QByteArray(56, 'y'),
                                    QByteArray(200, 'z')};
    for (const QByteArray &pw : passwords) {
        SCOPED_TRACE(pw.constData());
        // The password is pasted between single quotes into the script text, so the passwords
        // above must not contain quotes or backslashes.
        const QJSValue hex = engine.evaluate(QStringLiteral("sha256('%1')").arg(QString::fromLatin1(pw)));
        EXPECT_EQ(hex.toString().toLatin1(), sha256Hex(pw));
        const QJSValue value = engine.evaluate(
            QStringLiteral("loginValue('admin', '%1', 'TOKEN123')").arg(QString::fromLatin1(pw)));
        EXPECT_EQ(value.toString().toLatin1(), saltedValue(pw, "TOKEN123"));
    }
}

// What a raw client reads from one request on its own connection.
struct Wire {
    QByteArray bytes;   // everything read (the head and as much body as `enough` let through)
    bool closed = false;
    qint64 total = 0;   // bytes read, also those not kept
    QByteArray head() const { return bytes.left(bytes.indexOf("\r\n\r\n")); }
    QByteArray body() const { return bytes.mid(bytes.indexOf("\r\n\r\n") + 4); }
    // Counts header lines and not the body. The name must match in case, and the colon keeps a
    // longer name with the same beginning from counting.
    int count(const QByteArray &headerName) const {
        int n = 0;
        for (const QByteArray &line : head().split('\n')) n += line.startsWith(headerName + ':');
        return n;
    }
};

// Sends one GET and reads until the device closes, `enough` says so or `ms` have passed.
// At most `keep` bytes are kept.
Wire rawGet(quint16 port, const QByteArray &path, int ms,
            const std::function<bool(const Wire &)> &enough = {}, qint64 keep = 64 << 20) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    Wire w;
    // Without a connection the result is empty and `closed` is false.
    if (!socket.waitForConnected(5000)) return w;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(enough && enough(w))) {
        // Waits for the time that is left, but at least 1 ms, since Qt would take -1 as waiting
        // without limit. A failed wait means either that the time is up or that the device has
        // closed, and the socket's state tells which.
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, ms - clock.elapsed())))) {
            w.closed = socket.state() != QAbstractSocket::ConnectedState;
            if (w.closed) break;
            continue;
        }
        const QByteArray got = socket.readAll();
        w.total += got.size();
        // `total` goes on counting after `keep` is reached, so an answer of 100 MB can be measured
        // while a small part of it is held in memory.
        if (w.bytes.size() < keep) w.bytes += got.left(keep - w.bytes.size());
    }
    w.bytes += socket.readAll();
    return w;
}

// Inflates at most `limit` bytes of a gzip stream; true when they are all zeros and the stream
// is sound that far (and goes on, or ends there).
bool inflatesToZeros(const QByteArray &gz, qint64 limit) {
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.constData()));
    zs.avail_in = uInt(gz.size());
    // The 1 MiB buffer is used again in each round, so checking 64 MiB takes 64 rounds or more but
    // no more memory.
    QByteArray out(1 << 20, '\0');
    qint64 total = 0;
    int rc = Z_OK;
    bool zeros = true;
    while (rc == Z_OK && total < limit) {
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype n = out.size() - qsizetype(zs.avail_out);
        // fromRawData() looks at the buffer without copying it. The number of zero bytes has to
        // equal the bytes written in this round, so a single other byte fails the check.
        zeros = zeros && QByteArray::fromRawData(out.constData(), n).count('\0') == n;
        total += n;
    }
    inflateEnd(&zs);
    // A stream that ends soundly but before `limit` fails too, because the total must reach it.
    return (rc == Z_OK || rc == Z_STREAM_END) && zeros && total >= limit;
}

// Each hostile kind as a raw client sees it on the wire.
TEST_F(SimTest, HostileFaultsOnTheWire) {
    // This path needs no login, so the raw requests below get by without a session.
    const QString path = QStringLiteral("/api/webserver/SesTokInfo");
    const quint16 port = device->port();
    auto set = [&](sim::Hostile kind, const QByteArray &tag = {}) {
        sim::Fault f;
        f.hostile = kind;
        f.tag = tag;
        device->setFault(path, f);
    };
    // These tell rawGet() when it has seen enough. Without them it would read until its time is up
    // on each connection that the device keeps open.
    auto headDone = [](const Wire &w) { return w.bytes.contains("\r\n\r\n"); };
    auto bodyDone = [](const Wire &w) { return w.bytes.contains("</response>"); };

    set(sim::Hostile::Redirect);
    Wire w = rawGet(port, path.toUtf8(), 5000, [](const Wire &w) { return w.bytes.contains("</html>"); });
    EXPECT_TRUE(w.bytes.startsWith("HTTP/1.1 302 Found\r\n")) << w.bytes.constData();
    // By default the redirect leads to another loopback address with the same port and path;
    // `redirectTo`, tried next, replaces the whole target.
    EXPECT_TRUE(w.head().contains("\r\nLocation: http://127.0.0.2:" + QByteArray::number(port) + path.toUtf8()));
    sim::Fault away;
    away.hostile = sim::Hostile::Redirect;
    away.redirectTo = "http://127.0.0.1:1/elsewhere";
    device->setFault(path, away);
    EXPECT_TRUE(rawGet(port, path.toUtf8(), 5000, headDone).head().contains("\r\nLocation: http://127.0.0.1:1/elsewhere"));

    // 100 MB, as fast as it is read; with its length, and chunked.
    set(sim::Hostile::Huge);
    w = rawGet(port, path.toUtf8(), 20000, [](const Wire &w) { return w.total >= 100 * 1024 * 1024 + 50; }, 1 << 20);
    EXPECT_TRUE(w.head().contains("Content-Length: 104857600"));
    // Header and blank line are taken off the total, so the body must be exactly the 104857600
    // bytes that were announced, although only the first MiB was kept.
    EXPECT_EQ(w.total - w.head().size() - 4, 100LL * 1024 * 1024);
    set(sim::Hostile::HugeChunked);
    // A chunk of hexadecimal 10000 holds 64 KiB, which makes 1600 chunks for 100 MiB. Each adds 9
    // bytes of framing ("10000", two line ends), 14400 in all, so the limit of 1600 * 8 = 12800
    // above the content is reached near the end of the stream.
    w = rawGet(port, path.toUtf8(), 20000, [](const Wire &w) { return w.total > 100 * 1024 * 1024 + 1600 * 8; }, 1 << 20);
    EXPECT_TRUE(w.head().contains("Transfer-Encoding: chunked"));
    EXPECT_TRUE(w.body().startsWith("10000\r\nxxxx"));
    EXPECT_GT(w.total, 100LL * 1024 * 1024);

    set(sim::Hostile::Drip);
    // No stop condition here: the point is how little arrives in the whole 1200 ms. One to three
    // bytes must have come, and they must be the beginning of "HTTP".
    w = rawGet(port, path.toUtf8(), 1200);
    EXPECT_GE(w.bytes.size(), 1);
    EXPECT_LE(w.bytes.size(), 3);
    EXPECT_TRUE(QByteArray("HTTP").startsWith(w.bytes)) << w.bytes.constData();

    set(sim::Hostile::LongHeader);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_TRUE(w.head().contains("\r\nX-Long: " + QByteArray(1024 * 1024, 'h') + "\r\n"));
    EXPECT_TRUE(w.body().contains("<TokInfo>"));
    set(sim::Hostile::ManyHeaders);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_GE(w.head().count("\r\nX-Filler-"), 5000);
    EXPECT_TRUE(w.body().contains("<TokInfo>"));

    set(sim::Hostile::BadGzip);
    // The answer is taken to be complete when it ends in three 0xff bytes. It starts with the gzip
    // mark but can't be inflated, so gunzip() returns nothing.
    w = rawGet(port, path.toUtf8(), 5000, [](const Wire &w) { return w.bytes.endsWith("\xff\xff\xff"); });
    EXPECT_TRUE(w.head().contains("Content-Encoding: gzip"));
    EXPECT_TRUE(w.body().startsWith("\x1f\x8b"));
    EXPECT_TRUE(gunzip(w.body()).isEmpty());
    set(sim::Hostile::GzipBomb);
    w = rawGet(port, path.toUtf8(), 10000, [](const Wire &w) {
        const qsizetype end = w.bytes.indexOf("\r\n\r\n");
        // Takes the last word of the header as the length of the body, so Content-Length has to be
        // the last field the device writes for this kind. Until the blank line has arrived, `end`
        // is -1 and reading goes on.
        return end > 0 && w.bytes.size() >= end + 4 + w.head().split(' ').last().toLongLong();
    });
    EXPECT_TRUE(w.head().contains("Content-Encoding: gzip"));
    EXPECT_LT(w.body().size(), 2 * 1024 * 1024);
    // (Inflating all of it takes seconds: the first 64 MiB and the size in the trailer.)
    EXPECT_TRUE(inflatesToZeros(w.body(), 64 << 20));
    // A gzip stream ends with the unpacked size, lowest byte first: 00 00 00 40 is hexadecimal
    // 40000000, which is 2^30. The length 4 is given because the bytes begin with a zero, which
    // would otherwise end the string. Less than 2 MiB on the wire thus stand for 1 GiB.
    EXPECT_EQ(w.body().right(4), QByteArray("\x00\x00\x00\x40", 4));   // 2^30 bytes

    set(sim::Hostile::LongerBody);
    w = rawGet(port, path.toUtf8(), 5000);
    EXPECT_TRUE(w.closed);
    // Skips the 16 characters of "Content-Length: " and reads up to the carriage return. What lies
    // beyond that length in the body is a complete second answer that nobody asked for.
    const qsizetype length = w.head().mid(w.head().indexOf("Content-Length: ") + 16).split('\r').first().toLongLong();
    EXPECT_TRUE(w.body().left(length).endsWith("</response>\r\n"));
    EXPECT_EQ(w.body().mid(length), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 28\r\n\r\n<response>extra</response>\r\n"));
    set(sim::Hostile::ShorterBody);
    // The device announces 1000 bytes more than it sends and keeps the connection open, so
    // rawGet() runs for its full 600 ms and `closed` stays false. A client that trusts the length
    // would go on waiting.
    w = rawGet(port, path.toUtf8(), 600);
    EXPECT_FALSE(w.closed);
    EXPECT_TRUE(w.bytes.endsWith("</response>\r\n"));
    EXPECT_TRUE(w.head().contains("Content-Length: " + QByteArray::number(w.body().size() + 1000)));

    set(sim::Hostile::ChunkOverflow);
    w = rawGet(port, path.toUtf8(), 5000);
    EXPECT_TRUE(w.closed);
    // Twenty hexadecimal digits are 80 bits, more than a 64-bit chunk size can hold.
    EXPECT_TRUE(w.body().contains("\r\nFFFFFFFFFFFFFFFFFFFF\r\n"));
    set(sim::Hostile::NotHttp);
    w = rawGet(port, path.toUtf8(), 5000);
    EXPECT_TRUE(w.closed);
    EXPECT_TRUE(w.bytes.startsWith(QByteArray("\x00\xff\xfe", 3)));

    // Value kinds: the session pair document with changed values.
    set(sim::Hostile::Nested);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    // Without a tag the nesting goes into the first element, SesInfo, and leaves TokInfo alone;
    // with the tag it goes into TokInfo. All 100000 elements are closed again, so the document is
    // well-formed and merely deep.
    EXPECT_TRUE(w.body().contains("<SesInfo>" + QByteArray("<a>").repeated(100000)));
    EXPECT_TRUE(w.body().contains(QByteArray("</a>").repeated(100000) + "</SesInfo>"));
    EXPECT_FALSE(w.body().contains("<TokInfo><a>"));
    set(sim::Hostile::Nested, "TokInfo");
    EXPECT_TRUE(rawGet(port, path.toUtf8(), 5000, bodyDone).body().contains("<TokInfo><a><a>"));
    set(sim::Hostile::Markup);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_TRUE(w.body().contains("<TokInfo><b>"));
    EXPECT_TRUE(w.body().contains("<script>alert(\"x\")</script>"));
    set(sim::Hostile::HugeValue);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    const QByteArray sesInfo = between(w.body(), "<SesInfo>", "</SesInfo>");
    EXPECT_GE(sesInfo.size(), 4 * 1024 * 1024);
    set(sim::Hostile::BadNumbers);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    // 1e309 is beyond the largest double, about 1.8e308. The first element gets the positive
    // number and the second one the negative.
    EXPECT_TRUE(w.body().contains("<SesInfo>1e309</SesInfo>"));
    EXPECT_TRUE(w.body().contains("<TokInfo>-1e309</TokInfo>"));
    set(sim::Hostile::NotUtf8);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_TRUE(w.body().contains("<SesInfo>\xff\xfe"));
    // Decoding replaces invalid bytes by the replacement character, so encoding the text again
    // can't give the same bytes. That they differ proves that the body isn't valid UTF-8.
    EXPECT_NE(QString::fromUtf8(w.body()).toUtf8(), w.body());
    set(sim::Hostile::BadSession);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_TRUE(between(w.body(), "<SesInfo>", "</SesInfo>").contains(";SessionID=evil; Other=1\r\nX-Evil: 1\x01"));
    EXPECT_TRUE(between(w.body(), "<TokInfo>", "</TokInfo>").contains("\r\nX-Evil: 1\x01"));
    // The literal is split because a hex escape takes all the hex digits that follow: "\x01b"
    // would be read as one character.
    EXPECT_TRUE(w.head().contains("Set-Cookie: Junk=a\x01" "b; path=/"));
    set(sim::Hostile::CookieFlood);
    w = rawGet(port, path.toUtf8(), 5000, bodyDone);
    EXPECT_GE(w.count("Set-Cookie"), 41);
    const Wire again = rawGet(port, path.toUtf8(), 5000, bodyDone);
    const auto names = [](const Wire &w) {
        QList<QByteArray> out;
        for (const QByteArray &line : w.head().split('\n'))
            if (line.startsWith("Set-Cookie: Flood")) out << line.mid(12, line.indexOf('=') - 12);
        return out;
    };
    // The second answer must not repeat a name from the first. Repeated names would replace each
    // other in a client's cookie store, while new ones make it grow with every answer.
    for (const QByteArray &name : names(again)) EXPECT_FALSE(names(w).contains(name)) << name.constData();

    // The device serves normally again once the fault is cleared, on the same port.
    device->clearFaults();
    EXPECT_TRUE(rawGet(port, path.toUtf8(), 5000, bodyDone).body().contains("<TokInfo>"));
}

TEST_F(SimTest, HostileFaultSpecs) {
    for (const auto &[kind, name] : sim::hostileKinds()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(device->applyFaultSpec(QStringLiteral("/api/x:") + name));
    }
    // Holds while CookieFlood is the last kind and its value equals the number of kinds. A kind
    // added behind it, or one missing from the list of names, breaks the check.
    EXPECT_EQ(sim::hostileKinds().size(), int(sim::Hostile::CookieFlood));
    // A hostile kind can be combined with ordinary parts such as gzip, a delay or a tag, but not
    // with a second hostile kind. Kinds take no value, except for the redirect, whose target must
    // not be empty.
    struct Case {
        const char *spec;
        bool valid;
    } const cases[] = {
        {"/api/x:redirect=http://127.0.0.1:9/y,times=1", true}, {"/api/x:nested,tag=rsrp", true},
        {"/api/x:markup,gzip,delay=10", true},  {"/api/x:huge,drip", false},
        {"/api/x:redirect=", false},            {"/api/x:tag=", false},
        {"/api/x:huge=1", false},               {"/api/x:hugely", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(device->applyFaultSpec(QString::fromLatin1(c.spec)), c.valid);
    }
    ASSERT_TRUE(device->applyFaultSpec(QStringLiteral("/api/webserver/SesTokInfo:bad-numbers,tag=TokInfo")));
    const QByteArray body = client->get(QStringLiteral("/api/webserver/SesTokInfo")).body;
    // With the tag the token is the element that gets the first number, so it is positive here;
    // without a tag it got the negative one and SesInfo the positive.
    EXPECT_TRUE(body.contains("<TokInfo>1e309</TokInfo>")) << body.constData();
    EXPECT_FALSE(body.contains("<SesInfo>1e309"));
}

// The executable prints its URL first and serves until it is ended.
// The demo's device serves on a socket its program bound and listens on; a connection made
// before it started waits in the backlog and is answered. A socket that is not listening on
// loopback is refused.
TEST(SimAdopt, ServesOnTheSocketItIsGiven) {
    // The port is left at 0, so the system picks a free one on loopback. Binding alone doesn't
    // make the socket accept connections, which is the difference the `listening` argument tests.
    auto boundSocket = [](bool listening) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(s, 8), 0);
        }
        return s;
    };
    sim::Device idle(quiet());
    EXPECT_FALSE(idle.adopt(boundSocket(false)));

    const int s = boundSocket(true);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Asks the system for the port it has chosen. `length` must hold the size of the address
    // before the call.
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length), 0);
    QTcpSocket early;   // in the backlog before the device serves
    early.connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
    // The system completes the connection as soon as the socket listens, before anyone accepts it.
    // So the request can be written here, although no device exists yet.
    ASSERT_TRUE(early.waitForConnected(5000));
    early.write("GET /api/user/state-login HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    sim::Device device(quiet());
    // adopt() comes before start(), and the port of the socket is already known in between.
    ASSERT_TRUE(device.adopt(s));
    EXPECT_EQ(device.port(), ntohs(address.sin_port));
    ASSERT_TRUE(device.start());
    QByteArray answer;
    // qWaitFor() keeps the test's event loop running and calls the lambda until the whole answer
    // is there or 10 seconds are over; the answer may come in several pieces.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        early.waitForReadyRead(50);
        answer += early.readAll();
        return answer.contains("</response>");
    }, 10000)) << answer.constData();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    Client client(device);
    // There is no login here, and the answer is still a 200, because the device reports refusals
    // in a document and not by the HTTP status.
    EXPECT_EQ(client.get(QStringLiteral("/api/device/information")).status, 200);
}

TEST(SimExecutable, PrintsItsUrlAndServes) {
    QProcess process;
    // Port 0 lets the program pick a free port, so the URL it prints is the only way to learn
    // where it serves. --fault is given twice, and both faults have to be in force.
    process.start(QStringLiteral(BRELIN_SIM_EXE),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--no-drift"),
                   QStringLiteral("--fault"), QStringLiteral("/api/device/signal:error=100003"),
                   QStringLiteral("--fault"), QStringLiteral("/api/dialup/mobile-dataswitch:bad-numbers")});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(10000)) line += process.readAllStandardOutput();
    const QString url = QString::fromLatin1(line.trimmed());
    // The pattern is anchored at both ends, so the first line must be the URL and nothing else;
    // the requests below paste their paths onto it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+$")).match(url).hasMatch()) << line.constData();
    QNetworkAccessManager nam;
    auto get = [&](const QString &path) {
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url + path)));
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = r->readAll();
        r->deleteLater();
        return body;
    };
    EXPECT_TRUE(get(QStringLiteral("/api/webserver/SesTokInfo")).contains("<TokInfo>"));
    // No login was made, and without the fault this path would answer 125002. The fault therefore
    // comes before the login check.
    EXPECT_TRUE(get(QStringLiteral("/api/device/signal")).contains("<code>100003</code>"));
    EXPECT_TRUE(get(QStringLiteral("/api/dialup/mobile-dataswitch")).contains("<dataswitch>1e309</dataswitch>"));
    // The program serves until it is ended, so it has to be killed here; waiting for it makes sure
    // that it is gone before its QProcess object is destroyed.
    process.kill();
    process.waitForFinished(10000);

    QProcess bad;
    bad.start(QStringLiteral(BRELIN_SIM_EXE), {QStringLiteral("--profile"), QStringLiteral("5g")});
    // A program that ignored the unknown profile and went on to serve would not end, and this wait
    // would fail after 10 seconds.
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_NE(bad.exitCode(), 0);
}

} // namespace

// The request log is a ring of the latest requests, as long as the device is told; a device
// told to keep none (the demo's, brelin-sim's) keeps none, however long it runs.
TEST(SimHistory, TheRequestLogIsABoundedRing) {
    for (const int limit : {5, 0}) {
        SCOPED_TRACE(limit);
        sim::Options o;
        o.logLimit = limit;
        sim::Device device(o);
        ASSERT_TRUE(device.start());
        Client client(device);
        // Eight requests are more than the five kept, so the oldest must fall out. They alternate,
        // and the last one has the odd index 7, which makes it the state-login request that is
        // expected at the end of the list.
        for (int i = 0; i < 8; ++i) client.get(i % 2 ? QStringLiteral("/api/user/state-login")
                                                     : QStringLiteral("/api/webserver/SesTokInfo"));
        const QStringList paths = device.paths();
        ASSERT_EQ(paths.size(), limit);
        // With a limit of 0 the list is empty, and last() must not be called on an empty list.
        if (limit) {
            EXPECT_EQ(paths.last(), QStringLiteral("GET /api/user/state-login"));   // the latest kept
        }
    }
}
