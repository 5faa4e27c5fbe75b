/*
 * Plays a mobile router's web interface on the loopback address, with sessions, tokens, login,
 * settings and injected faults. The listener notes the raw method word. The server then logs the
 * request and takes any fault set for its path, waits out the fault's delay, and picks the answer
 * either from the fault or from the shared state's request processing, and finally writes it. The
 * server runs in its own thread while callers change settings from theirs, so both reach the
 * shared state under one mutex. A start has two halves, so that the binding can go on while the
 * caller works, and a stop must end before the state is destroyed.
 */
#include "sim/simdevice.h"
#include "sim/documents.h"
#include "sim/bands.h"
#include "sim/control.h"
#include "sim/hostile.h"
#include "sim/replay.h"
#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <iconv.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace sim {
namespace {

using Status = QHttpServerResponder::StatusCode;

// One request as it arrived, kept beyond the life of the server's request object.
struct Incoming {
    LoggedRequest logged;
    // The first header of that name wins. An absent header and an empty one both give an empty
    // value, so callers treat the two alike.
    QByteArray header(const QByteArray &name) const {
        for (const auto &[key, value] : logged.headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        return {};
    }
    // The SessionID cookie, from every Cookie header ("SessionID=...;" or a jar's list).
    QByteArray sessionId() const {
        // For "a=1; SessionID=abc" the parts are "a=1" and " SessionID=abc"; trimming removes the
        // blank, and the 10 characters of "SessionID=" are cut off, leaving "abc". The first match
        // across all Cookie headers is taken, and the cookie's name must be in this exact letter
        // case.
        for (const auto &[key, value] : logged.headers) {
            if (key.compare("cookie", Qt::CaseInsensitive) != 0) continue;
            for (const QByteArray &part : value.split(';')) {
                const QByteArray item = part.trimmed();
                if (item.startsWith("SessionID=")) return item.mid(10);
            }
        }
        return {};
    }
};

// What the device answers to one request.
struct Reply {
    Status status = Status::Ok;
    QByteArray contentType = "text/html";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;   // extra headers (Set-Cookie)
    int afterMs = 0;                                // answer only after this time (the scan)
    bool silent = false;                            // close the connection without an answer
    bool gzip = false;                              // compressed as the captured device sent it
    // Set by process() for a control request and carried out by Server::answer() only after the
    // reply is written, because powerDown() closes the connection the reply goes out on.
    enum Action { None, Restart, SwitchOff } action = None;
};

// A normal document goes out with status 200 and the default type text/html, although its body is
// XML.
Reply xml(const QByteArray &body) {
    Reply r;
    r.body = body;
    return r;
}

// An error of the device travels in the body, under HTTP status 200; real HTTP error statuses are
// set separately where they are needed.
Reply error(int code) { return xml(docs::errorDocument(code)); }

// The alphabet has 26 + 26 + 10 = 62 characters and bounded(62) yields 0 to 61, so the terminating
// zero is not picked. A change to the alphabet must change the 62 with it.
QByteArray randomText(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out(length, Qt::Uninitialized);
    for (char &c : out) c = alphabet[QRandomGenerator::global()->bounded(62)];
    return out;
}

// Gives the 64 lowercase hex digits as text. The salted login hashes and encodes this text, not
// the 32 raw bytes, so the hex form is part of the scheme.
QByteArray sha256Hex(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The bytes a text is hashed as by the login: the low 8 bits of each UTF-16 code unit.
QByteArray lowBytes(const QString &text) {
    // U+00E9 gives the one byte E9 where UTF-8 would give C3 A9, and U+20AC gives AC. Different
    // texts can therefore give the same bytes, while ASCII text is unchanged.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) out.append(char(c.unicode() & 0xFF));
    return out;
}

// The text in code page 936, as the login's Base64 sends non-ASCII characters.
QByteArray cp936(const QString &text) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == iconv_t(-1)) return {};
    // A character takes at least one byte in UTF-8 and at most two in this code page, so twice the
    // input size is enough room for the conversion.
    QByteArray in = text.toUtf8(), out(in.size() * 2 + 4, '\0');
    char *src = in.data(), *dst = out.data();
    size_t srcLeft = size_t(in.size()), dstLeft = size_t(out.size());
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    // iconv counts dstLeft down as it writes. Two Chinese characters are 6 bytes of UTF-8, so the
    // buffer has 16; the conversion uses 4 and leaves 12, and 16 - 12 = 4 bytes are kept. A text
    // the code page cannot hold gives an empty result.
    return ok ? out.left(out.size() - qsizetype(dstLeft)) : QByteArray();
}

QByteArray gzip(const QByteArray &data) {
    z_stream zs{};
    // In zlib, 15 asks for the largest window and the added 16 for a gzip header and trailer
    // instead of the zlib ones, which is the form that Content-Encoding: gzip names.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case size for this stream, so the single deflate call with
    // Z_FINISH below has room for the whole output and needs no loop. The buffer is then cut to
    // the bytes really written.
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

QByteArray methodName(QHttpServerRequest::Method m) {
    // The enumerator names are in mixed case, so Get becomes "GET", the spelling process()
    // compares with. valueToKey returns null for a value without a name.
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(m));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}

constexpr int kRecentTokens = 16;    // a session accepts any of its latest tokens
constexpr int kMaxSessions = 1024;   // sessions kept at most
constexpr qint64 kSessionIdleMs = 3600 * 1000;   // a session unused this long has expired

} // namespace

// Accepts the connections of the server and notes, for each request, the method word exactly
// as the client wrote it (the server itself only reports a parsed method). The word is peeked
// at, never consumed: the server reads and parses the request as usual.
class Listener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

    static constexpr const char *kMethod = "simRawMethod";     // word of the request being read
    static constexpr const char *kAwaiting = "simAwaitingRequest";   // next bytes start a request

    // Called once for a new connection and again just before each answer is written, since on a
    // kept-open connection the bytes after an answer begin the next request.
    static void awaitRequest(QTcpSocket *socket) { socket->setProperty(kAwaiting, true); }

