#pragma once
// The HTTP exchange under ApiGet and ApiPost: libcurl's multi interface driven by the Qt event
// loop of the calling (main) thread. libcurl is loaded at the first request, not at start.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace api::transport {

struct Request {
    QByteArray url;                                    // encoded, http:// or https://
    QList<QPair<QByteArray, QByteArray>> headers;      // sent in this order, as given
    const QByteArray *body = nullptr;                  // a POST when set; sent at most once
    int timeoutMs = 30000;                             // connection and answer together
    qint64 maxBytes = 0;                               // more body bytes end the request
    // A connection of its own, closed afterwards: the library never repeats the request on a
    // kept-alive connection that turned out dead (a GET that must reach the device once).
    bool freshConnection = false;
    // Keep the answer's header fields (Result::headers): the diagnostics capture records them.
    bool keepHeaders = false;
    // An answer beyond maxBytes keeps what was read (Result::body) instead of nothing.
    bool keepCut = false;
};

constexpr int kMaxKeptHeaders = 64;
constexpr int kMaxKeptHeaderBytes = 4096;

struct Result {
    enum class End { Answer, Failed, TimedOut, TooLarge };
    End end = End::Failed;
    long status = 0;                 // HTTP status of the answer (0: none)
    QByteArray body;                 // as it came (not decoded); TooLarge with keepCut: what was read
    QByteArray contentEncoding;      // of the answer
    QList<QByteArray> setCookies;    // the Set-Cookie values of the answer's header
    // With Request::keepHeaders: the final answer's header fields in their order, name as sent;
    // at most kMaxKeptHeaders fields, each value cut to kMaxKeptHeaderBytes.
    QList<QPair<QByteArray, QByteArray>> headers;
    QString reason;                  // Failed: readable, without the URL
};

// At most this many connections to one host at once; further requests wait for one of them.
constexpr int kMaxConnectionsPerHost = 4;

// Sends one request and waits for its end, the event loop running meanwhile (handlers that run
// may make requests of their own; each wait ends with its own request). Never follows a
// redirect, never goes through a proxy.
Result perform(const Request &request);
// Sends every request at once and waits until all have ended; the results in the order given.
QList<Result> performAll(const QList<Request> &requests);

// Ends every waiting request at once (Failed, "cancelled"), and every later one before it
// leaves, until allowRequests(): a closing program unwinds without asking the device more.
void cancelAll();
void allowRequests();
// cancelAll() is in force.
bool requestsCancelled();

// False when libcurl cannot be loaded (every request then fails).
bool available();

} // namespace api::transport
