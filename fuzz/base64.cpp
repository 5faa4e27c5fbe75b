// Base64Encode over the ANSI code page on any text: the output is standard padded Base64 of
// the text's code-page bytes (checked by decoding it with Qt's own decoder), of the length
// that many bytes need, and ASCII encodes as itself. The code-page conversions both ways end
// on any input, a text of n code units giving at most 2n bytes and n bytes at most n units.
// Input: any bytes (read as UTF-8, as raw UTF-16 and as code-page bytes).
#include "auth/ansi.h"
#include "auth/base64.h"
#include "fuzz.h"

namespace {

void check(const QString &text) {
    const QByteArray ansi = toAnsiBytes(text);
    FUZZ_CHECK(ansi.size() <= 2 * text.size(), text);
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) FUZZ_CHECK(ansi == text.toLatin1(), text);

    const QString b64 = Base64Encode(text);
    FUZZ_CHECK(b64.size() == (ansi.size() + 2) / 3 * 4, b64);
    const auto decoded = QByteArray::fromBase64Encoding(b64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    FUZZ_CHECK(decoded && *decoded == ansi, b64);
    FUZZ_CHECK(b64.toLatin1() == ansi.toBase64(), b64);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(fuzz::deviceText(bytes));
    check(fuzz::rawUtf16(bytes));
    const QString back = fromAnsiBytes(bytes);
    FUZZ_CHECK(back.size() <= bytes.size(), back);
    check(back);
    return 0;
}