protected:
    // Takes the place of QTcpServer's own handling, so it has to do both of its jobs: wrap the
    // descriptor in a socket, and hand that socket on with addPendingConnection(), without which
    // the HTTP server would not learn of the connection.
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        awaitRequest(socket);
        // Connected before the server's own handler, so it sees the bytes first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // A request may arrive in several pieces. Only the first piece after awaitRequest() is
            // looked at; otherwise a later piece of a body could be noted as a method word.
            if (!socket->property(kAwaiting).toBool()) return;
            socket->setProperty(kAwaiting, false);
            // "POST /api/user/login" has its first space at 4, so "POST" is noted. With no space
            // in the first 32 bytes, or one at the very start, the noted word is empty and
            // handleRequest() uses the parsed method.
            const QByteArray head = socket->peek(32);
            const qsizetype space = head.indexOf(' ');
            socket->setProperty(kMethod, space > 0 ? head.left(space) : QByteArray());
        });
        addPendingConnection(socket);
    }
};

class Server;

// The device's settings and working state. The callers' threads and the server's thread share
// them, so the state that requests read or change is touched with the mutex held; thread, server,
// starting, reserved and port belong to the starting and stopping of the device.
struct Device::State {
    Options opt;
    mutable QMutex mutex;
    Profile profile;
    QString password, deviceName;
    // A loginErrorCode other than 0 makes each login fail with that code, before anything else
    // about the login is checked.
    int loginErrorCode = 0, scanMs, restartMs = 3000;
    bool drift, interimContinue = true;
    // One fault for each path: setting another replaces the earlier one together with what was
    // left of its count.
    QHash<QString, Fault> faults;
    // Element values forced into a document, by path; document() applies these first and the tags
    // in `removed` after them.
    QHash<QString, docs::Elements> overrides;
    QHash<QString, QList<QByteArray>> removed;
    bool dataSwitch = true;
    OnlineClock online;   // sim/control.cpp
    double restartedOnline = -1;   // `online` seconds at the latest restart (-1: none yet)
    QString netMode, networkBand, lteBand;   // in force; the band set's at start
    int servingDelayMs;
    qint64 lockedAt = -1;                    // clock time of the last net-mode POST
    QString plmn, plmnRat;   // manual registration; empty for automatic selection
    struct Session {
        QList<QByteArray> tokens;   // latest last
        bool loggedIn = false;
        qint64 usedMs = 0;          // `clock` at its latest request
    };
    // Keyed by the value of the SessionID cookie. Pointers into this hash hold only until it is
    // next changed, so they are used within one locked request and not kept.
    QHash<QByteArray, Session> sessions;
    QList<LoggedRequest> log;
    QElapsedTimer clock;
    enum Power { On, Restarting, Off } power = On;

    QThread *thread = nullptr;
    Server *server = nullptr;         // made in `thread`
    std::future<quint16> starting;    // the port bound by a start under way (0: none)
    Listener *reserved = nullptr;     // taken by adopt(), not yet served
    quint16 port = 0;

    // The other members are initialized from `opt`, not from `o`, which has been moved from by
    // then. This relies on `opt` being declared first, because members are initialized in the
    // order of their declaration. A replayed capture starts with drift off.
    explicit State(Options o)
        : opt(std::move(o)), profile(opt.profile), password(opt.adminPassword),
          deviceName(opt.deviceName), scanMs(opt.scanMs), drift(opt.drift && !opt.replay),
          servingDelayMs(opt.servingDelayMs) {
        const bands::Equipment &e = bands::equipment(opt.bands);
        netMode = QStringLiteral("00");
        networkBand = QString::fromLatin1(e.networkBand);
        lteBand = QString::fromLatin1(e.lteBand);
        clock.start();
    }

    // Everything below runs with `mutex` held.
    void setDataSwitch(bool on) {
        // The switch and the online clock change together; setting the flag alone would let the
        // reported online time run on, or stand still, against the state of the switch.
        dataSwitch = on;
        online.setOn(on, clock.elapsed());
    }

    // Gathers everything the document builders read at one moment, so that the values within one
    // document agree with each other.
    docs::Snapshot snapshot() const {
        docs::Snapshot s;
        // The radio follows the bands in force.
        bands::Radio radio = bands::follow(profile, opt.bands, netMode, networkBand, lteBand);
        // With a delay of 2000 ms and a net-mode change at 10000, a snapshot at 11999 still has
        // the default empty radio and one at 12000 has the new one. Before the first change
        // lockedAt is -1 and no delay applies.
        if (lockedAt >= 0 && clock.elapsed() - lockedAt < servingDelayMs) radio = {};   // searching
        s.profile = radio.profile;
        s.lteCell = radio.cell;
        s.bands = opt.bands;
        // Without drift both times stay at 0, so they do not make repeated reads of a document
        // differ.
        s.t = drift ? clock.elapsed() / 1000.0 : 0;
        s.online = drift ? online.onlineMs(clock.elapsed()) / 1000.0 : 0;
        s.restartedOnline = restartedOnline;
        s.deviceName = deviceName;
        s.dataSwitch = dataSwitch;
        s.netMode = netMode;
        s.networkBand = networkBand;
        s.lteBand = lteBand;
        s.plmn = plmn;
        s.plmnRat = plmnRat;
        // With handoverSec 10, at 25 s the whole-number divisions give 25000 / 1000 / 10 = 2, and
        // the remainder by kServingCells brings the cell back to 0 after the last one. Zero or
        // less turns handovers off and also avoids a division by zero.
        if (opt.handoverSec > 0)
            s.cell = int(clock.elapsed() / 1000 / opt.handoverSec % docs::kServingCells);
        return s;
    }

    // Copies out the fault that applies to this request and spends one of its uses. False means
    // none applies, and `fault` is then left as the caller made it.
    bool takeFault(const QString &path, Fault *fault) {
        auto it = faults.find(path);
        if (it == faults.end()) return false;
        // A count of 0 means the fault is not to be used at all: it is dropped without being
        // applied.
        if (it->times == 0) {
            faults.erase(it);
            return false;
        }
        *fault = *it;
        // With times 2, the first request leaves 1 and the second brings it to 0 and erases the
        // fault, so a third is answered normally. A negative count is not touched and lasts until
        // the fault is cleared. The copy has to be made before this line, since erasing ends the
        // iterator.
        if (it->times > 0 && --it->times == 0) faults.erase(it);
        return true;
    }

    // Finds the caller's session but does not make one; null means no cookie or an unknown id.
    // Finding it also marks it as used, which protects it from the clean-up in openSession().
    Session *session(const Incoming &in) {
        const QByteArray id = in.sessionId();
        auto it = sessions.find(id);
        if (id.isEmpty() || it == sessions.end()) return nullptr;
        it->usedMs = clock.elapsed();
        return &*it;
    }

