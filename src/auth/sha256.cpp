/*
 * Computes SHA-256 digests, as raw bytes or as lower-case hex. A text is first cut down to one
 * byte per UTF-16 code unit, those bytes go through the block-wise digest, and the 32 result bytes
 * are written out as hex. The digest runs the whole 64-byte blocks straight from the caller's
 * buffer, then a padded tail from a local one, and both update the same eight-word state in order.
 */
#include "auth/sha256.h"
#include <cstring>

namespace {
using u32 = std::uint32_t;

constexpr u32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr u32 kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
constexpr u32 rotr(u32 x, unsigned n) { return (x >> n) | (x << (32 - n)); }

// Each byte is widened to u32 before its shift, since 0x80 or more promoted to int would not fit
// at << 24. The bytes 01 02 03 04 give 0x01020304 on any host.
inline u32 loadBE(const std::uint8_t *p) {
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

void compress(u32 h[8], const std::uint8_t *block) {
    u32 w[64];
    for (int t = 0; t < 16; ++t) w[t] = loadBE(block + 4 * t);
    for (int t = 16; t < 64; ++t) {
        const u32 s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const u32 s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    u32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 64; ++t) {
        const u32 t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                       kRound[t] + w[t];
        const u32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The variables move from last to first so that each takes its neighbour's old value; e
        // must read d before d is overwritten.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d;
    h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}
} // namespace

CSHA256::Digest CSHA256::digest(const std::uint8_t *data, std::size_t size) {
    u32 h[8];
    std::memcpy(h, kInitial, sizeof h);

    const std::size_t full = size / 64 * 64;
    for (std::size_t i = 0; i < full; i += 64) compress(h, data + i);

    // The rest, the 1 bit, zero padding and the 64-bit length in bits: one or two blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = size - full;
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (rest) std::memcpy(tail, data + full, rest);
    tail[rest] = 0x80;
    // The tail needs the 0x80 byte and 8 length bytes: 55 left over make exactly 64, while 56 make
    // 65 and need a second block.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(size) * 8;
    // Fills the length backwards from the last byte, so it is big-endian: a 3-byte input has 24
    // bits and ends in 0x18.
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = std::uint8_t(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64) compress(h, tail + i);

    Digest out;
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = std::uint8_t(h[i] >> 24);
        out[4 * i + 1] = std::uint8_t(h[i] >> 16);
        out[4 * i + 2] = std::uint8_t(h[i] >> 8);
        out[4 * i + 3] = std::uint8_t(h[i]);
    }
    return out;
}

QByteArray CSHA256::digestBytes(const QByteArray &data) {
    const Digest d = digest(reinterpret_cast<const std::uint8_t *>(data.constData()),
                            std::size_t(data.size()));
    return QByteArray(reinterpret_cast<const char *>(d.data()), qsizetype(d.size()));
}

QByteArray CSHA256::lowBytes(const QString &text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const QChar *src = text.constData();
    // U+00E9 gives the single byte 0xE9, U+4E2D gives 0x2D, and a surrogate pair gives two bytes.
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(src[i].unicode() & 0xFF);
    return bytes;
}

QString CSHA256::SHA256(const QString &sMessage) const {
    // toHex() writes lower-case digits, two per byte, leading zeros included.
    return QString::fromLatin1(digestBytes(lowBytes(sMessage)).toHex());
}
