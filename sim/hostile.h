#pragma once
// The hostile faults of the simulated device: answers written on the connection by the
// simulator itself (malformed or oversized HTTP), and changes to the values of a document.
// Internal to the simulator.
#include "sim/simdevice.h"
#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace sim::hostile {

using Header = QPair<QByteArray, QByteArray>;

// An answer before it goes on the wire.
struct Answer {
    int status = 200;
    QByteArray reason = "OK";
    QList<Header> headers;   // without Content-Length
    QByteArray body;
};

// Sizes the faults use.
constexpr qint64 kHugeBytes = 100LL * 1024 * 1024;       // huge, huge-chunked
constexpr qint64 kBombBytes = 1024LL * 1024 * 1024;      // gzip-bomb, once inflated
constexpr int kLongHeaderBytes = 1024 * 1024;            // long-header
constexpr int kManyHeaders = 5000;                       // many-headers
constexpr int kNestedTags = 100000;                      // nested
constexpr int kHugeValueBytes = 4 * 1024 * 1024;         // huge-value
constexpr int kFloodCookies = 40;                        // cookie-flood, new cookies an answer
constexpr int kDripMs = 1000;                            // drip, one byte each

// True for the kinds the simulator writes on the connection itself instead of its server.
bool isRaw(Hostile kind);
// True for the kinds whose answer is not the device's normal answer (the request is then not
// acted on); the other kinds deliver or change the normal answer.
bool replacesAnswer(Hostile kind);

// Writes the answer of a raw kind on `socket` (in the socket's thread). `normal` is the answer
// the device would give; `location` the redirect target. Streams and drips stop when the
// connection goes.
void writeRaw(QTcpSocket *socket, Hostile kind, const Answer &normal, const QByteArray &location);

// The body with the values of its elements changed by a value kind (nested, markup,
// huge-value, bad-numbers, not-utf8, bad-session); other kinds leave it as it is. An element
// is a tag with plain text between it and its closing tag. `tag` names the one element to
// change; when empty, nested and huge-value change the first element, the others every one.
QByteArray changeValues(const QByteArray &body, Hostile kind, const QByteArray &tag);

// Extra headers a kind adds to a normal answer (bad-session, cookie-flood).
QList<QPair<QByteArray, QByteArray>> extraHeaders(Hostile kind);

// 1 GiB of zeros as one gzip member of about 1 MB (built once).
const QByteArray &gzipBomb();

} // namespace sim::hostile