    // The caller's session id, or a new session's; a Set-Cookie header goes with the answer.
    QByteArray openSession(const Incoming &in, Reply &reply) {
        QByteArray id = in.sessionId();
        const qint64 now = clock.elapsed();
        // An id the device does not know is not taken over from the client: a new random one is
        // made instead.
        if (id.isEmpty() || !sessions.contains(id)) {
            // Expired sessions go first; beyond the bound, those not logged in, then the
            // least recently used: the sessions stay bounded whatever clients do.
            sessions.removeIf([now](const auto &item) { return now - item.value().usedMs > kSessionIdleMs; });
            // This second pass runs only when dropping the expired ones left the table full, and
            // it then removes all sessions without a login at once.
            if (sessions.size() >= kMaxSessions)
                sessions.removeIf([](const auto &item) { return !item.value().loggedIn; });
            // Leaves at most 1023 sessions, so the insertion below brings the count to 1024 at
            // most. It has work to do only when that many sessions are logged in.
            while (sessions.size() >= kMaxSessions) {
                auto oldest = sessions.begin();
                for (auto it = sessions.begin(); it != sessions.end(); ++it)
                    if (it->usedMs < oldest->usedMs) oldest = it;
                sessions.erase(oldest);
            }
            id = randomText(128);
            Session fresh;
            fresh.usedMs = now;
            sessions.insert(id, fresh);
        } else {
            sessions[id].usedMs = now;
        }
        // The cookie is sent for a known session too, so the caller gets its id again with the
        // answer.
        reply.headers.append({"Set-Cookie", "SessionID=" + id + "; path=/; HttpOnly"});
        return id;
    }

    // A token is not used up by a check; it stays good until 16 newer ones have pushed it out of
    // the session's list. The explicit test for empty refuses a request without the header
    // whatever the list holds.
    bool tokenValid(const Session &s, const Incoming &in) const {
        const QByteArray token = in.header("__RequestVerificationToken");
        return !token.isEmpty() && s.tokens.contains(token);
    }

    // Removals come after the overrides, so a tag in both would be left out. `elements` is the
    // function's own copy, and value() on a path without entries gives an empty list without
    // adding one to the hash.
    Reply document(const QString &path, docs::Elements elements) const {
        for (const auto &[tag, value] : overrides.value(path)) docs::setElement(elements, tag, value);
        for (const QByteArray &tag : removed.value(path)) docs::removeElement(elements, tag);
        return xml(docs::render(elements));
    }

    // Checks the password in either of two forms. The salted one is the Base64 of the hex SHA-256
    // of "admin", the encoded hash of the password and a token, so it has to be computed anew for
    // each token the session still accepts.
    bool passwordMatches(const QByteArray &sent, bool salted, const Session &s) const {
        if (salted) {
            const QByteArray inner = sha256Hex(lowBytes(password)).toBase64();
            for (const QByteArray &token : s.tokens)
                if (sha256Hex("admin" + inner + token).toBase64() == sent) return true;
            return false;
        }
        // The unsalted form is plain Base64 of the password. A character such as U+00E9 may arrive
        // as C3 A9 in UTF-8, as its code page 936 bytes, or as the single byte E9; for an ASCII
        // password all three are the same.
        const QByteArray plain = QByteArray::fromBase64(sent);
        return !sent.isEmpty() && (plain == password.toUtf8() || plain == cp936(password)
                                   || plain == lowBytes(password));
    }

    // The checks run in a fixed order and the first failure decides the code: forced error,
    // session, token, user name, password. The session must be found before its tokens can be
    // looked at, and a failed attempt leaves the session's login state as it was.
    Reply login(const Incoming &in) {
        if (loginErrorCode) return error(loginErrorCode);
        Session *s = session(in);
        if (!s) return error(125002);
        if (!tokenValid(*s, in)) return error(125001);
        const QByteArray &body = in.logged.body;
        if (docs::element(body, "Username") != "admin") return error(108001);
        const bool salted = docs::element(body, "password_type") == "4";
        if (!passwordMatches(docs::element(body, "Password"), salted, *s)) return error(108002);
        s->loggedIn = true;
        return xml(docs::okDocument());
    }

    // Hands out a session and a token together and needs no login, as a client must hold both
    // before it can log in. Each call adds a token; the 17th in a session pushes out the first.
    Reply sesTokInfo(const Incoming &in) {
        Reply reply;
        const QByteArray id = openSession(in, reply), token = randomText(32);
        // openSession() has made sure that this id is present, so the lookup finds the session and
        // does not create an empty one.
        Session &s = sessions[id];
        s.tokens.append(token);
        while (s.tokens.size() > kRecentTokens) s.tokens.removeFirst();
        reply.body = docs::render({{"SesInfo", id}, {"TokInfo", token}});
        return reply;
    }

    // Answers without a session too, reporting -1 instead of an error, so a client can ask before
    // logging in. The password_type 4 it reports is the value that makes login() expect the salted
    // form.
    Reply stateLogin(const Incoming &in) {
        const Session *s = session(in);
        const bool in_ = s && s->loggedIn;
        return document(QStringLiteral("/api/user/state-login"),
                        {{"State", in_ ? "0" : "-1"},
                         {"Username", in_ ? "admin" : ""},
                         {"password_type", "4"},
                         {"extern_password_type", "1"},
                         {"firstlogin", "0"}});
    }

    Reply postNetMode(const QByteArray &body) {
        const QByteArray mode = docs::element(body, "NetworkMode");
        static const QList<QByteArray> modes{"00", "01", "02", "03", "0201", "0301", "0302",
                                             "0407", "0203", "04", "07"};
        // Both band elements must be there but may be empty: "<LTEBand></LTEBand>" passes this
        // test, while a body without that opening tag is refused.
        if (!modes.contains(mode) || !body.contains("<NetworkBand>") || !body.contains("<LTEBand>"))
            return error(100006);
        const QByteArray band = docs::element(body, "NetworkBand"), lte = docs::element(body, "LTEBand");
        // An empty mask counts as a valid 0. Others are read as hexadecimal, so "80" is 128, and
        // text that is not a hexadecimal number clears the flag and is refused below.
        bool okBand = band.isEmpty(), okLte = lte.isEmpty();
        const qulonglong bandMask = band.isEmpty() ? 0 : band.toULongLong(&okBand, 16);
        const qulonglong lteMask = lte.isEmpty() ? 0 : lte.toULongLong(&okLte, 16);
        if (!okBand || !okLte) return error(100006);
        // One mask may be zero as long as the other selects something; with both zero no band
        // would be left.
        if (bandMask == 0 && lteMask == 0) return error(112003);
        // Nothing is stored until all checks have passed, so a refused request leaves the earlier
        // mode and bands in force. The network band is kept as the text that was sent, the LTE
        // band as what lteInForce() makes of the mask.
        netMode = QString::fromLatin1(mode);
        networkBand = QString::fromLatin1(band);
        lteBand = bands::lteInForce(opt.bands, lteMask);   // what the hardware has of it
        // Starts the time in which snapshot() reports no radio.
        lockedAt = clock.elapsed();
        return xml(docs::okDocument());
    }

