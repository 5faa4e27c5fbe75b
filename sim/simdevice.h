#pragma once
// The simulated Brelin device: a real HTTP server on 127.0.0.1 in its own thread.
//
// How it answers (documents are "text/html", an XML declaration line, then "<response>" with
// one element a line, CRLF line ends):
// - Sessions: GET /api/webserver/SesTokInfo and /html/home.html keep the session of the
//   SessionID cookie sent, or open a new one (128 letters and digits), and set
//   "SessionID=<id>; path=/; HttpOnly". SesTokInfo hands out a new 32-character token each
//   time; a session accepts any of its 16 latest tokens.
// - Login (POST /api/user/login): 125002 without a known session, 125001 when the
//   __RequestVerificationToken header is not a token of the session, 108001 for a user other
//   than "admin", 108002 for a wrong password; else "<response>OK</response>". With
//   <password_type>4</password_type> the password is the salted SHA-256 value, otherwise Base64
//   of the password (UTF-8, code page 936 or Latin-1 bytes accepted). setLoginErrorCode wins.
// - Reads of signal, status, traffic-statistics, information, current-plmn, net-mode,
//   net-mode-list and plmn-list need a logged-in session (else 125002); state-login and the
//   mobile-dataswitch read do not. Every POST (logout, net-mode, register, control,
//   mobile-dataswitch) needs a logged-in session (125002) and a token of it (125001); bad
//   contents give 100006 (112003: no band at all in net-mode; 112008: register on a network
//   the scan does not find, or on a forbidden one).
// - The scan (sim/control.cpp) finds six networks, index 10 listed before index 1, one of them
//   forbidden and one with an unknown technology; a manual registration changes the operator
//   of current-plmn and the plmn of the signal until automatic selection is asked for.
// - With mobile data off the rates are 0 and the traffic counters and connection times stand
//   still until it is on again. Unknown /api/ paths give 100002; other unknown paths HTTP 404.
// - GET /api/net/plmn-list answers after the scan time (setScanMs), holding up nothing else.
// - stop() then start() serves again on the same port.
// - Method names are case-sensitive: "get" is logged as written and answered HTTP 400.
// - A request with "Expect: 100-continue" gets an interim "100 Continue" (once the request
//   is in) before its answer, unless setInterimContinue(false).
// - Control 1 answers OK, then the device stops listening (connections refused) and drops its
//   sessions for setRestartMs() ms, after which its current connection starts over (time and
//   counters from 0; the totals go on); control 4 does the same for good (until stop()/start()).
// - A fault replaces the answer (never > drop > 500 > errorCode > customBody) and the request
//   is then not acted on; delay and gzip apply to the normal answer too.
// - A hostile fault (Fault::hostile) is what a broken, slow or hostile device does. The raw
//   kinds are written on the connection by the simulator itself, bypassing its HTTP server:
//   some replace the answer (redirect, huge, huge-chunked, bad-gzip, gzip-bomb,
//   chunk-overflow, not-http), others deliver the normal answer in a broken way (drip,
//   long-header, many-headers, long-body, short-body). The value kinds change the values of
//   the answer that would go out otherwise (a customBody or error document too), and
//   bad-session and cookie-flood add Set-Cookie headers to it.
#include "sim/bandset.h"
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <memory>

