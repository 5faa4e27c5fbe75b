/*
 * Produces the faulty answers of the simulated device along two paths. Raw kinds go through
 * writeRaw(), which puts the bytes on the socket itself, either at once or, for the streamed and
 * dripped ones, bit by bit from the socket's event loop. The remaining kinds handled here leave
 * the HTTP framing alone: changeValues() rewrites element values in the body and extraHeaders()
 * supplies additional header lines. isRaw() and replacesAnswer() sort the kinds and have to agree
 * with the cases of writeRaw(). The only state kept between answers is the cookie counter and the
 * gzip data, which is built on first use.
 */
#include "sim/hostile.h"
#include <QAtomicInteger>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <cctype>
#include <memory>
#include <zlib.h>

namespace sim::hostile {
namespace {

// Status line and header lines, each ended by CRLF, but without the blank line that closes a head.
// The caller adds that, after Content-Length or directly when the answer is chunked.
QByteArray head(const Answer &a, const QList<QPair<QByteArray, QByteArray>> &more = {}) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
    for (const auto &[name, value] : a.headers) out += name + ": " + value + "\r\n";
    for (const auto &[name, value] : more) out += name + ": " + value + "\r\n";
    return out;
}

// `length` is what gets announced and need not match what follows; ShorterBody relies on this to
// promise 1000 bytes too many.
QByteArray withLength(const Answer &a, qint64 length, const QList<QPair<QByteArray, QByteArray>> &more = {}) {
    return head(a, more) + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

QByteArray whole(const Answer &a, const QList<QPair<QByteArray, QByteArray>> &more = {}) {
    return withLength(a, a.body.size(), more) + a.body;
}

// The head of an answer of the device's own making (not the normal answer).
Answer plain(int status, const QByteArray &reason) {
    Answer a;
    a.status = status;
    a.reason = reason;
    a.headers = {{"Content-Type", "text/html"}};
    return a;
}

// Writes `total` bytes of 'x' after `headBytes`, as fast as the client reads them and never
// more than a few pieces ahead, so the simulator itself holds little of the answer.
void stream(QTcpSocket *socket, const QByteArray &headBytes, qint64 total, bool chunked) {
    // The limit is checked before a piece is written, so the queue can exceed kAhead by one piece:
    // at most about 320 KiB plus chunk framing. 100 MiB goes out as 1600 pieces.
    static constexpr qint64 kPiece = 64 * 1024, kAhead = 256 * 1024;
    socket->write(headBytes);
    // Shared pointers, because the pump outlives this call: it runs again on each bytesWritten and
    // needs the remaining count and its own connection.
    auto left = std::make_shared<qint64>(total);
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto pump = [socket, left, connection, chunked] {
        static const QByteArray piece(kPiece, 'x');
        while (*left > 0 && socket->bytesToWrite() < kAhead) {
            const qint64 n = qMin(*left, kPiece);
            // Chunk sizes are hexadecimal, so a full piece is announced as "10000".
            if (chunked) socket->write(QByteArray::number(n, 16) + "\r\n");
            socket->write(piece.constData(), n);
            if (chunked) socket->write("\r\n");
            *left -= n;
            if (*left == 0) {
                if (chunked) socket->write("0\r\n\r\n");
                // Once everything is queued the pump has to stop listening, since bytesWritten
                // keeps coming while the queue drains.
                QObject::disconnect(*connection);
            }
        }
    };
    *connection = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    // The first round is started by hand, after the connect, so that *connection is already set
    // should the pump finish within this very call.
    pump();
}

// One byte now and one every kDripMs, until the answer is out or the connection goes.
void drip(QTcpSocket *socket, const QByteArray &bytes) {
    // The socket is the timer's parent, so the drip ends when the socket is destroyed.
    auto *timer = new QTimer(socket);
    auto at = std::make_shared<qsizetype>(0);
    auto next = [socket, timer, bytes, at] {
        if (*at >= bytes.size()) {
            // Deferred deletion, because this lambda usually runs from the timer's own signal. The
            // timer goes one tick after the last byte: 200 bytes take 199 seconds, and the tick
            // after that cleans up.
            timer->deleteLater();
            return;
        }
        socket->write(bytes.constData() + (*at)++, 1);
    };
    QObject::connect(timer, &QTimer::timeout, socket, next);
    timer->start(kDripMs);
    next();
}

// Every element with plain text between its tags: [start of value, end of value).
QList<QPair<qsizetype, qsizetype>> leafValues(const QByteArray &body) {
    QList<QPair<qsizetype, qsizetype>> out;
    qsizetype at = 0;
    while ((at = body.indexOf('<', at)) >= 0) {
        qsizetype name = at + 1, end = name;
        while (end < body.size() && (std::isalnum(uchar(body[end])) || body[end] == '_')) ++end;
        // Passes over closing tags, declarations, self-closing tags and tags with attributes: in
        // each of these the run of letters, digits and underscores is empty or not followed by
        // ">".
        if (end == name || end >= body.size() || body[end] != '>') {
            ++at;
            continue;
        }
        const qsizetype from = end + 1, to = body.indexOf('<', from);
        if (to < 0) break;
        const QByteArray close = "</" + body.mid(name, end - name) + '>';
        // The next tag must be the matching closing tag, so an element holding other elements is
        // not listed, while an empty one is, with both ends equal. The search goes on at `to`,
        // which lets a child tag found there be examined in turn.
        if (body.mid(to, close.size()) == close) out.append({from, to});
        at = to;
    }
    return out;
}

QByteArray nested(const QByteArray &v) {
    // Seven bytes for each level, so 100000 levels add 700000 bytes around the value.
    return QByteArray("<a>").repeated(kNestedTags) + v + QByteArray("</a>").repeated(kNestedTags);
}

QByteArray markup(const QByteArray &v) {
    return "<b>" + v + "</b><script>alert(\"x\")</script><img src=\"x.png\" onerror=\"alert(1)\">"
           "<a href=\"#\">link</a>&lt;i&gt;&amp;<br/><style>*{color:red}</style>";
}

QByteArray hugeValue(const QByteArray &v) {
    // Keeps the original value as the beginning and appends ten digits at a time, so the result
    // may pass kHugeValueBytes by up to nine bytes. A value already that long is returned
    // unchanged.
    QByteArray out = v;
    out.reserve(kHugeValueBytes);
    static const QByteArray digits = "1234567890";
    while (out.size() < kHugeValueBytes) out += digits;
    return out;
}

QByteArray badNumber(int i) {
    static const char *const numbers[] = {
        "1e309", "-1e309", "NaN", "-nan", "inf", "-Infinity", "9223372036854775808",
        "-9223372036854775809", "18446744073709551616", "-1", "-2147483649", "4294967296",
        "0x7FFFFFFF", "1e-400", "-0", "99999999999999999999999999999999dBm", "-1e309dB",
        "NaNdBm", "1,5", "+-3",
    };
    // Wraps around after the 20 entries, so element 20 gets "1e309" again; `i` must not be
    // negative. That first entry already lies beyond the range of a double, and
    // "9223372036854775808" is one more than a signed 64-bit integer holds.
    return numbers[i % int(sizeof numbers / sizeof *numbers)];
}

QByteArray notUtf8(const QByteArray &v) {
    return "\xff\xfe" + v + "\xc3\x28\xa0\xa1\xed\xa0\x80\xf8\x88\x80\x80\x80\xc0\xaf";
}

QByteArray badSession(const QByteArray &v) {
    // The real value stays in front, followed by separators and a line break: a client that copies
    // the value unchecked into a Cookie header would send a second SessionID and a header line of
    // its own.
    return v + ";SessionID=evil; Other=1\r\nX-Evil: 1\x01\x7f\t\"q\",\\ x";
}

} // namespace

// Must list the same kinds as the cases of writeRaw(); a kind named here without a case there
// would leave the client with no answer at all.
bool isRaw(Hostile kind) {
    switch (kind) {
    case Hostile::Redirect: case Hostile::Huge: case Hostile::HugeChunked: case Hostile::Drip:
    case Hostile::LongHeader: case Hostile::ManyHeaders: case Hostile::BadGzip:
    case Hostile::GzipBomb: case Hostile::LongerBody: case Hostile::ShorterBody:
    case Hostile::ChunkOverflow: case Hostile::NotHttp:
        return true;
    default:
        return false;
    }
}

// The raw kinds missing here are the five that send `normal` in some form: Drip, LongHeader,
// ManyHeaders, LongerBody and ShorterBody.
bool replacesAnswer(Hostile kind) {
    switch (kind) {
    case Hostile::Redirect: case Hostile::Huge: case Hostile::HugeChunked: case Hostile::BadGzip:
    case Hostile::GzipBomb: case Hostile::ChunkOverflow: case Hostile::NotHttp:
        return true;
    default:
        return false;
    }
}

void writeRaw(QTcpSocket *socket, Hostile kind, const Answer &normal, const QByteArray &location) {
    switch (kind) {
    case Hostile::Redirect: {
        Answer a = plain(302, "Found");
        a.headers.append(Header{"Location", location});
        a.body = "<!DOCTYPE html>\r\n<html><head><title>302 Found</title></head><body><p>The document "
                 "has moved <a href=\"" + location + "\">here</a>.</p></body></html>\r\n";
        socket->write(whole(a));
        break;
    }
    case Hostile::Huge:
        // The announced length and the streamed total are the same, so the answer is well formed
        // and only its size is unusual.
        stream(socket, withLength(plain(200, "OK"), kHugeBytes), kHugeBytes, false);
        break;
    case Hostile::HugeChunked:
        stream(socket, head(plain(200, "OK"), {{"Transfer-Encoding", "chunked"}}) + "\r\n", kHugeBytes, true);
        break;
    case Hostile::Drip:
        drip(socket, whole(normal));
        break;
    case Hostile::LongHeader:
        socket->write(whole(normal, {{"X-Long", QByteArray(kLongHeaderBytes, 'h')}}));
        break;
    case Hostile::ManyHeaders: {
        QList<QPair<QByteArray, QByteArray>> more;
        for (int i = 0; i < kManyHeaders; ++i) more.append(Header{"X-Filler-" + QByteArray::number(i), "f"});
        socket->write(whole(normal, more));
        break;
    }
    case Hostile::BadGzip: {
        // Content-Length is correct for these bytes, so the transfer itself succeeds and the
        // failure appears only when the client inflates the body.
        Answer a = plain(200, "OK");
        a.headers.append(Header{"Content-Encoding", "gzip"});
        // A gzip header, then bytes that are no deflate stream.
        a.body = QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "this is not deflate data \xff\xff\xff";
        socket->write(whole(a));
        break;
    }
    case Hostile::GzipBomb: {
        Answer a = plain(200, "OK");
        a.headers.append(Header{"Content-Encoding", "gzip"});
        a.body = gzipBomb();
        socket->write(whole(a));
        break;
    }
    // The 28 in the second answer is the exact size of its body, line end included, and has to
    // follow any change to that text.
    case Hostile::LongerBody:
        // The length covers the normal body; a second answer follows it unasked, then the
        // connection ends.
        socket->write(withLength(normal, normal.body.size()) + normal.body +
                      "HTTP/1.1 200 OK\r\nContent-Length: 28\r\n\r\n<response>extra</response>\r\n");
        // disconnectFromHost() sends what is still queued before it closes, so the client gets the
        // surplus bytes too.
        socket->disconnectFromHost();
        break;
    case Hostile::ShorterBody:
        // More is announced than ever comes; the connection stays open.
        socket->write(withLength(normal, normal.body.size() + 1000) + normal.body);
        break;
    case Hostile::ChunkOverflow:
        // A good chunk, then a size beyond 64 bits, then the connection ends.
        socket->write(head(plain(200, "OK"), {{"Transfer-Encoding", "chunked"}}) +
                      "\r\n6\r\n<respo\r\nFFFFFFFFFFFFFFFFFFFF\r\nnse>OK</response>\r\n0\r\n\r\n");
        socket->disconnectFromHost();
        break;
    case Hostile::NotHttp: {
        static const char garbage[] = "\x00\xff\xfeSSH-2.0-device\r\n\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"
                                      "\r\n\r\n<response>OK</response>\r\n";
        // The explicit size is needed because the text starts with a zero byte, at which a C
        // string would end; the 1 taken off is the terminator.
        socket->write(garbage, sizeof garbage - 1);
        socket->disconnectFromHost();
        break;
    }
    default:
        break;
    }
}

QByteArray changeValues(const QByteArray &body, Hostile kind, const QByteArray &tag) {
    // Stays null for BadNumbers, whose replacement depends on the position of the element rather
    // than on its old value.
    QByteArray (*change)(const QByteArray &) = nullptr;
    bool firstOnly = false;
    switch (kind) {
    case Hostile::Nested: change = nested; firstOnly = true; break;
    case Hostile::HugeValue: change = hugeValue; firstOnly = true; break;
    case Hostile::Markup: change = markup; break;
    case Hostile::NotUtf8: change = notUtf8; break;
    case Hostile::BadSession: change = badSession; break;
    case Hostile::BadNumbers: break;
    default: return body;
    }
    // Copies the text between the values unchanged and swaps each value. With BadNumbers, a = 1
    // and b = 2 become a = 1e309 and b = -1e309, tags untouched. If nothing matches, `copied`
    // stays 0 and the whole body is returned as it was.
    QByteArray out;
    qsizetype copied = 0;
    int index = 0;
    for (const auto &[from, to] : leafValues(body)) {
        if (!tag.isEmpty()) {
            // The value starts right after ">", so the nearest "<" before it opens its own tag.
            // With that at 11 and the value at 14, the name is the 14 - 11 - 2 = 1 character at
            // 12.
            const qsizetype open = body.lastIndexOf('<', from - 1);
            if (body.mid(open + 1, from - open - 2) != tag) continue;
        }
        const QByteArray value = body.mid(from, to - from);
        out += body.mid(copied, from - copied);
        out += change ? change(value) : badNumber(index);
        copied = to;
        ++index;
        // With a tag given there is no early stop, so each element of that name is changed, even
        // for Nested and HugeValue.
        if (firstOnly && tag.isEmpty()) break;
    }
    return out + body.mid(copied);
}

QList<QPair<QByteArray, QByteArray>> extraHeaders(Hostile kind) {
    QList<QPair<QByteArray, QByteArray>> out;
    if (kind == Hostile::BadSession) {
        // The first literal is split because a hexadecimal escape takes in all hex digits that
        // follow: unsplit, "\x01b" would be a single character.
        out = {{"Set-Cookie", "Junk=a\x01" "b; path=/"},
               {"Set-Cookie", "Quoted=\"x;SessionID=evil\"; path=/"},
               {"Set-Cookie", "Spaced=a b,c\\d; path=/"}};
    } else if (kind == Hostile::CookieFlood) {
        // Runs on across answers, so the names do not repeat: Flood0 to Flood39 first, then
        // Flood40 to Flood79. A client's cookie store therefore keeps growing, whereas "Huge" has
        // the same name each time.
        static QAtomicInteger<int> counter;
        for (int i = 0; i < kFloodCookies; ++i)
            out.append(Header{"Set-Cookie", "Flood" + QByteArray::number(counter.fetchAndAddRelaxed(1)) + '=' +
                                          QByteArray(1000, 'c') + "; path=/"});
        out.append(Header{"Set-Cookie", "Huge=" + QByteArray(8192, 'h') + "; path=/"});
    }
    return out;
}

const QByteArray &gzipBomb() {
    static const QByteArray bomb = [] {
        constexpr int kBlock = 1 << 20;
        const QByteArray zeros(kBlock, '\0');
        // A raw deflate block of 1 MiB of zeros, flushed in full: it starts from an empty window
        // and ends on a byte boundary, so copies of it follow one another in one stream.
        z_stream zs{};
        // The negative window size asks for raw deflate without a zlib header or checksum, as the
        // gzip member brings its own.
        deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        QByteArray block(int(deflateBound(&zs, kBlock)) + 64, '\0');
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        zs.avail_in = kBlock;
        zs.next_out = reinterpret_cast<Bytef *>(block.data());
        zs.avail_out = uInt(block.size());
        deflate(&zs, Z_FULL_FLUSH);
        block.resize(qsizetype(zs.total_out));
        deflateEnd(&zs);

        // 1 GiB / 1 MiB = 1024 copies; kBombBytes must be a multiple of kBlock, or the size in the
        // trailer would not match the data.
        constexpr int kCopies = int(kBombBytes / kBlock);
        QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);   // gzip member header
        out.reserve(out.size() + block.size() * kCopies + 16);
        for (int i = 0; i < kCopies; ++i) out += block;
        // None of the flushed copies is marked as the last block, so the stream needs this one to
        // end.
        out += QByteArray("\x03\x00", 2);   // final, empty block
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), kBlock);
        // Joins the checksum of a run of zeros with itself, doubling the length covered: ten
        // rounds lead from 1 MiB to 1 GiB without reading the data. This works only while
        // kBombBytes is kBlock times a power of two.
        for (qint64 length = kBlock; length < kBombBytes; length *= 2) crc = crc32_combine(crc, crc, z_off_t(length));
        const quint32 size = quint32(kBombBytes & 0xffffffffu);
        // The gzip trailer is the CRC and then the uncompressed size modulo 2^32, both with the
        // lowest byte first; 1 GiB is written as 00 00 00 40.
        for (quint32 word : {quint32(crc), size})
            for (int i = 0; i < 4; ++i) out += char((word >> (8 * i)) & 0xff);
        return out;
    }();
    return bomb;
}

} // namespace sim::hostile