    Reply postRegister(const QByteArray &body) {
        const QByteArray mode = docs::element(body, "Mode");
        // Mode 0 returns to automatic selection, for which both texts are empty; any Plmn or Rat
        // in the body is ignored.
        if (mode == "0") {
            plmn.clear();
            plmnRat.clear();
            return xml(docs::okDocument());
        }
        const QByteArray numeric = docs::element(body, "Plmn"), rat = docs::element(body, "Rat");
        if (mode != "1") return error(100006);
        // The number and the radio technology must match the same entry of the current profile's
        // networks, and that entry must be registrable. If none fits, the earlier registration
        // stays.
        for (const docs::Network &n : docs::networks(profile))
            if (numeric == n.numeric && rat == n.rat && registrable(n)) {
                plmn = QString::fromLatin1(numeric);
                plmnRat = QString::fromLatin1(rat);
                return xml(docs::okDocument());
            }
        return error(112008);
    }

    // A GET answered from the capture being replayed; what it does not hold, as the device
    // answers a document it does not have.
    Reply replayed(const QString &path) const {
        // Called only when a capture is set; process() checks that first.
        const ReplayAnswer *a = opt.replay->find(path);
        // A missing path under /api/ gets the device's own error document with status 200, while
        // any other missing path gets a 404 page.
        if (!a && path.startsWith(QLatin1String("/api/"))) return error(100002);
        Reply reply;
        if (!a) {
            reply.status = Status::NotFound;
            reply.body = docs::errorPage(404, "Not Found");
            return reply;
        }
        // An exchange the device left unanswered is passed on as silent, and answer() then closes
        // the connection without writing the rest of the reply.
        reply.silent = !a->answered;
        reply.status = Status(a->status);
        if (!a->contentType.isEmpty()) reply.contentType = a->contentType;
        // With this flag set the body is compressed when it is written, so it is handed on here as
        // the capture holds it.
        reply.gzip = a->gzip;
        reply.body = a->body;
        return reply;
    }

    // The answer of the device in its normal working.
    Reply process(const Incoming &in) {
        // Runs with the mutex held. The session, home page and login paths are handled first,
        // before the route table and the capture, so they work from live state even during a
        // replay.
        const QString &path = in.logged.path;
        const QByteArray &method = in.logged.method, &body = in.logged.body;
        // "get" differs from its upper-case form and is answered with 400, while "GET" goes on.
        // This depends on handleRequest() keeping the word as the client wrote it.
        if (method != method.toUpper()) {   // method names are case-sensitive
            Reply reply;
            reply.status = Status::BadRequest;
            reply.body = docs::errorPage(400, "Bad Request");
            return reply;
        }
        const bool get = method == "GET", post = method == "POST";
        if (get && path == QLatin1String("/api/webserver/SesTokInfo")) return sesTokInfo(in);
        if (get && (path == QLatin1String("/html/home.html") || path == QLatin1String("/"))) {
            Reply reply;
            openSession(in, reply);
            reply.body = docs::homePage(deviceName);
            return reply;
        }
        if (get && path == QLatin1String("/api/user/state-login")) return stateLogin(in);
        if (post && path == QLatin1String("/api/user/login")) return login(in);

        using Build = docs::Elements (*)(const docs::Snapshot &);
        struct Route {
            const char *path;
            Build build;
            bool needsLogin;
        };
        // Documents that can be read, each with its builder and whether it needs a login. The data
        // switch is the one entry here that can be read without logging in; changing it does need
        // a login.
        static const Route reads[] = {
            {"/api/device/information", docs::information, true},
            {"/api/device/signal", docs::signal, true},
            {"/api/monitoring/status", docs::status, true},
            {"/api/monitoring/traffic-statistics", docs::traffic, true},
            {"/api/net/current-plmn", docs::currentPlmn, true},
            {"/api/net/net-mode", docs::netMode, true},
            {"/api/net/net-mode-list", docs::netModeList, true},
            {"/api/net/plmn-list", docs::plmnList, true},
            {"/api/dialup/mobile-dataswitch", docs::dataSwitch, false},
        };
        // Paths that take a POST. The net mode and the data switch are in both tables, so the
        // method decides between reading and writing.
        static const char *const writes[] = {"/api/user/logout", "/api/net/net-mode",
                                             "/api/net/register", "/api/device/control",
                                             "/api/dialup/mobile-dataswitch"};
        Session *s = session(in);
        const bool loggedIn = s && s->loggedIn;
        // In a replay the captured document replaces the built one, but the login rule of the
        // table still holds. A path that is not in the table is looked up without a login.
        if (get && opt.replay) {
            const Route *route = std::find_if(std::begin(reads), std::end(reads),
                                              [&path](const Route &r) { return path == QLatin1String(r.path); });
            if (route != std::end(reads) && route->needsLogin && !loggedIn) return error(125002);
            return replayed(path);
        }
        if (get)
            for (const Route &r : reads) {
                if (path != QLatin1String(r.path)) continue;
                if (r.needsLogin && !loggedIn) return error(125002);
                // The document is built now, and for the network scan only its sending is put off
                // by scanMs. The list therefore shows the state at the start of the wait.
                Reply reply = document(path, r.build(snapshot()));
                if (path == QLatin1String("/api/net/plmn-list")) reply.afterMs = scanMs;
                return reply;
            }
        // Writes are handled the same way during a replay: they change the live state, but
        // captured documents do not reflect the change.
        if (post && std::find_if(std::begin(writes), std::end(writes), [&path](const char *w) {
                        return path == QLatin1String(w);
                    }) != std::end(writes)) {
            // The login test has to come first: it is also what guarantees that `s` is not null
            // for the token check.
            if (!loggedIn) return error(125002);
            if (!tokenValid(*s, in)) return error(125001);
            if (path == QLatin1String("/api/user/logout")) {
                s->loggedIn = false;
                return xml(docs::okDocument());
            }
            if (path == QLatin1String("/api/net/net-mode")) return postNetMode(body);
            if (path == QLatin1String("/api/net/register")) return postRegister(body);
            if (path == QLatin1String("/api/dialup/mobile-dataswitch")) {
                const QByteArray v = docs::element(body, "dataswitch");
                if (v != "0" && v != "1") return error(100006);
                setDataSwitch(v == "1");
                return xml(docs::okDocument());
            }
            // Only the device control path gets this far, as the other four have returned above. A
            // path added to `writes` needs a branch of its own before this line, or its body would
            // be read as a control request.
            const QByteArray control = docs::element(body, "Control");
            if (control != "1" && control != "4") return error(100006);
            Reply reply = xml(docs::okDocument());
            // Only noted here. The device goes down after the answer has been written, so the
            // client still learns that its request was accepted.
            reply.action = control == "1" ? Reply::Restart : Reply::SwitchOff;
            return reply;
        }
        // Reached by unknown paths and also by known ones asked with a method they do not take,
        // for example a POST to a document that can only be read.
        if (path.startsWith(QLatin1String("/api/"))) return error(100002);
        Reply reply;
        reply.status = Status::NotFound;
        reply.body = docs::errorPage(404, "Not Found");
        return reply;
    }
};

