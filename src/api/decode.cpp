#include "api/decode.h"
#include <QList>
#include <zlib.h>

namespace api {
namespace {

// True when the two bytes form a valid zlib stream header (deflate method, check bits).
bool looksZlibWrapped(const QByteArray &in) {
    if (in.size() < 2) return false;
    const auto b0 = static_cast<unsigned char>(in[0]);
    const auto b1 = static_cast<unsigned char>(in[1]);
    return (b0 & 0x0F) == 8 && (b0 >> 4) <= 7 && ((b0 << 8) | b1) % 31 == 0;
}

// Inflates `in` with the given window bits. gzip input may hold several members.
DecodeResult inflateAll(const QByteArray &in, int windowBits, bool gzip, qint64 maxBytes,
                        QByteArray *out) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) return DecodeResult::Corrupt;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    QByteArray result;
    char chunk[16384];
    DecodeResult status = DecodeResult::Corrupt;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk) - zs.avail_out;
        if (result.size() + produced > maxBytes) {
            status = DecodeResult::TooLarge;
            break;
        }
        result.append(chunk, produced);
        if (rc == Z_STREAM_END) {
            if (gzip && zs.avail_in > 0 && inflateReset(&zs) == Z_OK) continue;  // next member
            status = DecodeResult::Ok;
            break;
        }
        if (rc != Z_OK) break;                                   // corrupt data
        if (zs.avail_in == 0 && zs.avail_out != 0) break;        // truncated stream
    }
    inflateEnd(&zs);
    *out = result;
    return status;
}

} // namespace

DecodeResult decodeBody(const QByteArray &contentEncoding, const QByteArray &body, qint64 maxBytes,
                        QByteArray *out) {
    QByteArray data = body;
    if (data.size() > maxBytes) {
        *out = QByteArray();
        return DecodeResult::TooLarge;
    }
    // Codings are listed in the order they were applied: undo them from the last.
    const QList<QByteArray> codings = contentEncoding.split(',');
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        const QByteArray coding = it->trimmed().toLower();
        if (coding.isEmpty() || coding == "identity") continue;
        DecodeResult r;
        QByteArray decoded;
        if (coding == "gzip" || coding == "x-gzip") {
            r = inflateAll(data, 16 + MAX_WBITS, true, maxBytes, &decoded);
        } else if (coding == "deflate") {
            // Servers send both the zlib-wrapped form (as the standard says) and raw deflate.
            r = DecodeResult::Corrupt;
            if (looksZlibWrapped(data)) r = inflateAll(data, MAX_WBITS, false, maxBytes, &decoded);
            if (r == DecodeResult::Corrupt)
                r = inflateAll(data, -MAX_WBITS, false, maxBytes, &decoded);
        } else {
            continue;  // not ours to decode
        }
        if (r == DecodeResult::TooLarge) {
            *out = decoded;
            return r;
        }
        if (r == DecodeResult::Corrupt) {
            *out = body;
            return r;
        }
        data = decoded;
    }
    *out = data;
    return DecodeResult::Ok;
}

} // namespace api
