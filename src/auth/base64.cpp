/*
 * Turns the text into CP936 bytes and encodes them three at a time as four characters.
 */
#include "auth/base64.h"
#include "auth/ansi.h"

QString Base64Encode(const QString &text) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const QByteArray in = toAnsiBytes(text);
    // Unsigned, so that bytes from 0x80 up cannot become negative table indexes.
    const auto *b = reinterpret_cast<const uchar *>(in.constData());
    const qsizetype n = in.size();

    QString out;
    out.reserve((n + 2) / 3 * 4);
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = b[i];
        // Missing bytes count as zero: a lone M (0x4D) gives indexes 19 and 16, then padding, so
        // TQ==.
        const unsigned b1 = i + 1 < n ? b[i + 1] : 0;
        const unsigned b2 = i + 2 < n ? b[i + 2] : 0;
        out += QLatin1Char(kAlphabet[b0 >> 2]);
        out += QLatin1Char(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out += i + 1 < n ? QLatin1Char(kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)]) : QLatin1Char('=');
        out += i + 2 < n ? QLatin1Char(kAlphabet[b2 & 0x3F]) : QLatin1Char('=');
    }
    return out;
}