// The HTTP server; lives in the device's own thread.
class Server : public QAbstractHttpServer {
public:
    explicit Server(Device::State *state) : st(state) {}

    // Listens on 127.0.0.1 (or takes a listener already bound); returns the port, 0 when it
    // cannot be bound.
    quint16 open(quint16 port, Listener *bound = nullptr) {
        // The server becomes the listener's owner, which Qt allows only when both live in the same
        // thread; beginStart() has moved the listener there beforehand.
        if (bound) {
            bound->setParent(this);
            bind(bound);
            return bound->serverPort();
        }
        auto *listener = new Listener(this);
        // With port 0 the system picks a free port, and serverPort() below then returns the one it
        // picked.
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            delete listener;
            return 0;
        }
        bind(listener);
        return listener->serverPort();
    }

    // Takes the device down, for good or for restartMs. The server object and its listeners stay
    // alive in both cases, so that a restart can listen again without building anything anew.
    void powerDown(bool forGood) {
        {
            // New state first, connections second: a request that still comes in while the sockets
            // are closing already finds the power off. Dropping the sessions means that clients
            // must log in again after a restart.
            QMutexLocker lock(&st->mutex);
            st->power = forGood ? Device::State::Off : Device::State::Restarting;
            st->sessions.clear();
            // After a restart the current connection starts over (the totals go on).
            if (!forGood) st->restartedOnline = st->drift ? st->online.onlineMs(st->clock.elapsed()) / 1000.0 : 0;
        }
        for (QTcpServer *tcp : servers()) tcp->close();
        for (const QPointer<QTcpSocket> &socket : std::as_const(sockets))
            if (socket) socket->disconnectFromHost();   // written answers still go out first
        sockets.clear();
        if (forGood) return;
        int ms;
        {
            QMutexLocker lock(&st->mutex);
            ms = st->restartMs;
        }
        // The timer is tied to this server, so it does not fire once stop() has deleted it.
        QTimer::singleShot(ms, this, [this] {
            bool up = true;
            // listen() stands before `&& up` so that it is called for each listener, even after
            // one has failed.
            for (QTcpServer *tcp : servers()) up = tcp->listen(QHostAddress::LocalHost, st->port) && up;
            if (!up) qWarning("simulated device: cannot listen on port %u again", st->port);
            QMutexLocker lock(&st->mutex);
            // The power comes back only if the device is still restarting; a state set to Off in
            // the meantime stays.
            if (st->power == Device::State::Restarting) st->power = Device::State::On;
        });
    }

protected:
    // Records the request, takes its fault and schedules the answer. Everything needed later is
    // copied into `in`, because the request object does not last until a delayed answer is made.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        Incoming in;
        // The method as written, when the noted word is that method in any letter case (the
        // parser reports other spellings, such as "get", as unknown).
        const QByteArray parsed = methodName(request.method());
        const QByteArray written = socket->property(Listener::kMethod).toByteArray();
        // Cleared at once so that the word cannot be taken for that of a later request on the same
        // connection.
        socket->setProperty(Listener::kMethod, QVariant());
        // For "get" the parser reports an unknown method, and the written word is kept. If the
        // noted word does not fit the parsed method, for example "PUT" beside a parsed POST, the
        // parser's is used.
        const bool sameWord = written.compare(parsed, Qt::CaseInsensitive) == 0
                           || (!written.isEmpty() && request.method() == QHttpServerRequest::Method::Unknown);
        in.logged.method = sameWord ? written : parsed;
        in.logged.path = request.url().path();
        in.logged.headers = request.headers();
        in.logged.body = request.body();
        Fault fault;
        bool powered, interim;
        {
            QMutexLocker lock(&st->mutex);
            // A limit of 0 or less keeps no log. Requests that arrive while the device is down are
            // logged as well, since this comes before the power check.
            if (st->opt.logLimit > 0) {
                st->log.append(in.logged);
                while (st->log.size() > st->opt.logLimit) st->log.removeFirst();
            }
            powered = st->power == Device::State::On;
            interim = st->interimContinue;
            st->takeFault(in.logged.path, &fault);
        }
        if (!powered) {
            // The client sees its connection break, not an HTTP error, as with a device that is
            // off.
            socket->abort();
            return true;
        }
        // Each connection is listed once, however many requests it carries. Entries whose socket
        // is gone have turned null and are swept out when a new connection appears, which keeps
        // the list short.
        if (!sockets.contains(socket)) {
            sockets.removeAll(QPointer<QTcpSocket>());
            sockets.append(socket);
        }
        // A responder can be moved but not copied, while the delayed function that carries it is
        // copied; the shared pointer makes that possible and keeps the responder alive until the
        // answer.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        if (interim && in.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (fault.never) {
            held.push_back(responder);   // released when the server goes
            return true;
        }
        // The client may leave during the delay. The guarded pointer then turns null, and answer()
        // gives up instead of using a deleted socket.
        QPointer<QTcpSocket> guard(socket);
        later(fault.delayMs, [=] { answer(responder, guard, in, fault); });
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override { socket->abort(); }

