#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace api {

// Bounds of one request, connection and answer together.
constexpr int kDefaultTimeoutMs = 30000;
// The network scan answers only after the device has searched for minutes.
constexpr int kScanTimeoutMs = 180000;
// Larger answers are refused (the request ends as failed).
constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

// Called before every request; returning false stops the request before it leaves
// (it then fails like an unreachable device). Tests use it to keep traffic on loopback.
using RequestGuard = std::function<bool(const QUrl &)>;
void setRequestGuard(RequestGuard guard);
RequestGuard requestGuard();   // the guard in force (tests restore it)

// The bound of every request that names none (a command line's time-out); 0 restores
// kDefaultTimeoutMs.
void setDefaultTimeout(int ms);
int defaultTimeoutMs();

// Result of one raw exchange.
struct Reply {
    bool ok = false;        // an answer arrived (any HTTP status)
    long status = 0;        // its HTTP status (0: no answer)
    QString text;           // decoded body (decompressed, UTF-8); cut by getKeepingCut: what was read
    bool cut = false;       // the answer was larger than kMaxAnswerBytes (ok stays false)
    QString error;          // transport failure, readable
    // getKeepingHeaders only: the answer's header fields, as transport::Result::headers.
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Raw GET/POST: waits (event-driven, the window keeps processing events) until the answer,
// a failure or the time-out. `headers` are sent in order; a "Cookie" header is sent as given
// (the store's other cookies for the host follow it). POST bodies are sent at most once.
Reply get(const QString &url, int timeoutMs = 0);
// GETs sent at once (at most transport::kMaxConnectionsPerHost connections to one device),
// waiting until every one has ended; the replies in the order of `urls`.
QList<Reply> getAll(const QStringList &urls, int timeoutMs = 0);
// A GET that reaches the device at most once: it goes on a connection of its own, so the
// client never repeats it on a kept-alive connection that the device dropped.
Reply getOnce(const QString &url, int timeoutMs = 0);
// A GET that also keeps the answer's header fields (the diagnostics capture); `once` as getOnce.
Reply getKeepingHeaders(const QString &url, int timeoutMs = 0, bool once = false);
// A GET whose answer, when larger than kMaxAnswerBytes, keeps what was read before the cap
// (Reply::cut, Reply::text): the console shows it, marked as cut.
Reply getKeepingCut(const QString &url, int timeoutMs = 0);
Reply post(const QString &url, const QByteArray &body,
           const QList<QPair<QByteArray, QByteArray>> &headers, int timeoutMs = 0);

// The part of a URL before the first "/" after "http://", and its host (the base without "http://").
QString baseOf(const QString &url);
QString hostOf(const QString &url);

// Header-safe form of device-supplied text: control characters (CR, LF, ...) removed.
QByteArray headerSafe(const QString &value);

// The eleven POST headers in their order, for a URL, token, session id, referer and host.
// The token and other texts are headerSafe; the session id is cookieSafe (api/cookies.h), so
// it stays one cookie.
QList<QPair<QByteArray, QByteArray>> postHeaders(const QString &token, const QString &sessionId,
                                                 const QString &referer, const QString &host,
                                                 int contentLength);

// Message returned by ApiPost when the request could not be made or got no answer.
inline const QString kPostFailedMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("messages", "操作失败！无法连接设备或设备未应答！"));
// Success text of ApiPost.
inline const QString kPostOkMessage = QStringLiteral(QT_TRANSLATE_NOOP("messages", "操作已成功！"));

// The error-code table of POST answers, in testing order. Returns the message of the first
// code found in `text`, or an empty string.
QString errorMessageFor(const QString &text);

} // namespace api

namespace api {

// What ApiGet and ApiPost make of one request, for callers that must tell a refusal by the
// device from no answer at all (the command-line tool's exit status, say).
enum class Outcome {
    Answer,     // a document (GET), or a POST answer that is neither success nor an error
    Success,    // POST: the answer holds "OK" and is no error document
    Refused,    // an error document
    NoAnswer,   // the request failed or timed out
};
struct Result {
    Outcome outcome = Outcome::NoAnswer;
    QString text;    // what ApiGet / ApiPost return
    QString code;    // Refused: the error document's <code>, or empty
    QString error;   // NoAnswer: the transport failure, readable
    long status = 0; // the answer's HTTP status (0: no answer)
};
Result getDocument(const QString &url, int timeoutMs = 0);
// What getDocument makes of a reply.
Result documentOf(const Reply &reply);
// getDocument for several documents at once (see getAll), in the order of `urls`.
QList<Result> getDocuments(const QStringList &urls, int timeoutMs = 0);

// Closing: every waiting request ends at once as no answer, and every later one fails before
// it leaves, until allowRequests().
void cancelAll();
void allowRequests();
// cancelAll() is in force: what a cancelled request left is no reading of the device.
bool requestsCancelled();
Result getDocumentOnce(const QString &url, int timeoutMs = 0);   // as ApiGetOnce
Result postDocument(const QString &url, const QString &body, int timeoutMs = 0);

} // namespace api

// Reads a device document. Empty text when the request fails, "N/A" for an error document.
QString ApiGet(const QString &url, int timeoutMs = 0);
// ApiGet sent at most once (the network scan: a repeat would scan again for minutes).
QString ApiGetOnce(const QString &url, int timeoutMs = 0);
// Sends a request document with session cookie and token. "操作已成功！" on success, the
// table's message for a known error code, otherwise the processed answer.
QString ApiPost(const QString &url, const QString &body, int timeoutMs = 0);
