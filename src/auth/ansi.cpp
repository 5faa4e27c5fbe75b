/*
 * Converts between QString and CP936 bytes by running iconv over the whole input in one shared
 * loop. Each direction gives that loop a substitute already in the target encoding and a rule for
 * how much refused input to skip, so a bad unit costs one replacement and the conversion goes on.
 * When the converter cannot be opened, each direction falls back to a plain loop that keeps ASCII.
 */
#include "auth/ansi.h"
#include <QtEndian>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {
constexpr const char *kAnsi = "CP936";
// The byte order is named because plain UTF-16 can make iconv write a byte order mark, and these
// buffers are used directly as QString memory.
constexpr const char *kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

bool isHighSurrogate(const char *p) { return QChar::isHighSurrogate(qFromUnaligned<char16_t>(p)); }
bool isLowSurrogate(const char *p) { return QChar::isLowSurrogate(qFromUnaligned<char16_t>(p)); }

// Runs iconv over the whole input. Where it refuses an input unit, `skip(at, left)` says how
// many input bytes to pass over, and `substitute` is written in their place.
template <typename Skip>
bool convert(const char *to, const char *from, const char *in, size_t inLeft,
             const QByteArray &substitute, Skip skip, std::vector<char> &out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return false;
    out.assign(inLeft * 2 + 16, 0);
    size_t used = 0;
    char *src = const_cast<char *>(in);
    while (inLeft > 0) {
        char *dst = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
        // Worked out before any resize below, which can move the buffer and leave dst dangling.
        used = size_t(dst - out.data());
        if (r != size_t(-1)) break;
        // iconv has already moved src and inLeft past what it converted, so the next round resumes
        // there with more room.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (not representable / invalid) or EINVAL (cut off at the end).
        const size_t n = errno == EINVAL ? inLeft : skip(src, inLeft);
        src += n;
        inLeft -= n;
        if (out.size() - used < size_t(substitute.size())) out.resize(out.size() * 2);
        for (char c : substitute) out[used++] = c;
    }
    iconv_close(cd);
    out.resize(used);
    return true;
}
} // namespace

QByteArray toAnsiBytes(const QString &text) {
    const char *in = reinterpret_cast<const char *>(text.utf16());
    std::vector<char> out;
    // One "?" per character: a surrogate pair is one character.
    auto skip = [](const char *at, size_t left) -> size_t {
        // For an emoji at the end of the text 4 bytes are left and go as one character; a lone
        // surrogate passes over 2.
        return left >= 4 && isHighSurrogate(at) && isLowSurrogate(at + 2) ? 4 : 2;
    };
    if (convert(kAnsi, kUtf16, in, size_t(text.size()) * 2, QByteArrayLiteral("?"), skip, out))
        return QByteArray(out.data(), qsizetype(out.size()));

    QByteArray fallback;
    fallback.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        fallback.append(u < 0x80 ? char(u) : '?');
    }
    return fallback;
}

QString fromAnsiBytes(const QByteArray &bytes) {
    std::vector<char> out;
    // Two bytes in native order, because convert copies the substitute unchanged into UTF-16
    // output.
    QByteArray question(2, 0);
    qToUnaligned<char16_t>(u'?', question.data());
    auto skip = [](const char *, size_t) -> size_t { return 1; };
    if (convert(kUtf16, kAnsi, bytes.constData(), size_t(bytes.size()), question, skip, out))
        return QString(reinterpret_cast<const QChar *>(out.data()), qsizetype(out.size() / 2));

    QString fallback;
    fallback.reserve(bytes.size());
    for (char c : bytes) fallback.append(uchar(c) < 0x80 ? QChar(uchar(c)) : QChar(u'?'));
    return fallback;
}