private:
    // Without a delay the function runs at once, inside this call; otherwise it runs from the
    // event loop of the server's thread and is dropped if the server is deleted first.
    template <typename F> void later(int ms, F f) {
        if (ms > 0)
            QTimer::singleShot(ms, Qt::PreciseTimer, this, f);   // a coarse timer adds up to 5 %
        else
            f();
    }

    // Runs after the fault's delay, so a normal answer reflects the state at the end of that delay
    // and not at the request's arrival.
    void answer(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket,
                const Incoming &in, const Fault &fault) {
        if (!socket) return;
        if (fault.drop && fault.dropSilently) {
            socket->disconnectFromHost();
            return;
        }
        if (fault.drop) {
            // A complete head announcing more body than ever comes, then the connection ends.
            const QByteArray body = fault.customBody.isEmpty() ? docs::okDocument() : fault.customBody;
            responder->writeStatusLine(Status::Ok);
            responder->writeHeader("Content-Type", "text/html");
            // For a body of 100 bytes this announces 612 and sends 50, so the client is left
            // waiting for data when the connection ends.
            responder->writeHeader("Content-Length", QByteArray::number(body.size() + 512));
            responder->writeBody(body.left(body.size() / 2));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        const bool raw = hostile::isRaw(fault.hostile);
        Reply reply;
        // The first case that applies wins: a raw answer of its own, then 500, an error code, a
        // fixed body, and last the normal working. Only the last one touches the device's state,
        // so a login or setting sent to a path with one of the other faults has no effect.
        if (raw && hostile::replacesAnswer(fault.hostile)) {
            // written below, from nothing of the device's normal answer
        } else if (fault.http500) {
            reply.status = Status::InternalServerError;
            reply.body = docs::errorPage(500, "Internal Server Error");
        } else if (fault.errorCode) {
            reply = error(fault.errorCode);
        } else if (!fault.customBody.isEmpty()) {
            reply = xml(fault.customBody);
        } else {
            QMutexLocker lock(&st->mutex);
            // The device may have gone down during the delay; powerDown() has then ended the
            // connections already, so nothing is written.
            if (st->power != Device::State::On) return;
            reply = st->process(in);
        }
        if (reply.silent) {
            socket->disconnectFromHost();
            return;
        }
        // Applies to whatever body was chosen above, including an error page or a fixed body.
        reply.body = hostile::changeValues(reply.body, fault.hostile, fault.tag);
        reply.headers += hostile::extraHeaders(fault.hostile);
        const bool compress = fault.gzip || reply.gzip;
        // Without a given target the redirect leads to another loopback address on the same port,
        // where the device does not listen. The logged path is in decoded form and is encoded
        // again to fit into a header.
        const QByteArray location = !fault.redirectTo.isEmpty()
            ? fault.redirectTo
            : "http://127.0.0.2:" + QByteArray::number(st->port) + QUrl(in.logged.path).toEncoded();
        // A second wait, after the answer is made, used for the network scan. The mutex is no
        // longer held, so other requests are answered meanwhile.
        later(reply.afterMs, [=] {
            if (!socket) return;
            // Set before writing, because a client may send its next request as soon as it has the
            // answer, and that request's first bytes must be noted.
            Listener::awaitRequest(socket);
            if (raw)
                hostile::writeRaw(socket, fault.hostile, wireAnswer(reply, compress), location);
            else
                write(*responder, reply, compress);
            if (reply.action != Reply::None) powerDown(reply.action == Reply::SwitchOff);
        });
    }

    // Shared by both ways of writing, so that raw and normal answers carry the same headers.
    // Content-Length is not among them: write() adds it once the final body is known.
    static QList<QPair<QByteArray, QByteArray>> standardHeaders(const Reply &reply, bool compress) {
        QList<QPair<QByteArray, QByteArray>> h{
            {"Content-Type", reply.contentType},
            {"Cache-Control", "no-cache, no-store, max-age=0, must-revalidate"},
            {"X-Content-Type-Options", "nosniff"},
        };
        h += reply.headers;
        if (compress) h.append(hostile::Header("Content-Encoding", "gzip"));
        return h;
    }

    // The answer as the simulator writes it on the connection itself.
    static hostile::Answer wireAnswer(const Reply &reply, bool compress) {
        hostile::Answer a;
        a.status = int(reply.status);
        // A raw answer does not pass through Qt's responder, so its reason phrase has to be
        // supplied here. A captured status outside these four gets "Unknown".
        switch (reply.status) {
        case Status::Ok: a.reason = "OK"; break;
        case Status::BadRequest: a.reason = "Bad Request"; break;
        case Status::NotFound: a.reason = "Not Found"; break;
        case Status::InternalServerError: a.reason = "Internal Server Error"; break;
        default: a.reason = "Unknown"; break;
        }
        a.headers = standardHeaders(reply, compress);
        a.body = compress ? gzip(reply.body) : reply.body;
        return a;
    }

    static void write(QHttpServerResponder &r, const Reply &reply, bool compress) {
        // Compressed before the headers are written, because Content-Length must count the bytes
        // that are really sent.
        const QByteArray body = compress ? gzip(reply.body) : reply.body;
        r.writeStatusLine(reply.status);
        for (const auto &[name, value] : standardHeaders(reply, compress)) r.writeHeader(name, value);
        r.writeHeader("Content-Length", QByteArray::number(body.size()));
        r.writeBody(body);
    }

    // Not owned. Device::stop() deletes the server before the state goes, which keeps this pointer
    // valid for the server's whole life.
    Device::State *st;
    QList<QPointer<QTcpSocket>> sockets;   // open connections, closed when the device goes down
    std::vector<std::shared_ptr<QHttpServerResponder>> held;
};

Device::Device(Options options) : d(std::make_unique<State>(std::move(options))) {}

// The server's thread uses the state, so it must have ended before `d` is destroyed.
Device::~Device() { stop(); }

bool Device::start() {
    beginStart();
    return finishStart();
}