namespace sim {

class Replay;   // sim/replay.h

enum class Profile { Lte, Umts, Gsm, NoService };

// What a broken, slow or hostile device does (see hostileKinds() for the command-line names).
enum class Hostile {
    None,
    Redirect,       // 302 Found to Fault::redirectTo (default: the same path on 127.0.0.2)
    Huge,           // 100 MB answer with its Content-Length
    HugeChunked,    // 100 MB answer, chunked
    Drip,           // the normal answer, one byte a second
    LongHeader,     // the normal answer with a 1 MB header field
    ManyHeaders,    // the normal answer with 5000 header fields
    BadGzip,        // Content-Encoding: gzip on bytes that are no gzip
    GzipBomb,       // about 1 MB of gzip that inflates to 1 GiB
    LongerBody,     // the normal answer, then more bytes than its Content-Length; then a close
    ShorterBody,    // the normal answer with a Content-Length 1000 too high; the connection stays
    ChunkOverflow,  // chunked, with a chunk size beyond 64 bits; then a close
    NotHttp,        // bytes that are no HTTP, then a close
    Nested,         // 100 000 nested tags around a value (Fault::tag, else the first element)
    Markup,         // markup and script in the values
    HugeValue,      // a value of 4 MiB (Fault::tag, else the first element)
    BadNumbers,     // "1e309", "NaN", 2^63, negative, ... as the values
    NotUtf8,        // bytes that are not UTF-8 around the values
    BadSession,     // ";", CR LF and other control characters in the values (session id, token)
                    // and in extra Set-Cookie headers
    CookieFlood,    // 40 new cookies (and one of 8 KB) with every answer
};

// Command-line names of the hostile kinds, in enum order (without None).
const QList<QPair<Hostile, QString>> &hostileKinds();

// Per-path fault injection. Several fields may be combined (a delay with gzip, say).
struct Fault {
    int delayMs = 0;          // answer after this delay
    bool never = false;       // accept the request and never answer
    bool drop = false;        // send part of an answer, then close the connection
    bool http500 = false;     // HTTP 500 with an HTML page
    bool gzip = false;        // answer gzip-compressed (Content-Encoding: gzip)
    int errorCode = 0;        // answer "<error><code>N</code><message></message></error>"
    QByteArray customBody;    // answer exactly this body (when not empty)
    int times = -1;           // how many requests the fault applies to; -1 = all
    bool dropSilently = false; // with drop: close before a single byte of the answer
                               // (a plain client may then send the request again)
    Hostile hostile = Hostile::None;
    QByteArray tag;           // value kinds: change only this element (when not empty)
    QByteArray redirectTo;    // Redirect: the Location (when not empty)
};

struct LoggedRequest {
    QByteArray method;                               // as received ("GET", "POST")
    QString path;                                    // path only, without the query
    QList<QPair<QByteArray, QByteArray>> headers;    // in arrival order, as received
    QByteArray body;
};

struct Options {
    quint16 port = 0;                 // 0: a free port
    QString adminPassword = QStringLiteral("admin");
    Profile profile = Profile::Lte;
    int scanMs = 3000;                // how long the network scan takes
    bool drift = true;                // levels and counters move a little over time
    QString deviceName = QStringLiteral("BRL-X600");   // <DeviceName> of the information document
    // The bands the device lists (net-mode-list) and starts with (net-mode). A lock moves the
    // radio: to another LTE cell the lock allows, to 3G or 2G, or to no service.
    BandSet bands = BandSet::Standard;
    // LTE handovers: every this many seconds the serving cell moves on to the next of three
    // (PCI, band, channel and levels change); 0: it stays (sim/cells.cpp).
    int handoverSec = 0;
    // After every accepted net-mode POST the radio has no service for this long before it
    // serves on what the new bands allow, as a real radio searches after a lock (brelin-sim:
    // 3000 ms by default).
    int servingDelayMs = 0;
    // A capture served again (sim/replay.h): GETs of the paths it holds answer its status and
    // body (the login's documents still need a logged-in session), other GETs of /api/ paths
    // 100002; sessions, tokens, the login, its state, the home page and the POSTs stay the
    // simulator's own. The radio does not drift.
    std::shared_ptr<const Replay> replay;
    // The request log keeps the latest this many requests (a ring); 0: none. A simulator that
    // no test reads (the demo's, brelin-sim's) keeps none, so it runs for hours in flat memory.
    int logLimit = 10000;
};

class Device {
public:
    explicit Device(Options options = {});
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    bool start();                      // false when the port cannot be bound
    // start() in steps. adopt() first, optionally: the device serves on a socket the caller
    // has bound to a loopback port and listens on (it is the device's from then on; false,
    // and closed, when it is none); beginStart() makes the server in its own thread while the
    // caller goes on (requests made meanwhile wait for it in the port's backlog);
    // finishStart() waits for it (false when the port cannot be bound).
    bool adopt(qintptr listeningSocket);
    void beginStart();
    bool finishStart();
    void stop();
    QString baseUrl() const;           // "http://127.0.0.1:PORT"
    quint16 port() const;

    // Settings, safe to call from any thread while running.
    void setProfile(Profile p);
    Profile profile() const;
    void setAdminPassword(const QString &password);
    void setLoginErrorCode(int code);           // 0: normal; else every login answers this code
    void setScanMs(int ms);
    void setDrift(bool on);
    void setFault(const QString &path, const Fault &fault);
    void clearFault(const QString &path);
    void clearFaults();
    void expireSessions();                      // every session is logged out
    void setDataSwitch(bool on);
    bool dataSwitch() const;
    QString netMode() const;                    // the <NetworkMode> in force
    QString registeredPlmn() const;             // "" for automatic selection

    // Further settings for tests and the demo, also safe from any thread.
    void setDeviceName(const QString &name);    // <DeviceName> (and the home page's title)
    QString deviceName() const;
    // Overrides one element of a GET document, e.g. ("/api/device/signal", "rsrp",
    // "&gt;=-44dBm"): the raw value goes between the tags as given (markup allowed) and wins
    // over the profile and the device state until cleared. A tag the document lacks is appended.
    void setElement(const QString &path, const QByteArray &tag, const QByteArray &rawValue);
    void removeElement(const QString &path, const QByteArray &tag);  // the document leaves it out
    void clearElements();                       // every document back to its profile
    void setRestartMs(int ms);                  // how long a restart keeps the device silent (3000)
    bool answering() const;                     // false while restarting or switched off
    // Answer "HTTP/1.1 100 Continue" before the final answer of a request that carries
    // "Expect: 100-continue", as real devices do (on by default).
    void setInterimContinue(bool on);
    void setServingDelayMs(int ms);             // Options::servingDelayMs
    QString networkBand() const;                // the <NetworkBand> in force
    QString lteBand() const;                    // the <LTEBand> in force

    // Request log (the latest Options::logLimit requests). The method is the word the client wrote.
    QList<LoggedRequest> requests() const;
    QStringList paths() const;                  // "GET /api/..." one per request, in order
    void clearLog();

    // Fault from a command-line spec "PATH:KIND[=VALUE][,KIND[=VALUE]...]", KIND one of
    // delay=MS, never, drop, 500, gzip, error=CODE, body=TEXT; also times=N and drop=0 (close
    // without a byte). body= takes the rest of the text, commas included, so it comes last.
    // One hostile kind by its name (hostileKinds()), with redirect=URL and tag=NAME.
    // Returns false when malformed.
    bool applyFaultSpec(const QString &spec);

    struct State;
private:
    std::unique_ptr<State> d;
};

Profile profileFromName(const QString &name, bool *ok = nullptr);   // lte, 3g, 2g, none

} // namespace sim