// The server is made and bound in its own thread (making it loads Qt's TLS backends, some
// milliseconds), so that a caller can go on meanwhile and wait only when it needs the port.
void Device::beginStart() {
    // A second call while the device is started or starting does nothing; stop() has to come
    // first.
    if (d->server || d->thread) return;
    {
        QMutexLocker lock(&d->mutex);
        // A device that had been switched off comes up again with a new start.
        d->power = State::On;
    }
    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("simulated device"));
    d->thread->start();
    const quint16 wanted = d->port ? d->port : d->opt.port;   // a restarted simulator keeps its port
    // The queued function must be copyable and a promise is not, so it is held through a shared
    // pointer.
    auto bound = std::make_shared<std::promise<quint16>>();
    d->starting = bound->get_future();
    State *st = d.get();
    Listener *reserved = std::exchange(d->reserved, nullptr);
    // Qt moves an object only from the thread it lives in and only if it has no parent, which is
    // why adopt() makes the listener without one.
    if (reserved) reserved->moveToThread(d->thread);
    auto *context = new QObject;   // runs the start in the thread
    context->moveToThread(d->thread);
    // The function stores the server before it fulfils the promise. Waiting on the future
    // therefore also makes d->server visible to the waiting thread, which finishStart() and stop()
    // rely on.
    QMetaObject::invokeMethod(
        context,
        [st, wanted, bound, context, reserved] {
            st->server = new Server(st);
            bound->set_value(st->server->open(wanted, reserved));
            delete context;
        },
        Qt::QueuedConnection);
}

// Waits for the port of the start under way. A future can be read only once, so a later call finds
// it no longer valid and reports whether the server is there.
bool Device::finishStart() {
    if (!d->thread) return false;
    if (!d->starting.valid()) return d->server != nullptr;
    const quint16 bound = d->starting.get();
    // Port 0 means that the binding failed. The thread and the server exist all the same, and
    // stop() clears them away so that another start can be tried.
    if (!bound) {
        stop();
        return false;
    }
    d->port = bound;
    return true;
}

bool Device::adopt(qintptr listeningSocket) {
    // One socket at most, and only before a start, since beginStart() is where the reserved
    // listener is handed over.
    if (d->reserved || d->thread) return false;
    int accepting = 0;   // Qt takes a socket that is not listening for one that is
    socklen_t size = sizeof accepting;
    if (::getsockopt(int(listeningSocket), SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || !accepting) {
        ::close(int(listeningSocket));
        return false;
    }
    auto *listener = new Listener;
    if (!listener->setSocketDescriptor(listeningSocket)) {
        delete listener;
        ::close(int(listeningSocket));
        return false;
    }
    if (!listener->isListening() || listener->serverAddress() != QHostAddress::LocalHost) {
        delete listener;   // closes the socket
        return false;
    }
    d->reserved = listener;
    // Known before the start, so baseUrl() is already right, and beginStart() then asks for this
    // port before the one in the options.
    d->port = listener->serverPort();
    return true;
}

// Can be called in any state, also before a start or twice. It must not be called from the
// device's own thread, as it waits for that thread.
void Device::stop() {
    delete std::exchange(d->reserved, nullptr);
    if (!d->thread) return;
    // A start may still be under way, and only after it has finished is d->server set and can be
    // deleted.
    if (d->starting.valid()) d->starting.wait();
    // The server's sockets and timers belong to its thread and must be destroyed there. The
    // blocking call returns after that is done, and only then is the thread's event loop ended.
    if (Server *server = d->server)
        QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    d->server = nullptr;
    d->thread->quit();
    d->thread->wait();
    delete d->thread;
    d->thread = nullptr;
}

QString Device::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }
quint16 Device::port() const { return d->port; }

// The lock lasts until the end of the function that uses the macro. A getter's return value is
// thus copied while the mutex is still held.
#define SIM_LOCKED QMutexLocker lock(&d->mutex)

void Device::setProfile(Profile p) { SIM_LOCKED; d->profile = p; }
Profile Device::profile() const { SIM_LOCKED; return d->profile; }
void Device::setAdminPassword(const QString &password) { SIM_LOCKED; d->password = password; }
void Device::setLoginErrorCode(int code) { SIM_LOCKED; d->loginErrorCode = code; }
void Device::setScanMs(int ms) { SIM_LOCKED; d->scanMs = ms; }
void Device::setDrift(bool on) { SIM_LOCKED; d->drift = on; }
void Device::setFault(const QString &path, const Fault &fault) { SIM_LOCKED; d->faults.insert(path, fault); }
void Device::clearFault(const QString &path) { SIM_LOCKED; d->faults.remove(path); }
void Device::clearFaults() { SIM_LOCKED; d->faults.clear(); }
// Goes through the state's own function so that the online clock follows the switch.
void Device::setDataSwitch(bool on) { SIM_LOCKED; d->setDataSwitch(on); }
bool Device::dataSwitch() const { SIM_LOCKED; return d->dataSwitch; }
QString Device::netMode() const { SIM_LOCKED; return d->netMode; }
void Device::setServingDelayMs(int ms) { SIM_LOCKED; d->servingDelayMs = ms; }
QString Device::networkBand() const { SIM_LOCKED; return d->networkBand; }
QString Device::lteBand() const { SIM_LOCKED; return d->lteBand; }
QString Device::registeredPlmn() const { SIM_LOCKED; return d->plmn; }
void Device::setDeviceName(const QString &name) { SIM_LOCKED; d->deviceName = name; }
QString Device::deviceName() const { SIM_LOCKED; return d->deviceName; }
void Device::setRestartMs(int ms) { SIM_LOCKED; d->restartMs = ms; }
void Device::setInterimContinue(bool on) { SIM_LOCKED; d->interimContinue = on; }
bool Device::answering() const { SIM_LOCKED; return d->server && d->power == State::On; }
QList<LoggedRequest> Device::requests() const { SIM_LOCKED; return d->log; }
void Device::clearLog() { SIM_LOCKED; d->log.clear(); }

// Only the login is lost. The ids and tokens stay valid, so a read that needs a login gets error
// 125002, and the client can log in again within the same session.
void Device::expireSessions() {
    SIM_LOCKED;
    for (State::Session &s : d->sessions) s.loggedIn = false;
}

void Device::setElement(const QString &path, const QByteArray &tag, const QByteArray &rawValue) {
    SIM_LOCKED;
    docs::setElement(d->overrides[path], tag, rawValue);
    // document() applies removals last, so an earlier removal of this tag would hide the new
    // value. Of setElement() and removeElement(), the latest call for a tag wins.
    d->removed[path].removeAll(tag);
}

void Device::removeElement(const QString &path, const QByteArray &tag) {
    SIM_LOCKED;
    docs::removeElement(d->overrides[path], tag);
    // Listed once, however often the removal is asked for; the forced value, if there was one, has
    // been taken out above.
    if (!d->removed[path].contains(tag)) d->removed[path].append(tag);
}

void Device::clearElements() {
    SIM_LOCKED;
    d->overrides.clear();
    d->removed.clear();
}

// One entry for each logged request, oldest first, such as "GET /api/device/signal". Requests
// beyond the log limit have already been dropped.
QStringList Device::paths() const {
    SIM_LOCKED;
    QStringList out;
    for (const LoggedRequest &r : d->log) out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return out;
}

#undef SIM_LOCKED

// Reads a text such as "/api/device/signal:delay=500,times=2": a path, a colon and a list of
// items. The fault is built up apart and set only when the whole text is valid, so a refused one
// leaves the existing faults unchanged.
bool Device::applyFaultSpec(const QString &spec) {
    // The first colon ends the path; later ones, as in a redirect's URL, belong to the items.
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !spec.startsWith(QLatin1Char('/'))) return false;
    const QString path = spec.left(colon);
    QString rest = spec.mid(colon + 1);
    Fault fault;
    bool any = false;
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1String("body="))) {   // the body takes the rest, commas too
            fault.customBody = rest.mid(5).toUtf8();
            if (fault.customBody.isEmpty()) return false;
            any = true;
            break;
        }
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        const QString item = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        const QString kind = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        const bool hasValue = item.contains(QLatin1Char('='));
        bool ok = true;
        // "drop=0" ends the connection without a byte, while a plain "drop" further down sends a
        // cut-off answer. Any other value for it falls through to the refusal below.
        if (kind == QLatin1String("drop") && value == QLatin1String("0"))
            fault.drop = fault.dropSilently = true;
        else if (kind == QLatin1String("delay") && hasValue)
            fault.delayMs = value.toInt(&ok);
        else if (kind == QLatin1String("error") && hasValue)
            fault.errorCode = value.toInt(&ok);
        else if (kind == QLatin1String("times") && hasValue)
            fault.times = value.toInt(&ok);
        else if (kind == QLatin1String("tag") && hasValue)
            fault.tag = value.toUtf8(), ok = !value.isEmpty();
        else if (kind == QLatin1String("redirect") && hasValue) {
            // With a value the redirect names its target; a bare "redirect" is found in the list
            // of hostile kinds below and leads to the default target in answer(). Either way only
            // one hostile kind can be given.
            if (fault.hostile != Hostile::None || value.isEmpty()) return false;
            fault.hostile = Hostile::Redirect;
            fault.redirectTo = value.toUtf8();
        } else if (hasValue)
            return false;
        else if (kind == QLatin1String("never"))
            fault.never = true;
        else if (kind == QLatin1String("drop"))
            fault.drop = true;
        else if (kind == QLatin1String("500"))
            fault.http500 = true;
        else if (kind == QLatin1String("gzip"))
            fault.gzip = true;
        else {
            const auto &kinds = hostileKinds();
            const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto &k) { return k.second == kind; });
            if (it == kinds.end() || fault.hostile != Hostile::None) return false;   // one hostile kind
            fault.hostile = it->first;
        }
        // Refuses values that are not whole numbers, and error 0 as well, since answer() takes 0
        // to mean that no error is wanted.
        if (!ok || (kind == QLatin1String("error") && fault.errorCode == 0)) return false;
        any = true;
    }
    // An empty list after the colon is refused, so a mistyped text does not count as a fault that
    // does nothing.
    if (!any) return false;
    setFault(path, fault);
    return true;
}

// The names applyFaultSpec() accepts, each with its kind. The list is made on the first call and
// lives until the program ends, so the returned reference stays valid.
const QList<QPair<Hostile, QString>> &hostileKinds() {
    static const QList<QPair<Hostile, QString>> kinds{
        {Hostile::Redirect, QStringLiteral("redirect")},
        {Hostile::Huge, QStringLiteral("huge")},
        {Hostile::HugeChunked, QStringLiteral("huge-chunked")},
        {Hostile::Drip, QStringLiteral("drip")},
        {Hostile::LongHeader, QStringLiteral("long-header")},
        {Hostile::ManyHeaders, QStringLiteral("many-headers")},
        {Hostile::BadGzip, QStringLiteral("bad-gzip")},
        {Hostile::GzipBomb, QStringLiteral("gzip-bomb")},
        {Hostile::LongerBody, QStringLiteral("long-body")},
        {Hostile::ShorterBody, QStringLiteral("short-body")},
        {Hostile::ChunkOverflow, QStringLiteral("chunk-overflow")},
        {Hostile::NotHttp, QStringLiteral("not-http")},
        {Hostile::Nested, QStringLiteral("nested")},
        {Hostile::Markup, QStringLiteral("markup")},
        {Hostile::HugeValue, QStringLiteral("huge-value")},
        {Hostile::BadNumbers, QStringLiteral("bad-numbers")},
        {Hostile::NotUtf8, QStringLiteral("not-utf8")},
        {Hostile::BadSession, QStringLiteral("bad-session")},
        {Hostile::CookieFlood, QStringLiteral("cookie-flood")},
    };
    return kinds;
}

// Blanks around the name and letter case do not matter: " 4G " gives Lte. An unknown name also
// gives Lte, so only `ok` tells the two apart; it may be null for a caller content with that
// default.
Profile profileFromName(const QString &name, bool *ok) {
    static const QHash<QString, Profile> names{
        {QStringLiteral("lte"), Profile::Lte},      {QStringLiteral("4g"), Profile::Lte},
        {QStringLiteral("3g"), Profile::Umts},      {QStringLiteral("umts"), Profile::Umts},
        {QStringLiteral("2g"), Profile::Gsm},       {QStringLiteral("gsm"), Profile::Gsm},
        {QStringLiteral("none"), Profile::NoService}, {QStringLiteral("noservice"), Profile::NoService},
    };
    const auto it = names.find(name.trimmed().toLower());
    if (ok) *ok = it != names.end();
    return it == names.end() ? Profile::Lte : *it;
}

} // namespace sim
